#include "shell/intro/introduction_mask_layer.h"

#include <algorithm>
#include <vector>

#include "shell/context/app_shell_state.h"
#include "shell/context/cvn_app.h"
#include "shell/intro/launching_images_manager.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/image.h"
#include "platform/ui/animation.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/view_controller.h"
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

// The application's own window. An alert's window takes the key while the alert is up, and a pager
// laid there lay over the alert until the introduction ended, when the alert stood there again: the
// alerts stand above the application's window, the introduction in it.
std::shared_ptr<platform::Window> applicationWindow() {
  const AppShellState* application = AppShellState::current();
  std::shared_ptr<platform::Window> window = application ? application->window() : nullptr;
  return window ? window : platform::Window::keyWindow();
}

}  // namespace

bool IntroductionMaskLayer::isShowing() { return introductionMaskShared().showing != nullptr; }

bool IntroductionMaskLayer::shouldShowIntroduction() {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  if (!defaults.objectForKey(kEnterTimesKey).isNil()) return false;
  // Decided before, whatever became of that introduction: it is shown once per installation.
  if (defaults.boolForKey(kDecidedKey)) return false;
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
  // The program's end runs the hide the launch queued, once the window has gone: building the
  // introduction then showed nothing and held a signal's answer up by a few hundred milliseconds.
  programEnds_ = platform::NotificationCenter::defaultCenter().observe(
      platform::kApplicationWillTerminateNotification, nullptr,
      [this](const platform::Notification&) { launchImagesWillHide_.reset(); });
}

IntroductionMaskLayer::~IntroductionMaskLayer() {
  // The reset that drops the shared state drops this overlay with it: nothing to clear then.
  std::shared_ptr<IntroductionMaskShared> shared = platform::Singleton<IntroductionMaskShared>::existing();
  if (shared && shared->showing == this) shared->showing = nullptr;
  if (uiBigImageView_) {
    uiBigImageView_->setDelegate({});
    uiBigImageView_->view()->removeFromSuperview();
  }
  if (imageGallery_) imageGallery_->view()->removeFromSuperview();
}

void IntroductionMaskLayer::onWillHideLaunchingImages() { show(); }

void IntroductionMaskLayer::show() {
  if (!applicationWindow()) return;
  introductionMaskShared().showing = this;
  if (uiBigImageView_) {
    uiBigImageView_->setDelegate({});
    uiBigImageView_->view()->removeFromSuperview();
  }
  useIntroductionImages();
  setUiBigImageView(NewIntroductionViewController::create());
  uiBigImageView_->setDelegate(weak_from_this());
  showOnKeyWindow(uiBigImageView_->view());
}

void IntroductionMaskLayer::useIntroductionImages() {
  setArrayIntroductionImages({"IntroductionMaskLayer1.png", "IntroductionMaskLayer2.png", "IntroductionMaskLayer3.png"});
}

void IntroductionMaskLayer::showOnKeyWindow(const std::shared_ptr<platform::View>& pager) {
  const platform::Size screen = platform::Screen::main().bounds().size;
  pager->setFrame(Rect(0, 20, screen.width, screen.height - 20));
  pager->setAlpha(0.01);
  applicationWindow()->addSubview(pager);
  platform::View::animate(0.2, [pager] { pager->setAlpha(1); });
}

void IntroductionMaskLayer::keepAboveTheWindowsViews() {
  const IntroductionMaskLayer* shown = introductionMaskShared().showing;
  if (!shown) return;
  for (const std::shared_ptr<platform::View>& pager :
       {shown->uiBigImageView_ ? shown->uiBigImageView_->view() : nullptr,
        shown->imageGallery_ ? shown->imageGallery_->view() : nullptr}) {
    if (!pager) continue;
    if (std::shared_ptr<platform::View> window = pager->superview()) window->bringSubviewToFront(pager.get());
  }
}

void IntroductionMaskLayer::showImageGallery(std::shared_ptr<platform::ViewController> gallery,
                                             std::shared_ptr<void> galleryDelegate) {
  if (!applicationWindow()) return;
  std::vector<std::shared_ptr<IntroductionMaskLayer>>& alive = introductionMaskShared().alive;
  if (std::find(alive.begin(), alive.end(), shared_from_this()) == alive.end()) alive.push_back(shared_from_this());
  introductionMaskShared().showing = this;
  if (imageGallery_) imageGallery_->view()->removeFromSuperview();
  imageGallery_ = std::move(gallery);
  imageGalleryDelegate_ = std::move(galleryDelegate);
  showOnKeyWindow(imageGallery_->view());
}

void IntroductionMaskLayer::customImageViewItem(platform::View& item, int index) {
  if (arrayIntroductionImages_.empty() || index != static_cast<int>(arrayIntroductionImages_.size()) - 1) return;
  std::shared_ptr<const platform::Image> background = platform::Image::named(kStartButtonImage);
  const platform::Size size = background ? background->size() : platform::Size(200, 44);
  const Rect bounds = item.bounds();
  auto button = std::make_shared<platform::Button>(
      Rect((bounds.size.width - size.width) / 2, bounds.maxY() - kStartButtonBottomGap, size.width, size.height),
      platform::ButtonType::Custom);
  button->setBackgroundImage(background, platform::ControlState::kNormal);
  button->setTitle(kStartButtonTitle, platform::ControlState::kNormal);
  button->addTarget(
      this, "onStartApp",
      [weak = weak_from_this()](platform::Control&) {
        if (auto self = weak.lock()) self->onStartApp();
      },
      platform::ControlEvent::kTouchUpInside);
  item.addSubview(button);
}

void IntroductionMaskLayer::onStartApp() {
  if (!imageGallery_) return;
  std::shared_ptr<platform::View> pager = imageGallery_->view();
  Rect out = pager->frame();
  out.origin.x -= out.size.width;
  platform::View::animate(kGalleryExitDuration, [pager, out] {
    pager->setFrame(out);
    pager->setAlpha(0);
  });
  platform::performAfterDelay(weak_from_this(), "die", {}, kGalleryDieDelay, [this] { die(); });
}

void IntroductionMaskLayer::showMain() {
  std::shared_ptr<platform::Window> window = platform::Window::keyWindow();
  if (!window) return;
  auto zoom = platform::KeyframeAnimation::make("transform");
  zoom->keyTimes = {0, 0.01, 0.8, 1.0};
  zoom->values = {platform::AffineTransform(), platform::AffineTransform::scale(0.6, 0.6),
                  platform::AffineTransform::scale(1.0, 1.0), platform::AffineTransform()};
  zoom->duration = 0.8;
  zoom->repeatCount = 1;
  window->layer().addAnimation(*zoom, kShowMainAnimationKey);
}

void IntroductionMaskLayer::die() {
  if (introductionMaskShared().showing == this) introductionMaskShared().showing = nullptr;
  if (uiBigImageView_) uiBigImageView_->setDelegate({});
  platform::NotificationCenter::defaultCenter().post(kWillHide);
  launchImagesWillHide_.reset();
  if (uiBigImageView_) uiBigImageView_->view()->removeFromSuperview();
  uiBigImageView_.reset();
  if (imageGallery_) imageGallery_->view()->removeFromSuperview();
  imageGallery_.reset();
  imageGalleryDelegate_.reset();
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
