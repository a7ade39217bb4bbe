#include "shell/intro/introduction_mask_layer.h"

#include "shell/intro/introduction_eula_view.h"
#include "shell/intro/launching_images_manager.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

using platform::Rect;

namespace {

struct IntroductionMaskShared {
  const IntroductionMaskLayer* showing = nullptr;
};

IntroductionMaskShared& introductionMaskShared() {
  return platform::Singleton<IntroductionMaskShared>::get("intro.IntroductionMaskLayer");
}

}  // namespace

bool IntroductionMaskLayer::isShowing() { return introductionMaskShared().showing != nullptr; }

bool IntroductionMaskLayer::shouldShowIntroduction() {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  if (!defaults.objectForKey(kEnterTimesKey).isNil()) return false;
  // Decided before, and the agreement accepted: nothing more to show.
  if (defaults.boolForKey(kDecidedKey) && IntroductionEulaView::isUserAcceptedEula()) return false;
  defaults.setBool(true, kDecidedKey);
  defaults.synchronize();
  return true;
}

void IntroductionMaskLayer::start() {
  if (!shouldShowIntroduction()) return;
  std::make_shared<IntroductionMaskLayer>()->startObserving();
}

void IntroductionMaskLayer::startObserving() {
  self_ = shared_from_this();
  // Without a launch view no hide notification will come.
  if (!LaunchingImagesManager::sharedSingleton().launchingImageView()) {
    show();
    return;
  }
  observer_ = platform::NotificationCenter::defaultCenter().addObserver(
      this, kLaunchImagesWillHide, nullptr, [this](const platform::Notification&) { onWillHideLaunchingImages(); });
  observing_ = true;
}

IntroductionMaskLayer::~IntroductionMaskLayer() {
  if (observing_) platform::NotificationCenter::defaultCenter().removeObservation(observer_);
  if (introductionMaskShared().showing == this) introductionMaskShared().showing = nullptr;
  if (uiBigImageView_) {
    uiBigImageView_->setDelegate({});
    uiBigImageView_->view()->removeFromSuperview();
  }
}

void IntroductionMaskLayer::onWillHideLaunchingImages() { show(); }

void IntroductionMaskLayer::show() {
  std::shared_ptr<platform::Window> window = platform::Window::keyWindow();
  if (!window) return;
  introductionMaskShared().showing = this;
  if (uiBigImageView_) {
    uiBigImageView_->setDelegate({});
    uiBigImageView_->view()->removeFromSuperview();
  }
  uiBigImageView_ = NewIntroductionViewController::create();
  uiBigImageView_->setDelegate(weak_from_this());
  const platform::Size screen = platform::Screen::main().bounds().size;
  std::shared_ptr<platform::View> pager = uiBigImageView_->view();
  pager->setFrame(Rect(0, 20, screen.width, screen.height - 20));
  pager->setAlpha(0.01);
  window->addSubview(pager);
  platform::View::animate(0.2, [pager] { pager->setAlpha(1); });
}

void IntroductionMaskLayer::die() {
  if (introductionMaskShared().showing == this) introductionMaskShared().showing = nullptr;
  if (uiBigImageView_) uiBigImageView_->setDelegate({});
  platform::NotificationCenter::defaultCenter().post(kWillHide);
  if (observing_) platform::NotificationCenter::defaultCenter().removeObservation(observer_);
  observing_ = false;
  if (uiBigImageView_) uiBigImageView_->view()->removeFromSuperview();
  uiBigImageView_.reset();
  std::shared_ptr<IntroductionMaskLayer> keep = std::move(self_);
}
