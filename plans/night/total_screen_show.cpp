// The night-screen view's show sequence and its change between the day and the night look.

#include "battery/core/battery_charging.h"
#include "plans/night/screen_safe_alarm_clock_view.h"
#include "plans/night/screen_safe_view_controller.h"
#include "plans/night/screen_saver_data_source.h"
#include "plans/night/screen_saver_mode.h"
#include "plans/night/total_screen.h"
#include "platform/foundation/run_loop.h"

namespace {

// Added to the seconds until the boundary, so that the check falls just past it and
// currentTimeIsDay() already gives the new answer.
constexpr double kNightAfterBoundarySeconds = 2;
// Wait between a boundary check and the next viewWillShow pass, which works out the following
// boundary and books its check.
constexpr double kNightRecheckSeconds = 100;

}  // namespace

void TotalScreen::viewWillShow(bool fromBecomingActive) {
  ScreenSaverDataSource& state = ScreenSaverDataSource::shearedInstance();
  if (fromBecomingActive) {
    // Only a night screen that is in shows itself again; a parked one stays out of the way.
    if (ScreenSafeViewController::sharedInstance().isScreenSafeShow()) state.showScreenSaver();
    return;
  }
  if (!state.ScreenSaverIsShow()) return;
  // A change cut short before ShowBreath finished leaves the flag set; changeBackgroundAnimation
  // would then return at once and the buttons would stay ignored.
  isAnimation_ = false;
  platform::cancelPerformRequests(this, "viewWillShow", {});
  updatePercent();
  const ChargingState charging = BatteryCharging::sharedInstance().State();
  if (charging >= ChargingState::Fast && charging <= ChargingState::Trickle) {
    breathView_->setEnabled(false);
  }
  breathView_->startChargingAnimation();
  const int untilBoundary = state.getNextChangeBackGroundImageViewTime();
  const bool day = state.currentTimeIsDay();
  // IsCurrentIsDay() is the look in use and day the one the clock asks for. When they agree, only
  // colours and positions are put right.
  if (day == state.IsCurrentIsDay()) {
    checkColor();
    checkAndMoveShowView();
  } else {
    bIsDay_ = day;
    platform::performAfterDelay(weak_from_this(), "changeBackgroundAnimation", {}, 0.5,
                                [this] { changeBackgroundAnimation(); });
  }
  // From -2 up the sum is a valid delay. A boundary 60 s away gives a check in 62 s, and
  // cancelling first leaves one check pending however often the screen is shown.
  if (untilBoundary + kNightAfterBoundarySeconds >= 0) {
    platform::cancelPerformRequests(this, "changeBackGroundImageCheckCurrentTime", {});
    platform::performAfterDelay(weak_from_this(), "changeBackGroundImageCheckCurrentTime", {},
                                untilBoundary + kNightAfterBoundarySeconds, [this] { changeBackGroundImageCheckCurrentTime(); });
  }
  startTimer();
  refreshWeather();
}

void TotalScreen::changeBackGroundImageCheckCurrentTime() {
  // Booked even when the night screen is away, but viewWillShow then returns without booking a
  // check, so the chain ends until the next show.
  platform::performAfterDelay(weak_from_this(), "viewWillShow", {}, kNightRecheckSeconds, [this] { viewWillShow(false); });
  ScreenSaverDataSource& state = ScreenSaverDataSource::shearedInstance();
  if (!state.ScreenSaverIsShow()) return;
  if (state.currentTimeIsDay() != state.IsCurrentIsDay()) {
    changeBackgroundAnimation();
  } else {
    checkColor();
  }
}

void TotalScreen::checkAndMoveShowView() {
  // An alpha below 1 means that a fade-out was never followed by its return.
  if (alarmClockView_->alpha() < 1) allItemsShowAnimation();
}

void TotalScreen::changeBackgroundAnimation() {
  if (isAnimation_) return;
  isAnimation_ = true;
  breathView_->stopChargingAnimation();
  allItemsHiddenAnimation();
}

void TotalScreen::allItemsHiddenAnimation() {
  breathView_->stopChargingAnimation();
  platform::View::beginAnimations("hiddenAllItems");
  platform::View::setAnimationDuration(0.6);
  platform::View::setAnimationCurve(platform::AnimationCurve::EaseIn);
  platform::View::setAnimationDelegate(std::dynamic_pointer_cast<platform::ViewAnimationDelegate>(shared_from_this()));
  setItemsAlpha(0, true);
  platform::View::commitAnimations();
  // Both requests wait for the 0.6 s fade: the sky changes when the parts are gone, and the
  // colours follow at 0.7 s, while they are still invisible.
  platform::performAfterDelay(weak_from_this(), "checkColor", {}, 0.7, [this] { checkColor(); });
  platform::performAfterDelay(weak_from_this(), "changeBackGroundImage", {}, 0.6,
                              [this] { backGroundView_->changeBackGroundImage(); });
}

// Puts the invisible parts one screen height below for a change towards night, above for one
// towards day (480 or -480 on a 480-point screen), from where allItemsShowAnimation slides them
// in.
void TotalScreen::changeBackGroundWillGoDayToNight(bool towardsNight) {
  platform::Rect frame = showView_->frame();
  const double height = bounds().size.height;
  frame.origin.y = towardsNight ? height : -height;
  showView_->setFrame(frame);
  platform::performAfterDelay(weak_from_this(), "allItemsShowAnimation", {}, 2, [this] { allItemsShowAnimation(); });
}

void TotalScreen::allItemsShowAnimation() {
  platform::View::beginAnimations("ShowAllItems");
  platform::View::setAnimationDuration(1);
  platform::View::setAnimationCurve(platform::AnimationCurve::EaseOut);
  platform::View::setAnimationDelegate(std::dynamic_pointer_cast<platform::ViewAnimationDelegate>(shared_from_this()));
  platform::Rect frame = showView_->frame();
  frame.origin = {0, 0};
  showView_->setFrame(frame);
  // The light is left out here; showBreathView fades it in when this animation stops.
  setItemsAlpha(1, false);
  platform::View::commitAnimations();
}

void TotalScreen::showBreathView() {
  platform::View::beginAnimations("ShowBreath");
  platform::View::setAnimationDuration(0.3);
  platform::View::setAnimationCurve(platform::AnimationCurve::EaseOut);
  platform::View::setAnimationDelegate(std::dynamic_pointer_cast<platform::ViewAnimationDelegate>(shared_from_this()));
  breathView_->setAlpha(1);
  platform::View::commitAnimations();
}

// Links the steps by animation name. ShowAllItems leads on even when interrupted, while ShowBreath
// must finish before the flag falls and the buttons answer again.
void TotalScreen::animationDidStop(const std::string& name, bool finished, const platform::Value&) {
  if (name == "ShowAllItems") {
    showBreathView();
    backGroundView_->setIsForeignMode(ScreenSaverMode::isGoddessMode());
  } else if (name == "ShowBreath" && finished) {
    isAnimation_ = false;
    breathView_->startChargingAnimation();
  }
}
