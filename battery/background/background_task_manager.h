#pragma once
// The owner of the application's one background task and of the two local notifications it leaves
// behind while the phone charges in the background: the reminder to keep the application open
// (when the person pressed the home button) and the charge-complete alert (when the screen was
// locked). At most one notification of this manager is pending at any time; scheduling one cancels
// the one before. Reminders of other schedulers (charge plans, background reminders) are left alone.
//
// The application delegate drives it from its life handlers (entering the background, the task's
// expiry, becoming active, termination), and it hears the charging state machine as an observer:
// plugging in while the task is held arms a notification, unplugging cancels it.
//
// The alert flag (`isAlertedInBackground`) is YES for 8 s after `setBackgroundAlertTagYESthenNO`;
// while it is YES the charging screen neither plays the charge-complete sound nor replays it.
//
// One instance for the process (platform::Singleton), made on first use; the test reset drops it,
// and its pending delayed calls with it. Main thread only.

#include <memory>
#include <string>

#include "battery/core/battery_charging_observer.h"
#include "platform/foundation/value.h"
#include "platform/ui/application_background_tasks.h"

namespace platform {
class Application;
}

// What the application delegate may answer when the background task is about to end: its deferred
// enter-background work. A delegate that does not implement this interface is simply not called.
class ApplicationBackgroundTaskDelegate {
 public:
  virtual ~ApplicationBackgroundTaskDelegate() = default;
  virtual void applicationWillEndBackgroundTask(platform::Application& application) = 0;
};

class BackgroundTaskManager final : public BatteryChargingObserver,
                                    public std::enable_shared_from_this<BackgroundTaskManager> {
 public:
  // The "type" of this manager's notifications, the key of their payload, and the payload of the
  // charge-complete alert.
  static constexpr const char* kNotificationType = "notify.BackgroundTaskManager.playSoundAndShowAlert";
  static constexpr const char* kNotificationUserInfoKey = "notify.BackgroundTaskManager.playSoundAndShowAlert.userInfo";
  static constexpr const char* kChargeWillFinish = "notify.BackgroundTaskManager.chargeWillFinish";
  // Posted on the default center a turn after the application becomes active.
  static constexpr const char* kDidBecomeActiveNotification = "onBackgroundTaskManagerDidBecomeActive.notification";
  // User default: when the last keep-open reminder was scheduled.
  static constexpr const char* kKeepOpenDateKey = "background.charging.alert.date";
  // A keep-open reminder at most once in this many seconds, across launches.
  static constexpr double kKeepOpenQuietSeconds = 259200;
  static constexpr double kKeepOpenDelay = 180;
  static constexpr double kKeepOpenDelayBeforeSystem7 = 600;
  // The charge-complete alert fires this long after the estimated end of the charge.
  static constexpr double kChargeCompleteMargin = 600;
  static constexpr double kAlertFlagSeconds = 8;

  static BackgroundTaskManager& sharedSingleton();

  // --- The background task ----------------------------------------------------------------------
  // Begins the task unless one is held; its expiry calls onApplicationDidEnterBackgroundTimeOut.
  void applicationDidEnterBackground(platform::Application& application);
  // With a task held: the delegate's applicationWillEndBackgroundTask when it has one, then the task
  // ends. Without a task: nothing.
  void onApplicationDidEnterBackgroundTimeOut(platform::Application& application);
  void endBackgroundTask(platform::Application& application);
  bool isInBackgroundTaskModule() const;
  // Posts kDidBecomeActiveNotification on the next turn of the main loop.
  void applicationDidBecomeActive(platform::Application& application);

  // --- Notifications ----------------------------------------------------------------------------
  // Cancels this manager's pending notification, then schedules one `delaySecond` from now. An empty
  // sound is silent, an empty text leaves no body; a nil userinfo leaves the payload out.
  void playSoundAndShowAlert(const std::string& sound, const std::string& text, double delaySecond,
                             const platform::Value& userinfo);
  // Cancels every scheduled notification of this manager's type; others stay.
  void cancelPlaySoundAndShowAlert();
  // Whether the charge-complete alert is scheduled.
  bool checkHaveBackgroundCompleteAlert() const;
  // The keep-open reminder, while charging, at most once in kKeepOpenQuietSeconds.
  void userPressedHomeButton();
  // The charge-complete alert, while charging and when the person wants one.
  void userLockedScreen();

  // --- The alert flag ---------------------------------------------------------------------------
  // NO -> YES, and back to NO 8 s later; while YES it does nothing (the 8 s are not extended).
  void setBackgroundAlertTagYESthenNO();
  void setBackgroundAlertTagNO();
  bool isAlertedInBackground() const { return isAlertedInBackground_; }
  void setIsAlertedInBackground(bool value) { isAlertedInBackground_ = value; }

  // Whether the application left the foreground because the screen was locked (not the home
  // button). The application delegate sets it.
  bool isStateInactiveInBackground() const { return isStateInactiveInBackground_; }
  void setIsStateInactiveInBackground(bool value) { isStateInactiveInBackground_ = value; }
  // YES once this process scheduled a keep-open reminder; never cleared.
  bool willNotifyKeepCorvaneOpenThisTime() const { return willNotifyKeepCorvaneOpenThisTime_; }
  void setWillNotifyKeepCorvaneOpenThisTime(bool value) { willNotifyKeepCorvaneOpenThisTime_ = value; }

  // Always NO.
  bool isWillCompleteAlarmed() const { return false; }
  // Called by the charging state machine at the end of each background-fetch window. It leaves
  // nothing behind: the alerts are armed when the application leaves the foreground.
  void setFetchChargingAlert() {}

  // --- The charging state machine ---------------------------------------------------------------
  void onChargingStateChange(BatteryCharging&, ChargingState, ChargingState) override {}
  // While the task is held: charging arms the notification that fits how the application left the
  // foreground; unplugging cancels it and, when this process reminded to keep open, lets the next
  // charge remind again.
  void onBatteryStateChange(BatteryCharging& machine, platform::BatteryState oldState, platform::BatteryState newState) override;
  void onBatteryLevelChange(BatteryCharging&, float, float) override {}

  BackgroundTaskManager(const BackgroundTaskManager&) = delete;
  BackgroundTaskManager& operator=(const BackgroundTaskManager&) = delete;

 private:
  BackgroundTaskManager() = default;

  static bool isChargingInStage();

  platform::BackgroundTaskIdentifier backgroundTask_ = platform::kInvalidBackgroundTask;
  bool isStateInactiveInBackground_ = false;
  bool isAlertedInBackground_ = false;
  bool willNotifyKeepCorvaneOpenThisTime_ = false;
};
