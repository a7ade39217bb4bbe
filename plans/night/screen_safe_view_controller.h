#pragma once
// The one controller of the night screen. It owns the night-screen view, puts it into the
// application window, parks it beyond the right edge with its open button peeking in, slides it in
// (raising the window over the status bar) and out, runs the 20 s lock and weather tick while it
// is in, keeps the time-left text current, listens to the charging state machine and to the
// application's life, presents the screens the night screen's buttons open and comes back from
// them, and tells its delegate (the charging tab) when the night screen shows and hides.
//
// The lock tick counts only while the night screen is in and no screen opened from it is up: with
// the lock time 1 it dims on the 3rd tick, with 5 on the 15th, and lets the device's own auto-lock
// take over; with −1 it keeps the device awake; other values leave the idle timer alone. A touch
// restarts the count but not the tick. The weather count runs across showings and asks for fresh
// weather every 720 ticks (4 hours on screen).
//
// What the application delegate does at its deferred launch (and again after its tab-change
// animation): addViewToWindow(), then BatteryCharging::addObserver(&controller) and its own
// addAppControlObserver(&controller). The charging tab sets itself as the delegate, calls
// showViewOnScreen when charging starts, hideViewWithUnplug when it stops, showSwitchButtonAnimation
// when it comes on screen while charging, and asks isShowing.
//
// One controller for the process. Main thread only. The delegate is held weakly.

#include <memory>
#include <string>
#include <vector>

#include "battery/ports/night_screen_port.h"
#include "battery/core/battery_charging_observer.h"
#include "plans/night/alarm_clock_setting_port.h"
#include "plans/night/screen_safe_lock_time_view_controller.h"
#include "plans/night/screen_safe_setting_view.h"
#include "plans/ring/alarm_clock_manager.h"
#include "platform/foundation/member_timer.h"
#include "platform/foundation/observer_list.h"
#include "platform/services/store_product_page.h"
#include "platform/ui/view_animation.h"
#include "platform/ui/view_controller.h"
#include "shell/delegate/app_control_observer.h"

class ScreenSafeViewController;
class TotalScreen;
namespace platform {
class Window;
}

class ScreenSafeViewController : public platform::ViewController,
                                 public BatteryChargingObserver,
                                 public AppControlObserver,
                                 public ScreenSafeSettingViewDelegate,
                                 public ScreenSafeLockTimeViewControllerDelegate,
                                 public ScreenSafeSettingAlarmClockViewControllerDelegate,
                                 public AlarmClockManagerDelegate,
                                 public platform::StoreProductPageDelegate,
                                 public platform::ViewAnimationDelegate {
 public:
  static constexpr double kAutoLockTickSeconds = 20;
  static constexpr int kWeatherRefreshTicks = 720;
  static constexpr double kParkedX = 320;
  static constexpr const char* kRemotePushNotification = "notificationDidReceiveRemotePush";
  static constexpr const char* kWorseWeatherKey = "LocationCityIsWorseWeather";
  // The charging tab: the night screen slides in only while its page is in front, and its open
  // button takes touches only over the page's root.
  static constexpr const char* kChargePageName = "charge";
  static constexpr std::size_t kChargeTabIndex = 1;

  static ScreenSafeViewController& sharedInstance();
  ScreenSafeViewController();
  // The window the night screen lies in: the application's, or the key window before the program
  // made its state.
  static std::shared_ptr<platform::Window> applicationWindow();
  ~ScreenSafeViewController() override;

  void setDelegate(std::weak_ptr<ScreenSafeViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // Life and placement.
  void addViewToWindow();
  // Takes the view out of sight (hidden, still in the window) or out of the window; nothing in the
  // application asks for either.
  void removeViewFormWindow();
  void removeViewFromWindow();
  void hidesChargingTip();
  bool isDisplayed() const;
  bool isShowing() const;

  // Showing and hiding.
  void showViewOnScreen();
  void hideViewOnScreen();
  void hideViewWithoutAnimation();
  void hideViewWithUnplug();
  void showSwitchButtonAnimation();
  void hideSwitchButtonAnimation();
  // The peek: 50 points of the night screen show and go back.
  void shakeView();
  void setStatusBarHidden(bool hidden, bool animated);
  void hideStatusBar() { setStatusBarHidden(true, true); }
  void showStatusBar() { setStatusBarHidden(false, true); }

  // Time left.
  void makeTimerUpdateRemainTime(bool start);
  void updateRemainTime();
  // The time-left text of a charging state (−1, 2, 3, 4) with that many seconds left.
  static std::string remainTimeText(ChargingState state, double secondsLeft);
  // The local clock time that many minutes from now: its AM or PM marker, then the hour and the
  // minute filled into the time-left words. Hours 0 to 12 are AM as they are, 13 to 23 PM less 12.
  // Nothing asks for it.
  static std::string getChargedTime(int minutes);

  // Lock and weather.
  void autoMethods();
  void clearAutoCount();
  void startWeather();
  void refreshWeather();

  // Screens opened from the night screen, and the way back.
  void intoSettingView();
  void intoChargePlanView();
  // The old single alarm clock's settings, opened as the settings are; nothing in the application
  // opens it since the charge plans took the alarm's place.
  void onAction_popAlarmSetting();
  void userCancelInAlarmClockSetting() override { userSelectCancel(); }
  void onAction_popWeatherSetting();
  void onAction_popChargingGuide();
  void onAction_popMessageCenter();
  void dismissChargePlanView();
  void userSelectSave() override;
  void userSelectCancel() override;
  void userCancelSelectedLockTime() override;
  void userSelectedLockTime() override;
  void userCancelInWeatherShowView() { userSelectCancel(); }
  // The weather settings backed out of: the way back as a cancel. The settings the weather screen
  // opens tell the weather screen, so only a caller of the controller's own sends it.
  void userCancelInWeatherSetting() { userSelectCancel(); }
  // A store page the controller is the delegate of closed; no screen of the night screen opens one.
  void productPageDidFinish(platform::StoreProductPage&) override { userSelectCancel(); }
  void userChangeWeatherConfig();
  void userChangeAlarmConfig() override;
  void callDelegateToRefreshAlarmView() override;

  // Observers.
  void onChargingStateChange(BatteryCharging& machine, ChargingState currentState, ChargingState newState) override;
  void onBatteryStateChange(BatteryCharging& machine, platform::BatteryState oldState, platform::BatteryState newState) override;
  void onBatteryLevelChange(BatteryCharging& machine, float oldLevel, float newLevel) override;
  void batteryChargingStateDidChange(BatteryCharging& machine, ChargingState oldState, ChargingState currentState) override;
  void appControlWillSuspend(const void* sender, const platform::Value& object) override;
  void appControlWillResume(const void* sender, const platform::Value& object) override;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidUnload() override;
  void animationDidStart(const std::string& name, const platform::Value& context) override;
  void animationDidStop(const std::string& name, bool finished, const platform::Value& context) override;

  // For tests.
  int autoCount() const { return iAutoCount_; }
  int weatherCount() const { return iWeatherCount_; }
  bool isScreenSafeShow() const { return isScreenSafeShow_; }
  int timerUpdateFlag() const { return timerUpdateFlag_; }
  bool isRemainTimeTimerRunning() const { return timerUpdate_.isRunning(); }
  bool isAutoLockTimerRunning() const { return tAutoLockTimer_.isRunning(); }
  TotalScreen& screen() const { return *v_; }

 private:
  void present(std::shared_ptr<platform::ViewController> root, bool skinnedBar);
  void returnFromScreen(bool refreshLook);
  void hideViewStarted();
  void hideViewEnded(bool tellDelegate);
  void showViewEnded();
  void viewFrameWasSet(const platform::Rect& frame);
  void countWorseWeather(const char* name) const;
  void setWindowLevel(double level) const;
  double screenHeight() const;
  template <class Call>
  void tellDelegate(Call call);

  std::shared_ptr<TotalScreen> v_;
  platform::MemberTimer timerUpdate_;
  platform::MemberTimer timerHideViewWithPlug_;
  platform::MemberTimer tAutoLockTimer_;
  platform::MemberTimer timerResumeRefresh_;
  int timerUpdateFlag_ = 0;
  bool isScreenSafeShow_ = false;
  int iAutoCount_ = 0;
  int iWeatherCount_ = 0;
  std::weak_ptr<ScreenSafeViewDelegate> delegate_;
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};
