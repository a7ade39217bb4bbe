/*
 * Decides from the charging state and the lock time whether the bell shows, and pulses it from a
 * repeating timer. Nothing here observes those two inputs, so refreshSettings has to be called
 * again after either changes.
 */
#include "plans/night/charging_guide_view.h"

#include "battery/core/battery_charging.h"
#include "common/helpers/common.h"
#include "plans/night/screen_saver_mode.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"

ChargingGuideView::ChargingGuideView(const platform::Rect& frame) : platform::View(frame) {
  setBackgroundColor(platform::Color::clearColor());
  bellImage_ = std::make_shared<platform::ImageView>(platform::Rect(1, 1, 27, 27));
  bellImage_->setImage(platform::Image::named("cg_white_bell.png"));
  addSubview(bellImage_);
}

ChargingGuideView::~ChargingGuideView() = default;

void ChargingGuideView::refreshSettings() {
  const ChargingState state = BatteryCharging::sharedInstance().State();
  const bool unplugged = state == ChargingState::NotCharging || state == ChargingState::Undetermined;
  if (unplugged || NightScreenLockTime::value() == NightScreenLockTime::kNever) {
    setHidden(true);
    stopAnimation();
    return;
  }
  setHidden(false);
  canAnimation_ ? startAnimation() : stopAnimation();
}

void ChargingGuideView::startAnimation() {
  // The running check lets refreshSettings come here repeatedly without restarting the beat.
  if (timer_.isRunning() || !common::isIos5Later()) return;
  timer_.start(0.75, true, [this](platform::Timer&) { bellAlphaChanged(); });
}

void ChargingGuideView::stopAnimation() {
  if (!timer_.isRunning()) return;
  timer_.stop();
  bellImage_->layer().removeAllAnimations();
  // Full alpha again, so the next pulse begins by dimming.
  bellImage_->setAlpha(1.0);
}

void ChargingGuideView::bellAlphaChanged() {
  const double target = bellImage_->alpha() == 1.0 ? 0.3 : 1.0;
  // The fade lasts 0.74 s, just inside the 0.75 s tick, so one ends before the next begins.
  platform::View::animate(0.74, [&] { bellImage_->setAlpha(target); });
}
