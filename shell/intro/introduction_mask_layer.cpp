#include "shell/intro/introduction_mask_layer.h"

#include <vector>

#include "shell/context/cvn_app.h"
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
  // Overlays keep themselves here from startObserving until they die, so that a test reset lets
  // go of one still up.
  std::vector<std::shared_ptr<IntroductionMaskLayer>> alive;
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
  introductionMaskShared().alive.push_back(shared_from_this());
  // Without a launch view no hide notification will come.
  if (!LaunchingImagesManager::sharedSingleton().launchingImageView()) {
    show();
    return;
  }
  launchImagesWillHide_ = platform::NotificationCenter::defaultCenter().observe(
      kLaunchImagesWillHide, nullptr, [this](const platform::Notification&) { onWillHideLaunchingImages(); });
}

IntroductionMaskLayer::~IntroductionMaskLayer() {
  // The reset that drops the shared state drops this overlay with it: nothing to clear then.
  std::shared_ptr<IntroductionMaskShared> shared = platform::Singleton<IntroductionMaskShared>::existing();
  if (shared && shared->showing == this) shared->showing = nullptr;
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
  launchImagesWillHide_.reset();
  if (uiBigImageView_) uiBigImageView_->view()->removeFromSuperview();
  uiBigImageView_.reset();
  std::vector<std::shared_ptr<IntroductionMaskLayer>>& alive = introductionMaskShared().alive;
  std::shared_ptr<IntroductionMaskLayer> keep = shared_from_this();
  std::erase(alive, keep);
}

bool IntroductionMaskLayer::isShowedWithThisVersion() {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  platform::Value seen = defaults.dictionaryForKey(kVersionsKey);
  if (!seen.isDictionary()) seen = platform::Value(platform::Dictionary{});
  const std::string version = CvnApp::currentApp().appInternalVersion();
  if (!seen[version].isNil()) return true;
  seen.set(version, platform::Value(true));
  defaults.setObject(seen, kVersionsKey);
  return false;
}
