/*
 * Holds the identifier of one background task and schedules local notifications while the phone
 * charges. Each notification goes through playSoundAndShowAlert, which tags it with a type so that
 * later cancelling and querying can recognise it. The task identifier also gates battery events:
 * onBatteryStateChange acts only while it is valid, so endBackgroundTask stops the reaction to
 * plugging and unplugging too. The date of the last keep-open reminder lives in the user defaults,
 * while the flag that one was scheduled lives in the instance; an unplug reads the flag to decide
 * whether to erase the date.
 */
#include "battery/background/background_task_manager.h"

#include <cmath>
#include <memory>
#include <vector>

#include "battery/core/battery_charging.h"
#include "common/helpers/common.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/debug_check.h"
#include "platform/foundation/format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/time_zone.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/application.h"
#include "shell/settings/c_app_setting.h"

namespace {

constexpr const char* kTaskManagerResetName = "battery.BackgroundTaskManager";
constexpr const char* kAlertTagNOAction = "setBackgroundAlertTagNO";

bool isOwnNotification(const platform::LocalNotification& notification) {
  // The key is tested first, so `at` is reached only for a notification that carries a type.
  return notification.userInfo.contains("type") &&
         notification.userInfo.at("type") == platform::Value(BackgroundTaskManager::kNotificationType);
}

}  // namespace

BackgroundTaskManager& BackgroundTaskManager::sharedSingleton() {
  return platform::Singleton<BackgroundTaskManager>::get(kTaskManagerResetName,
                                                         [] { return new BackgroundTaskManager(); });
}

void BackgroundTaskManager::applicationDidEnterBackground(platform::Application& application) {
  BC_DCHECK_MAIN_THREAD();
  // A second entry while a task is held must not begin another: the member stores one identifier,
  // and overwriting it would leave the first task without anyone to end it.
  if (backgroundTask_ != platform::kInvalidBackgroundTask) return;
  // The handler finds the manager again when it runs: the task may outlive this instance.
  backgroundTask_ = application.beginBackgroundTask([] {
    if (auto manager = platform::Singleton<BackgroundTaskManager>::existing()) {
      manager->onApplicationDidEnterBackgroundTimeOut(platform::Application::shared());
    }
  });
}

void BackgroundTaskManager::onApplicationDidEnterBackgroundTimeOut(platform::Application& application) {
  if (backgroundTask_ == platform::kInvalidBackgroundTask) return;
  auto delegate = std::dynamic_pointer_cast<ApplicationBackgroundTaskDelegate>(application.delegate());
  // The delegate runs before the task ends, so its deferred work still happens under the task.
  if (delegate) delegate->applicationWillEndBackgroundTask(application);
  endBackgroundTask(application);
}

void BackgroundTaskManager::endBackgroundTask(platform::Application& application) {
  if (backgroundTask_ == platform::kInvalidBackgroundTask) return;
  application.endBackgroundTask(backgroundTask_);
  // Resetting the identifier makes a repeated end harmless and lets the next entry into the
  // background begin a new task.
  backgroundTask_ = platform::kInvalidBackgroundTask;
}

bool BackgroundTaskManager::isInBackgroundTaskModule() const {
  return backgroundTask_ != platform::kInvalidBackgroundTask;
}

void BackgroundTaskManager::applicationDidBecomeActive(platform::Application&) {
  // Posting through the run loop lets the caller's handler return before observers hear the
  // notification.
  platform::RunLoop::main().post(
      [] { platform::NotificationCenter::defaultCenter().post(kDidBecomeActiveNotification); });
}

void BackgroundTaskManager::playSoundAndShowAlert(const std::string& sound, const std::string& text,
                                                  double delaySecond, const platform::Value& userinfo) {
  BC_DCHECK_MAIN_THREAD();
  // Cancelling first keeps one pending notification: a charge-complete alert scheduled after a
  // keep-open reminder replaces it.
  cancelPlaySoundAndShowAlert();
  platform::LocalNotification notification;
  notification.fireDate = platform::Date::fromSince1970(platform::nowSince1970() + delaySecond);
  notification.timeZone = platform::TimeZone::local().name();
  notification.soundName = sound;
  notification.alertBody = text;
  notification.userInfo["type"] = platform::Value(kNotificationType);
  // A notification without this key is still cancelled by its type, but
  // checkHaveBackgroundCompleteAlert does not count it.
  if (!userinfo.isNil()) notification.userInfo[kNotificationUserInfoKey] = userinfo;
  platform::Application::shared().scheduleLocalNotification(std::move(notification));
  BatteryCharging::writeLocalLog(platform::format("设定提醒  标题：%@ 触发时机：%f\n", {text, delaySecond}),
                                 "ZuntsetAlertLog.txt");
}

void BackgroundTaskManager::cancelPlaySoundAndShowAlert() {
  platform::Application& application = platform::Application::shared();
  for (const platform::LocalNotification& notification : application.scheduledLocalNotifications()) {
    if (isOwnNotification(notification)) application.cancelLocalNotification(notification);
  }
}

bool BackgroundTaskManager::checkHaveBackgroundCompleteAlert() const {
  for (const platform::LocalNotification& notification : platform::Application::shared().scheduledLocalNotifications()) {
    if (!isOwnNotification(notification)) continue;
    auto payload = notification.userInfo.find(kNotificationUserInfoKey);
    if (payload != notification.userInfo.end() && payload->second == platform::Value(kChargeWillFinish)) return true;
  }
  return false;
}

bool BackgroundTaskManager::isChargingInStage() {
  // Only these three machine states count as charging; a battery event that says Charging is not
  // enough by itself.
  ChargingState state = BatteryCharging::sharedInstance().State();
  return state == ChargingState::Fast || state == ChargingState::Continuous ||
         state == ChargingState::Trickle;
}

void BackgroundTaskManager::userPressedHomeButton() {
  if (!isChargingInStage()) return;
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  std::optional<platform::Date> last = defaults.dateForKey(kKeepOpenDateKey);
  const double now = platform::nowSince1970();
  // The limit itself is still too early: 259200 s after the last reminder returns, 259201 s goes
  // on. A stored date later than now gives a negative difference and returns as well.
  if (last && !(now - last->since1970() > kKeepOpenQuietSeconds)) return;
  // The date is saved when the reminder is scheduled, not when it fires, so a reminder cancelled
  // on return still uses up the quiet period.
  defaults.setObject(platform::Value(platform::Date::fromSince1970(now)), kKeepOpenDateKey);
  defaults.synchronize();
  willNotifyKeepCorvaneOpenThisTime_ = true;
  const double delay = common::isIos7Later() ? kKeepOpenDelay : kKeepOpenDelayBeforeSystem7;
  playSoundAndShowAlert({}, platform::localizedString("alarm_notification_prevent_background"), delay, {});
}

void BackgroundTaskManager::userLockedScreen() {
  if (!isChargingInStage()) return;
  BatteryCharging& machine = BatteryCharging::sharedInstance();
  // The fraction of the estimate is dropped before the margin is added: 3599.7 s left gives 3599 +
  // 600 = 4199 s.
  const double delay = std::trunc(machine.getTotalTimeLeft()) + kChargeCompleteMargin;
  const CAppSetting& setting = CAppSetting::sharedInstance();
  if (!setting.bAlertWhenChargeComplete()) return;
  // The night check receives the full delay, margin included, so the sound fits the time the alert
  // fires rather than the time the screen was locked.
  const bool night = setting.bAlarmInNight() && machine.bRetIsRemindWhenChargeCompleteInNight(delay);
  const std::string sound = night ? setting.strAlarmSoundFileInNight() : setting.strAlarmSoundFile();
  playSoundAndShowAlert(sound, platform::localizedString("notice_charging_completeWithBackground"), delay,
                        platform::Value(kChargeWillFinish));
}

void BackgroundTaskManager::setBackgroundAlertTagYESthenNO() {
  // Returning here keeps the first deadline: calls at 0 s and 5 s clear the flag at 8 s, not at 13
  // s.
  if (isAlertedInBackground_) return;
  isAlertedInBackground_ = true;
  platform::performAfterDelay(weak_from_this(), kAlertTagNOAction, {}, kAlertFlagSeconds,
                              [this] { setBackgroundAlertTagNO(); });
}

void BackgroundTaskManager::setBackgroundAlertTagNO() { isAlertedInBackground_ = false; }

void BackgroundTaskManager::onBatteryStateChange(BatteryCharging&, platform::BatteryState, platform::BatteryState newState) {
  if (!isInBackgroundTaskModule()) return;
  if (newState == platform::BatteryState::Charging) {
    // The lock case comes first and does not look at the application state; the home button case
    // also requires the application to be in the background.
    if (isStateInactiveInBackground_) {
      userLockedScreen();
    } else if (platform::Application::shared().applicationState() == platform::ApplicationState::Background) {
      userPressedHomeButton();
    }
  } else if (newState == platform::BatteryState::Unplugged) {
    cancelPlaySoundAndShowAlert();
    // The date is erased only if a reminder was scheduled by this instance; otherwise an unplug
    // leaves the quiet period of an earlier launch in force.
    if (willNotifyKeepCorvaneOpenThisTime_) {
      platform::UserDefaults& defaults = platform::UserDefaults::standard();
      defaults.removeObjectForKey(kKeepOpenDateKey);
      defaults.synchronize();
    }
  }
}
