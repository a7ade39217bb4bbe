// The night-screen view's touches, dimming and buttons.

#include <cmath>

#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "plans/night/charging_guide_view.h"
#include "plans/night/custom_screen_saver_button.h"
#include "plans/night/night_messages_port.h"
#include "plans/night/night_screen_weather_line.h"
#include "plans/night/notification_center_view.h"
#include "plans/night/screen_safe_alarm_clock_view.h"
#include "plans/night/screen_safe_button_view.h"
#include "plans/night/screen_safe_view_controller.h"
#include "plans/night/screen_saver_data_source.h"
#include "plans/night/total_screen.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "shell/context/cvn_app.h"
#include "shell/tabs/app_tab_bar.h"

namespace {

// One drag step changes the shade's alpha by 0.05, so going from clear (0) to the 0.9 limit takes
// 18 steps.
constexpr double kNightDimStep = 0.05;
constexpr double kNightDimLimit = 0.9;
constexpr double kNightDimDragStep = 15;
// A move that would put the view's left edge below x = 10 is refused. From rest at 0, a single
// move event therefore needs a dx of at least 10 to start the slide.
constexpr double kNightLeftmostDrag = 10;
constexpr double kNightReleaseSlidesOutAbove = 32;

void countNightButton(const char* usage, const char* label) {
  CvnApp::sharedInstance().logEvent(usage);
  kGATracker::sharedTracker().trackEvent("Operation", "按钮点击", label, 1);
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5(usage);
}

void trackNightFunction(const char* name) {
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsing(name);
}

}  // namespace

// --- Touches --------------------------------------------------------------------------------------

std::shared_ptr<platform::View> TotalScreen::hitTest(platform::Point point, const platform::Event* event) {
  if (isHidden() || !isUserInteractionEnabled() || alpha() < 0.01) return nullptr;
  // The frame against a point in the view's own coordinates: with the night screen in, the whole
  // screen is its; parked, only the open button at its left.
  if (frame().contains(point)) return shared_from_this();
  // The flag starts false, so the button takes the touch only when the charging page is both
  // visible and reported as root. The view returns itself rather than the button, because
  // touchesBegan picks the button through switchViewForTouch.
  bool chargePageIsRoot = false;
  if (showScreenSaverbutton_->frame().contains(point) &&
      AppTabBar::isVisible(ScreenSafeViewController::kChargePageName, &chargePageIsRoot) && chargePageIsRoot) {
    return shared_from_this();
  }
  return platform::View::hitTest(point, event);
}

// Maps a point to the button that will receive the whole gesture. For weather, messages, alarm and
// guide the entire panel counts as its button's area. The checks run in order, so the earlier one
// wins where frames overlap, and a hidden message or guide panel takes no touch. Null means the
// touch is free to dim or slide the screen.
std::shared_ptr<platform::View> TotalScreen::switchViewForTouch(platform::Point point) const {
  if (!frame().contains(point)) {
    if (showScreenSaverbutton_->frame().contains(point)) return showScreenSaverbutton_;
    return nullptr;
  }
  if (weatherView_->frame().contains(point)) return btnGoWeather_;
  if (!messageCenterView_->isHidden() && messageCenterView_->frame().contains(point)) return btnGoMessageCenter_;
  if (alarmClockView_->frame().contains(point)) return btnGoAlarm_;
  if (!guideView_->isHidden() && guideView_->frame().contains(point)) return btnGoGuideView_;
  for (const auto& button : {btnGoBack_, btnGoSetting_, btnGoChangeBackGround_}) {
    if (button->frame().contains(point)) return button;
  }
  return nullptr;
}

void TotalScreen::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
  if (touches.empty()) return;
  const platform::Point point = touches.front()->locationInView(this);
  // Every new touch restarts the idle count and undoes automatic darkening before a target is
  // chosen, so a touch on empty space wakes the screen too.
  ScreenSafeViewController::sharedInstance().clearAutoCount();
  recoverAlphaWhenUserTouch();
  std::shared_ptr<platform::View> target = switchViewForTouch(point);
  // The target is held weakly: if the button goes away in mid-gesture, lock() gives null and the
  // rest of the gesture is handled as one without a target.
  clickedView_ = target;
  if (target) target->touchesBegan(touches, event);
  moveStartPoint_ = point;
  isClicked_ = true;
}

void TotalScreen::touchesMoved(const platform::TouchSet& touches, const platform::Event& event) {
  if (touches.empty()) return;
  // The button that took the first touch keeps the gesture even when the finger leaves it, so a
  // drag begun on a button neither dims nor slides the screen.
  if (std::shared_ptr<platform::View> target = clickedView_.lock()) {
    target->touchesMoved(touches, event);
    return;
  }
  moveWithoutTarget(touches.front()->locationInView(this), touches.front()->previousLocationInView(this));
}

// Vertical travel is tested first and uses up the event. Starting at y = 100, a move to 116 gives
// dy = 16, darkens by one step and makes 116 the new start; a following move to 130 gives only 14
// and falls through to the horizontal slide. One event yields at most one step, however long it
// is.
void TotalScreen::moveWithoutTarget(platform::Point point, platform::Point previous) {
  const double dy = point.y - moveStartPoint_.y;
  if (std::fabs(dy) > kNightDimDragStep) {
    dy > 0 ? addAlphaInShadeView() : reduceAlphaInShadeView();
    moveStartPoint_ = point;
    return;
  }
  const double dx = point.x - previous.x;
  platform::Rect moved = frame();
  if (moved.origin.x + dx < kNightLeftmostDrag) return;
  moved.origin.x += dx;
  moved.origin.y = 0;
  setScreenFrame(moved);
}

void TotalScreen::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
  std::shared_ptr<platform::View> target = clickedView_.lock();
  // The gesture's state is cleared before the button is told, so whatever its action starts finds
  // no touch in progress. The local pointer keeps the button alive for the call.
  clickedView_.reset();
  isClicked_ = false;
  if (target) {
    target->touchesEnded(touches, event);
    return;
  }
  // Releasing at x = 33 hides the night screen, while at 32 or less it glides back to x = 0.
  if (frame().origin.x > kNightReleaseSlidesOutAbove) {
    ScreenSafeViewController::sharedInstance().hideViewOnScreen();
    return;
  }
  const double height = bounds().size.height;
  platform::View::animate(0.3, 0, {.curve = platform::AnimationCurve::Linear},
                          [&] { setScreenFrame(platform::Rect(0, 0, 320, height)); });
}

// --- Dimming --------------------------------------------------------------------------------------

void TotalScreen::_setAlpha(float alpha) {
  fCurrentAlpha_ = alpha;
  shadeView_->setAlpha(alpha);
}

void TotalScreen::addAlphaInShadeView() {
  const double alpha = shadeView_->alpha();
  // The tolerance is needed because 0.9 stored as a float reads back as about 0.89999998. A plain
  // comparison with 0.9 would let one more step through, to 0.95.
  if (alpha >= kNightDimLimit - 1e-6) return;
  // Rounding to hundredths keeps float error from building up over repeated steps.
  _setAlpha(static_cast<float>(std::round((alpha + kNightDimStep) * 100) / 100));
  bIsNeedAutoDark_ = false;
}

void TotalScreen::reduceAlphaInShadeView() {
  const double alpha = shadeView_->alpha();
  // Below 0 the shade shows no darkness either way; it stays at 0.
  if (alpha <= 0) return;
  // The floor catches a start that is not a multiple of the step: 0.03 - 0.05 rounds to -0.02 and
  // becomes 0.
  _setAlpha(static_cast<float>(std::max(0.0, std::round((alpha - kNightDimStep) * 100) / 100)));
  bIsNeedAutoDark_ = false;
}

void TotalScreen::intoDarkWaitOneMinute() {
  // A second call while already dark must not run, as it would save the dark 0.9 as the value to
  // return to.
  if (bIsNeedAutoDark_) return;
  fCurrentAlpha_ = static_cast<float>(shadeView_->alpha());
  platform::View::beginAnimations("changeShadeAlpha");
  platform::View::setAnimationDuration(0.5);
  shadeView_->setAlpha(kNightDimLimit);
  platform::View::commitAnimations();
  bIsNeedAutoDark_ = true;
  breathView_->stopChargingAnimation();
}

void TotalScreen::recoverAlphaWhenUserTouch() {
  if (!bIsNeedAutoDark_) return;
  bIsNeedAutoDark_ = false;
  if (fCurrentAlpha_ == static_cast<float>(shadeView_->alpha())) return;
  isClickScreenWhenDark_ = true;
  // The completion runs after the half-second fade and holds the view weakly, so it does nothing
  // if the view is gone by then.
  std::weak_ptr<platform::View> weak = weak_from_this();
  const double target = fCurrentAlpha_;
  platform::View::animate(
      0.5, [&] { shadeView_->setAlpha(target); },
      [weak](bool) {
        if (auto self = std::static_pointer_cast<TotalScreen>(weak.lock())) self->isClickScreenWhenDark_ = false;
      });
  setAnimation(true);
  breathView_->startChargingAnimation();
}

// --- Buttons --------------------------------------------------------------------------------------

void TotalScreen::goBackButtonClick() {
  if (buttonsIgnored()) return;
  ScreenSaverDataSource::shearedInstance().setScreenSaverIsShow(false);
  breathView_->stopChargingAnimation();
  ScreenSafeViewController::sharedInstance().hideViewOnScreen();
}

void TotalScreen::goSettingButtonClick() {
  if (buttonsIgnored()) return;
  countNightButton("SacreenSaver.SettingClick", "屏保.屏幕保护设置点击数");
  ScreenSaverDataSource& state = ScreenSaverDataSource::shearedInstance();
  state.setScreenSaverIsShow(false);
  state.setIsShowSetting(true);
  breathView_->stopChargingAnimation();
  ScreenSafeViewController::sharedInstance().intoSettingView();
}

void TotalScreen::goAlarmSettingButtonClick() {
  // A tap on the clock does nothing unless the alarm view reports its alarm as enabled.
  if (buttonsIgnored() || !alarmClockView_->bIsAlarmEnable()) return;
  trackNightFunction("ScreenSaver.alarmButtonClick");
  ScreenSaverDataSource& state = ScreenSaverDataSource::shearedInstance();
  state.setScreenSaverIsShow(false);
  state.setIsShowSetting(true);
  breathView_->stopChargingAnimation();
  ScreenSafeViewController::sharedInstance().intoChargePlanView();
}

void TotalScreen::goWeatherSettingButtonClick() {
  if (buttonsIgnored()) return;
  // With the worse-weather setting on, the tap is counted under its own name in addition to the
  // ordinary weather count below.
  if (platform::UserDefaults::standard().boolForKey(ScreenSafeViewController::kWorseWeatherKey)) {
    trackNightFunction("screenSaverPage.worseWeatherClick");
  }
  countNightButton("ScreenSaver.weatherButtonClick", "屏保.天气预报点击数");
  ScreenSaverDataSource& state = ScreenSaverDataSource::shearedInstance();
  state.setScreenSaverIsShow(false);
  state.setIsShowSetting(true);
  breathView_->stopChargingAnimation();
  ScreenSafeViewController::sharedInstance().onAction_popWeatherSetting();
}

void TotalScreen::goMessageCenterButtonClick() {
  // With no messages there is nothing to open, so the tap is neither counted nor allowed to stop
  // the charging animation.
  if (buttonsIgnored() || nightMessagesPort().get()->messageCount() < 1) return;
  trackNightFunction("ScreenSaver.messageCenterButtonClick");
  breathView_->stopChargingAnimation();
  // The zero delay puts the opening off until after this handler has returned. This button leaves
  // both ScreenSaverDataSource flags as they are.
  platform::performAfterDelay(weak_from_this(), "onAction_popMessageCenter", {}, 0,
                              [] { ScreenSafeViewController::sharedInstance().onAction_popMessageCenter(); });
}

void TotalScreen::goChargingGuideButtonClick() {
  if (buttonsIgnored()) return;
  ScreenSaverDataSource& state = ScreenSaverDataSource::shearedInstance();
  state.setScreenSaverIsShow(false);
  state.setIsShowSetting(true);
  breathView_->stopChargingAnimation();
  ScreenSafeViewController::sharedInstance().onAction_popChargingGuide();
  guideView_->resetBellImage();
}
