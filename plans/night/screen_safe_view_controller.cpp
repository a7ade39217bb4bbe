#include "plans/night/screen_safe_view_controller.h"

#include "battery/core/battery.h"
#include "battery/core/battery_charging.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "plans/night/custom_screen_saver_button.h"
#include "plans/night/night_weather_port.h"
#include "plans/night/screen_saver_data_source.h"
#include "plans/night/screen_saver_mode.h"
#include "plans/night/total_screen.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "shell/delegate/corvane_app_delegate.h"
#include "shell/tabs/app_tab_bar.h"
#include "shell/tabs/cvn_page_jumps.h"
#include "shell/tabs/cvn_tab_bar_controller.h"

namespace {

constexpr double kNightScreenWidth = 320;
constexpr double kPeekCenterX = 430;
constexpr double kParkedCenterX = 480;
constexpr double kShownCenterX = 160;
constexpr double kNightPeekSeconds = 0.45;
constexpr double kUnplugRecheckSeconds = 0.5;
constexpr double kRemainRefreshForeground = 60;
constexpr double kRemainRefreshInactive = 300;
constexpr double kResumeRefreshSeconds = 3.2;
constexpr int kRemainTimerForeground = 0;
constexpr int kRemainTimerInactive = 1;
constexpr int kRemainTimerStopped = 3;

bool chargeTabSelected() {
  std::shared_ptr<CvnTabBarController> tabs = AppTabBar::controller();
  return tabs && tabs->selectedIndex() == ScreenSafeViewController::kChargeTabIndex;
}

bool nightControllerIsChargingStage(ChargingState state) {
  return state == ChargingState::Fast || state == ChargingState::Continuous ||
         state == ChargingState::Trickle;
}

}  // namespace

// The shared controller, made on first use.
ScreenSafeViewController& ScreenSafeViewController::sharedInstance() {
  return platform::Singleton<ScreenSafeViewController>::get("plans.ScreenSafeViewController", [] {
    auto controller = std::make_shared<ScreenSafeViewController>();
    controller->view();  // loads the night-screen view and runs viewDidLoad
    AlarmClockManager::sharedInstance().setDelegate(controller);
    return controller;
  });
}

ScreenSafeViewController::ScreenSafeViewController() {
  v_ = TotalScreen::sharedPointer();
  v_->setFrameObserver([this](const platform::Rect& frame) { viewFrameWasSet(frame); });
  v_->setScreenFrame(platform::Rect(kParkedX, 0, kNightScreenWidth, screenHeight()));
  v_->setHidden(true);
  setWantsFullScreenLayout(true);
  observations_.push_back(
      nightWeatherPort().get()->observeWeather([] { ScreenSafeViewController::sharedInstance().refreshWeather(); }));
  auto& center = platform::NotificationCenter::defaultCenter();
  observations_.push_back(
      center.observe(platform::kApplicationDidBecomeActiveNotification, nullptr, [this](const platform::Notification&) {
        if (isScreenSafeShow_) setStatusBarHidden(true, false);
        v_->recoverAlphaWhenUserTouch();
      }));
  observations_.push_back(center.observe(kRemotePushNotification, nullptr, [this](const platform::Notification& note) {
    if (presentedViewController()) dismissViewController(false);
    auto page = note.userInfo.find("pageName");
    if (page == note.userInfo.end() || page->second.stringValue() != "charge") hideViewWithoutAnimation();
  }));
}

ScreenSafeViewController::~ScreenSafeViewController() {
  if (v_) v_->setFrameObserver(nullptr);
}

void ScreenSafeViewController::loadView() { setView(v_); }

void ScreenSafeViewController::viewDidLoad() {
  timerUpdateFlag_ = kRemainTimerForeground;
  updateRemainTime();
  startWeather();
}

void ScreenSafeViewController::viewWillAppear(bool) { v_->updateScreenSaverBackViewMode(); }

void ScreenSafeViewController::viewDidUnload() { timerUpdateFlag_ = kRemainTimerStopped; }

double ScreenSafeViewController::screenHeight() const { return platform::Screen::main().bounds().size.height; }

template <class Call>
void ScreenSafeViewController::tellDelegate(Call call) {
  if (std::shared_ptr<ScreenSafeViewDelegate> delegate = delegate_.lock()) call(*delegate);
}

void ScreenSafeViewController::viewFrameWasSet(const platform::Rect& frame) {
  const bool isZero = frame.origin.x > 0;
  tellDelegate([&](ScreenSafeViewDelegate& d) { d.screenSafeViewIsZero(*this, isZero); });
}

std::shared_ptr<platform::Window> ScreenSafeViewController::applicationWindow() {
  const CorvaneAppDelegate* app = CorvaneAppDelegate::sharedInstance();
  return app != nullptr ? app->window() : platform::Window::keyWindow();
}

void ScreenSafeViewController::setWindowLevel(double level) const {
  if (std::shared_ptr<platform::Window> window = applicationWindow()) {
    window->setWindowLevel(level);
  }
}

// --- Placement ------------------------------------------------------------------------------------

void ScreenSafeViewController::addViewToWindow() {
  if (isDisplayed()) return;
  std::shared_ptr<platform::Window> window = applicationWindow();
  if (!window) return;
  window->addSubview(v_);
  // The sky is built once the view is in place, as the controller's view coming on screen does.
  v_->updateScreenSaverBackViewMode();
}

void ScreenSafeViewController::removeViewFormWindow() { v_->setHidden(true); }

void ScreenSafeViewController::removeViewFromWindow() { v_->removeFromSuperview(); }

void ScreenSafeViewController::hidesChargingTip() { v_->chargingTip().setHidden(true); }

bool ScreenSafeViewController::isDisplayed() const {
  std::shared_ptr<platform::Window> window = applicationWindow();
  return window && v_->superview() == window;
}

bool ScreenSafeViewController::isShowing() const { return isDisplayed() && v_->frame().origin.x == 0; }

// --- Showing and hiding ---------------------------------------------------------------------------

void ScreenSafeViewController::showViewOnScreen() {
  std::shared_ptr<platform::View> tabs = AppTabBar::view();
  const bool pageOverTabBar = tabs && tabs->viewWithTag(CvnPageJumps::kAppDetailViewTag) != nullptr;
  if (AppTabBar::isVisible(kChargePageName) && !pageOverTabBar) {
    setWindowLevel(platform::kWindowLevelStatusBar);
    ScreenSaverDataSource::shearedInstance().showScreenSaver();
    if (std::shared_ptr<platform::View> superview = v_->superview()) superview->bringSubviewToFront(v_.get());
    iAutoCount_ = 0;
    tAutoLockTimer_.start(kAutoLockTickSeconds, true, [this](platform::Timer&) { autoMethods(); });
    kGATracker::sharedTracker().trackPageview("屏保页面展示");
    if (auto stat = TqmStat::sharedInstance()) stat->trackPageviewOnlyV5("view.screen_saver");
    v_->setHidden(false);
    v_->showScreenSaverbutton().setAlpha(1);
    platform::View::beginAnimations("showView");
    platform::View::setAnimationDuration(v_->frame().origin.x / kNightScreenWidth);
    platform::View::setAnimationCurve(platform::AnimationCurve::EaseIn);
    platform::View::setAnimationBeginsFromCurrentState(true);
    platform::View::setAnimationDelegate(std::dynamic_pointer_cast<platform::ViewAnimationDelegate>(shared_from_this()));
    v_->setCenter({kShownCenterX, screenHeight() / 2});
    platform::View::commitAnimations();
    tellDelegate([&](ScreenSafeViewDelegate& d) { d.screenSafeViewWillShow(*this); });
    isScreenSafeShow_ = true;
    v_->changeChargePlanTimeCheckAlarm();
    v_->messageCenterRefresh();
  }
  countWorseWeather("ScreenSaver.worseWeatherShow");
}

void ScreenSafeViewController::countWorseWeather(const char* name) const {
  if (!platform::UserDefaults::standard().boolForKey(kWorseWeatherKey)) return;
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsing(name);
}

void ScreenSafeViewController::hideViewOnScreen() {
  v_->setIsBlockScreen(false);
  platform::Application::shared().setIdleTimerDisabled(false);
  showStatusBar();
  tAutoLockTimer_.stop();
  v_->setAnimation(false);
  platform::View::beginAnimations("hideView");
  platform::View::setAnimationDuration((kNightScreenWidth - v_->frame().origin.x) / kNightScreenWidth);
  platform::View::setAnimationBeginsFromCurrentState(true);
  platform::View::setAnimationCurve(platform::AnimationCurve::EaseOut);
  platform::View::setAnimationDelegate(std::dynamic_pointer_cast<platform::ViewAnimationDelegate>(shared_from_this()));
  v_->setScreenFrame(platform::Rect(kParkedX, 0, kNightScreenWidth, screenHeight()));
  platform::View::commitAnimations();
  tellDelegate([&](ScreenSafeViewDelegate& d) { d.screenSafeViewWillHide(*this); });
  isScreenSafeShow_ = false;
}

void ScreenSafeViewController::hideViewWithoutAnimation() {
  tellDelegate([&](ScreenSafeViewDelegate& d) { d.screenSafeViewWillHide(*this); });
  v_->setIsBlockScreen(false);
  platform::Application::shared().setIdleTimerDisabled(false);
  showStatusBar();
  tAutoLockTimer_.stop();
  v_->setAnimation(false);
  hideViewStarted();
  v_->setScreenFrame(platform::Rect(kParkedX, 0, kNightScreenWidth, screenHeight()));
  hideViewEnded(false);
  isScreenSafeShow_ = false;
  tellDelegate([&](ScreenSafeViewDelegate& d) { d.screenSafeViewDidHide(*this); });
}

void ScreenSafeViewController::hideViewWithUnplug() {
  timerHideViewWithPlug_.start(kUnplugRecheckSeconds, false, [this](platform::Timer&) {
    timerHideViewWithPlug_.stop();
    if (Battery::sharedInstance().getState() == 1) hideViewOnScreen();
  });
}

void ScreenSafeViewController::showSwitchButtonAnimation() {
  platform::View& button = v_->showScreenSaverbutton();
  if (button.alpha() == 1) return;
  platform::View::animate(0.3, 0, {.curve = platform::AnimationCurve::Linear}, [&] { button.setAlpha(1); });
}

void ScreenSafeViewController::hideSwitchButtonAnimation() {
  v_->remainTime().setText(platform::localizedString("screen_charge_process_label_no_charge"));
  v_->percent().setText("");
  v_->tipFlashImageView().setImage(nullptr);
  platform::View& button = v_->showScreenSaverbutton();
  if (button.alpha() == 0) return;
  platform::View::animate(0.5, 0, {.curve = platform::AnimationCurve::Linear}, [&] { button.setAlpha(0); });
}

void ScreenSafeViewController::shakeView() {
  platform::View::beginAnimations("beginShakeView");
  platform::View::setAnimationCurve(platform::AnimationCurve::EaseInOut);
  platform::View::setAnimationDuration(kNightPeekSeconds);
  platform::View::setAnimationBeginsFromCurrentState(true);
  platform::View::setAnimationDelegate(std::dynamic_pointer_cast<platform::ViewAnimationDelegate>(shared_from_this()));
  v_->setCenter({kPeekCenterX, screenHeight() / 2});
  platform::View::commitAnimations();
}

void ScreenSafeViewController::setStatusBarHidden(bool hidden, bool animated) {
  if (!animated) {
    v_->setStatusBarHidden(hidden);
    return;
  }
  platform::View::beginAnimations("showOrHidescreenSafeStatusBarView");
  v_->setStatusBarHidden(hidden);
  platform::View::commitAnimations();
}

// --- Animation callbacks --------------------------------------------------------------------------

void ScreenSafeViewController::animationDidStart(const std::string& name, const platform::Value&) {
  v_->setHidden(false);
  if (name == "showView") makeTimerUpdateRemainTime(true);
  if (name == "hideView") hideViewStarted();
}

void ScreenSafeViewController::hideViewStarted() {
  v_->setAnimation(false);
  v_->setNeedsDisplay();
  setWindowLevel(platform::kWindowLevelNormal);
}

void ScreenSafeViewController::animationDidStop(const std::string& name, bool finished, const platform::Value&) {
  if (!finished) return;
  if (name == "showView") {
    showViewEnded();
  } else if (name == "hideView") {
    hideViewEnded(true);
  } else if (name == "beginShakeView") {
    platform::View::beginAnimations("endShakeView");
    platform::View::setAnimationCurve(platform::AnimationCurve::EaseInOut);
    platform::View::setAnimationDuration(kNightPeekSeconds);
    platform::View::setAnimationBeginsFromCurrentState(true);
    platform::View::setAnimationDelegate(
        std::dynamic_pointer_cast<platform::ViewAnimationDelegate>(shared_from_this()));
    v_->setCenter({kParkedCenterX, screenHeight() / 2});
    platform::View::commitAnimations();
  } else if (name == "endShakeView" && !isScreenSafeShow_) {
    // The open button raised the window for the peek; once it is over the status bar shows again.
    setWindowLevel(platform::kWindowLevelNormal);
  }
}

void ScreenSafeViewController::showViewEnded() {
  v_->setAnimation(true);
  v_->setHidden(false);
  hideStatusBar();
  // An alert lives in a key window of its own, with itself on top: a plan's ring alert that is up
  // as the night screen comes in does not keep the weather from starting.
  std::shared_ptr<platform::Window> key = platform::Window::keyWindow();
  const bool onTop = !key || key->subviews().empty() || key->subviews().back() == v_ ||
                     std::dynamic_pointer_cast<platform::AlertView>(key->subviews().back());
  if (v_->frame().origin.x == 0 && onTop) startWeather();
  tellDelegate([&](ScreenSafeViewDelegate& d) { d.screenSafeViewDidShow(*this); });
}

void ScreenSafeViewController::hideViewEnded(bool tellDelegateNow) {
  makeTimerUpdateRemainTime(false);
  if (BatteryCharging::sharedInstance().State() == ChargingState::NotCharging ||
      !chargeTabSelected()) {
    hideSwitchButtonAnimation();
  }
  if (tellDelegateNow) tellDelegate([&](ScreenSafeViewDelegate& d) { d.screenSafeViewDidHide(*this); });
  ScreenSaverDataSource::shearedInstance().hiddenScreenSaver();
}

// --- Time left ------------------------------------------------------------------------------------

void ScreenSafeViewController::makeTimerUpdateRemainTime(bool start) {
  if (start) {
    updateRemainTime();
  } else {
    timerUpdate_.stop();
  }
}

void ScreenSafeViewController::updateRemainTime() {
  BatteryCharging& machine = BatteryCharging::sharedInstance();
  const ChargingState state = machine.State();
  const char* key = nullptr;
  if (state == ChargingState::PluggedAtFull || state == ChargingState::Complete) {
    key = "screen_charge_process_label_charge_full";
  } else if (state == ChargingState::NotCharging) {
    key = "screen_charge_process_label_no_charge";
  }
  if (key) {
    v_->remainTime().setText(platform::localizedString(key));
    v_->percent().setText("");
    v_->tipFlashImageView().setImage(nullptr);
    v_->breathView().stopChargingAnimation();
    timerUpdate_.stop();
    return;
  }
  const std::string text = remainTimeText(state, machine.getTotalTimeLeft());
  v_->remainTime().setText(text);
  timerUpdate_.stop();
  if (timerUpdateFlag_ == kRemainTimerStopped) return;
  const double interval = timerUpdateFlag_ == kRemainTimerInactive ? kRemainRefreshInactive : kRemainRefreshForeground;
  timerUpdate_.start(interval, false, [this](platform::Timer&) { updateRemainTime(); });
}

std::string ScreenSafeViewController::remainTimeText(ChargingState state, double secondsLeft) {
  const long long t = secondsLeft > 0 ? static_cast<long long>(secondsLeft) : 0;
  if (state == ChargingState::Trickle && t < 62) return platform::localizedString("willcharged");
  const long long hours = t / 3600;
  long long minutes = (t / 60) % 60;
  if (minutes == 0 && t < 3600) minutes = 1;  // at least one minute shows
  return platform::format(platform::localizedString("screen_remain_time"),
                          {platform::Value(hours), platform::Value(minutes)});
}

std::string ScreenSafeViewController::getChargedTime(int minutes) {
  const platform::Date then{platform::nowSince2001() + minutes * 60.0};
  const platform::DateComponents parts = platform::Calendar().components(then);
  const bool afternoon = parts.hour > 12;
  // The words take two numbers; the marker goes before them rather than into a number's place.
  return platform::localizedString(afternoon ? "p.m_time" : "a.m_time") + " " +
         platform::format(platform::localizedString("screen_remain_time"),
                          {platform::Value(afternoon ? parts.hour - 12 : parts.hour), platform::Value(parts.minute)});
}

// --- Lock and weather -----------------------------------------------------------------------------

void ScreenSafeViewController::autoMethods() {
  if (++iWeatherCount_ >= kWeatherRefreshTicks) {
    iWeatherCount_ = 0;
    startWeather();
    countWorseWeather("ScreenSaver.worseWeatherShow");
  }
  if (!isScreenSafeShow_) return;
  ++iAutoCount_;
  const std::int64_t lockTime = NightScreenLockTime::value();
  platform::Application& application = platform::Application::shared();
  if (lockTime == NightScreenLockTime::kNever) {
    application.setIdleTimerDisabled(true);
    return;
  }
  if ((lockTime == 1 && iAutoCount_ == 3) || (lockTime == 5 && iAutoCount_ == 15)) {
    application.setIdleTimerDisabled(false);
    v_->intoDarkWaitOneMinute();
    v_->setAnimation(false);
  }
}

void ScreenSafeViewController::clearAutoCount() {
  iAutoCount_ = 0;
  v_->recoverAlphaWhenUserTouch();
}

void ScreenSafeViewController::startWeather() { nightWeatherPort().get()->refreshWeather(); }

void ScreenSafeViewController::refreshWeather() { v_->weatherView().refreshImageAndColor(); }

// --- Observers ------------------------------------------------------------------------------------

void ScreenSafeViewController::onChargingStateChange(BatteryCharging&, ChargingState, ChargingState) {
  updateRemainTime();
  v_->refreshGuideSettings();
}

void ScreenSafeViewController::onBatteryStateChange(BatteryCharging&, platform::BatteryState, platform::BatteryState) { updateRemainTime(); }

void ScreenSafeViewController::onBatteryLevelChange(BatteryCharging&, float, float) { v_->updatePercent(); }

void ScreenSafeViewController::batteryChargingStateDidChange(BatteryCharging&, ChargingState, ChargingState currentState) {
  v_->chargingTip().setHidden(!nightControllerIsChargingStage(currentState));
}

void ScreenSafeViewController::appControlWillSuspend(const void*, const platform::Value&) {
  v_->setAnimation(false);
  showStatusBar();
  timerUpdateFlag_ = kRemainTimerInactive;
}

void ScreenSafeViewController::appControlWillResume(const void*, const platform::Value&) {
  v_->setAnimation(v_->center().x == kShownCenterX);
  timerUpdateFlag_ = kRemainTimerForeground;
  updateRemainTime();
  timerResumeRefresh_.start(kResumeRefreshSeconds, false, [this](platform::Timer&) { updateRemainTime(); });
}

void ScreenSafeViewController::callDelegateToRefreshAlarmView() { v_->refreshAlarmClock(); }
