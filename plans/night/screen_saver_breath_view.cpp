#include "plans/night/screen_saver_breath_view.h"

#include "appearance/skin/skin_manager.h"
#include "battery/core/battery_charging.h"
#include "plans/night/image_change_color.h"
#include "plans/night/screen_saver_data_source.h"
#include "plans/night/screen_saver_mode.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/image_view.h"

namespace {

constexpr double kBreathRestSeconds = 0.4;
constexpr double kRingAfterMiddleLight = 0.85;
constexpr double kRingAfterDark = 0.15;

std::shared_ptr<platform::Image> breathLightImage(const char* name) {
  return ImageChangeColor::colorizeImage(UIImage_Skin::imageForName(name).get(), ScreenSaverMode::lookColor());
}

}  // namespace

ScreenSaverBreathView::ScreenSaverBreathView(const platform::Rect& frame) : platform::View(frame) {
  setClipsToBounds(true);
  setBackgroundColor(platform::Color::clearColor());
  auto& center = platform::NotificationCenter::defaultCenter();
  for (const char* name : {platform::kApplicationWillResignActiveNotification, ScreenSaverDataSource::kHideNotification}) {
    observations_.push_back(
        center.observe(name, nullptr, [this](const platform::Notification&) { stopChargingAnimation(); }));
  }
}

ScreenSaverBreathView::~ScreenSaverBreathView() {
  platform::cancelPerformRequests(this);
}

void ScreenSaverBreathView::build() {
  lightImageView1_ = std::make_shared<platform::ImageView>(getRectWithWidth(220, 160));
  lightImageView1_->setImage(breathLightImage("screensaverLight1"));
  lightImageView1_->setAlpha(0);
  addSubview(lightImageView1_);
}

std::shared_ptr<platform::ViewAnimationDelegate> ScreenSaverBreathView::self() {
  return std::dynamic_pointer_cast<platform::ViewAnimationDelegate>(shared_from_this());
}

platform::Rect ScreenSaverBreathView::getRectWithWidth(int width, int height) const {
  const platform::Size size = bounds().size;
  return platform::Rect((size.width - width) * 0.5, size.height - (height / 2) + 20, width, height);
}

void ScreenSaverBreathView::startChargingAnimation() {
  const ChargingState state = BatteryCharging::sharedInstance().State();
  const bool charging = state >= ChargingState::Fast && state <= ChargingState::Trickle;
  if (!ScreenSaverDataSource::shearedInstance().ScreenSaverIsShow() || !charging || bIsEnable_) return;
  bIsEnable_ = true;
  bIsAnimation_ = true;
  mainLightGoMiddleLight();
}

void ScreenSaverBreathView::stopChargingAnimation() {
  bIsEnable_ = false;
  if (!ScreenSaverDataSource::shearedInstance().ScreenSaverIsShow()) clearLights();
}

void ScreenSaverBreathView::clearLights() {
  bIsAnimation_ = false;
  platform::cancelPerformRequests(this);
  for (const auto& ring : mArrAroundLightList_) ring->removeFromSuperview();
  mArrAroundLightList_.clear();
  ringImage_.reset();
  lightImageView1_->layer().removeAllAnimations();
  lightImageView1_->setFrame(getRectWithWidth(220, 160));
  lightImageView1_->setAlpha(0);
}

void ScreenSaverBreathView::screenSaverShow() {
  if (bIsAnimation_) return;
  lightImageView1_->setFrame(getRectWithWidth(220, 160));
  lightImageView1_->setAlpha(0);
  for (const auto& ring : mArrAroundLightList_) ring->setAlpha(0);
}

// The ring picture is tinted by the first ring that shows, not here: while nothing charges no ring
// is made, and the tinted copy would be 0.6 MB held all day.
void ScreenSaverBreathView::checkColor() {
  lightImageView1_->setImage(breathLightImage("screensaverLight1"));
  if (mArrAroundLightList_.empty()) return;
  auto ring = ringImage();
  for (const auto& view : mArrAroundLightList_) view->setImage(ring);
}

std::shared_ptr<platform::Image> ScreenSaverBreathView::ringImage() {
  const platform::Color color = ScreenSaverMode::lookColor();
  if (!ringImage_ || !(ringColor_ == color)) {
    ringImage_ = breathLightImage("screensaverLight2");
    ringColor_ = color;
  }
  return ringImage_;
}

void ScreenSaverBreathView::animateMainLight(const char* name, double duration, platform::AnimationCurve curve,
                                             int width, int height, double alpha) {
  platform::View::beginAnimations(name);
  platform::View::setAnimationDuration(duration);
  platform::View::setAnimationCurve(curve);
  platform::View::setAnimationDelegate(self());
  lightImageView1_->setFrame(getRectWithWidth(width, height));
  lightImageView1_->setAlpha(alpha);
  platform::View::commitAnimations();
}

void ScreenSaverBreathView::mainLightGoMiddleLight() {
  std::weak_ptr<platform::View> weak = weak_from_this();
  platform::View::animate(
      0.4,
      [this] {
        lightImageView1_->setFrame(getRectWithWidth(190, 140));
        lightImageView1_->setAlpha(1);
      },
      [weak](bool) {
        auto view = std::static_pointer_cast<ScreenSaverBreathView>(weak.lock());
        if (!view || !view->bIsAnimation_) return;  // cleared meanwhile
        view->mainLightGoLight();
        view->createAroundLightWithInitWithDelayTime(kRingAfterMiddleLight);
      });
}

void ScreenSaverBreathView::mainLightGoLight() {
  animateMainLight("showMainLight", 1.0, platform::AnimationCurve::EaseOut, 250, 170, 1);
}

void ScreenSaverBreathView::mainLightGoMiddleDark() {
  animateMainLight("hiddenMainMiddleDark", 1.1, platform::AnimationCurve::EaseIn, 170, 120, 0.8);
}

void ScreenSaverBreathView::mainLightGoDark() {
  animateMainLight("hiddenMainDark", 0.5, platform::AnimationCurve::Linear, 150, 100, bIsEnable_ ? 0.4 : 0);
}

void ScreenSaverBreathView::createAroundLightWithInitWithDelayTime(double delay) {
  if (!bIsEnable_) return;
  auto ring = std::make_shared<platform::ImageView>(getRectWithWidth(150, 80));
  ring->setImage(ringImage());
  ring->setAlpha(0);
  insertSubviewBelow(ring, lightImageView1_.get());
  mArrAroundLightList_.push_back(ring);
  std::weak_ptr<platform::ImageView> weakRing = ring;
  platform::performAfterDelay(weak_from_this(), "aroundLightGoMiddle", {}, delay, [this, weakRing] {
    if (auto ring = weakRing.lock()) aroundLightGoMiddle(ring);
  });
}

void ScreenSaverBreathView::aroundLightGoMiddle(const std::shared_ptr<platform::ImageView>& ring) {
  std::weak_ptr<platform::View> weak = weak_from_this();
  std::weak_ptr<platform::ImageView> weakRing = ring;
  platform::View::animate(
      0.8, 0, {.curve = platform::AnimationCurve::Linear},
      [&] {
        ring->setFrame(getRectWithWidth(150, 100));
        ring->setAlpha(1);
      },
      [weak, weakRing](bool finished) {
        auto view = std::static_pointer_cast<ScreenSaverBreathView>(weak.lock());
        auto ring = weakRing.lock();
        if (view && ring && finished) view->aroundLightGoLight(ring);
      });
}

void ScreenSaverBreathView::aroundLightGoLight(const std::shared_ptr<platform::ImageView>& ring) {
  std::weak_ptr<platform::View> weak = weak_from_this();
  platform::View::animate(
      8.2, 0, {.curve = platform::AnimationCurve::EaseInOut},
      [&] {
        ring->setFrame(getRectWithWidth(1200, 900));
        ring->setAlpha(0);
      },
      [weak](bool finished) {
        auto view = std::static_pointer_cast<ScreenSaverBreathView>(weak.lock());
        if (!view || !finished || view->mArrAroundLightList_.empty()) return;
        view->mArrAroundLightList_.front()->removeFromSuperview();
        view->mArrAroundLightList_.erase(view->mArrAroundLightList_.begin());
        if (!view->mArrAroundLightList_.empty()) return;
        if (auto delegate = view->delegate_.lock()) delegate->aroundLightDisappear();
      });
}

void ScreenSaverBreathView::animationDidStop(const std::string& name, bool finished, const platform::Value&) {
  if (!finished) return;
  if (name == "showMainLight") {
    mainLightGoMiddleDark();
  } else if (name == "hiddenMainMiddleDark") {
    mainLightGoDark();
  } else if (name == "hiddenMainDark") {
    if (bIsEnable_) {
      platform::performAfterDelay(weak_from_this(), "mainLightGoMiddleLight", {}, kBreathRestSeconds,
                                  [this] { mainLightGoMiddleLight(); });
      createAroundLightWithInitWithDelayTime(kRingAfterDark);
      return;
    }
    const ChargingState state = BatteryCharging::sharedInstance().State();
    if (state == ChargingState::NotCharging || state == ChargingState::Complete) {
      platform::View::beginAnimations("hideLightWhenFull");
      platform::View::setAnimationDuration(0.4);
      lightImageView1_->setAlpha(0);
      platform::View::commitAnimations();
    }
    bIsAnimation_ = false;
  }
}
