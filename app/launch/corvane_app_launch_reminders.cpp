// The reminders the delegate owns, the dispatch of local notifications by their "type", and the
// icon and memory badges.

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/launch/corvane_app_launch.h"
#include "battery/background/background_remind_mgr.h"
#include "common/foundation/cvn_sys_info.h"
#include "common/foundation/date_extensions.h"
#include "common/helpers/common.h"
#include "messages/center/messages_manage.h"
#include "plans/scheduler/cvn_charge_plan.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/time_zone.h"
#include "platform/foundation/user_defaults.h"
#include "tools/memory/mem_booster.h"

namespace {

// Schedules, cancels and answers local notifications, with the "type" string in userInfo as their
// identity: reminder writes it, removeRemindersOfType finds by it and didReceiveLocalNotification
// chooses a handler by it. The reset methods remove the scheduled reminders of a type before
// adding new ones, so repeated calls do not pile up duplicates. The month and ten-day reminders
// are moved to 20:00 of their day, while the storage reminders keep their exact time. The icon
// badge follows the message count, and the memory badge follows the share of memory in use.
constexpr double kMonthReminderDelay = 2592000;
constexpr double kTenDaysReminderDelay = 864000;
// In seconds, 3 days and 15 seconds (259200 + 15); the second delay is 7 days and 15 seconds
// (604800 + 15). They lie exactly 4 days apart.
constexpr double kFirstStorageReminderDelay = 259215;
constexpr double kSecondStorageReminderDelay = 604815;
constexpr const char* kReminderSound = "sound1.caf";
constexpr const char* kKeepOpenTimeKey = "notify.keepopenwhencharging.time";

std::string notificationType(const platform::LocalNotification& notification) {
  return platform::valueFor(notification.userInfo, "type").stringValue();
}

void removeRemindersOfType(const std::string& type, const char* forgetKey = nullptr) {
  platform::Application& application = platform::Application::shared();
  for (const platform::LocalNotification& scheduled : application.scheduledLocalNotifications()) {
    if (notificationType(scheduled) != type) continue;
    application.cancelLocalNotification(scheduled);
    // The stored key goes only when a notification of this type was found; if none is scheduled,
    // the key stays.
    if (forgetKey != nullptr) platform::UserDefaults::standard().removeObjectForKey(forgetKey);
  }
}

// The calendar day of the date at 20:00, in the current locale and default zone.
std::optional<platform::Date> eveningOfDay(platform::Date date) {
  platform::DateFormatter day("yyyy-MM-dd");
  day.setLocale(platform::Locale::current());
  // Formatting to the day drops the time: 2024-03-05 21:30 becomes "2024-03-05", then 20:00 on
  // that day, which is earlier than the input. Both formatters share a locale so that the second
  // can read the first one's digits. A failure in either step gives no date, and the callers then
  // schedule nothing.
  std::string text = day.stringFromDate(date);
  if (text.empty()) return std::nullopt;
  platform::DateFormatter evening("yyyy-MM-dd HH:mm");
  evening.setLocale(platform::Locale::current());
  return evening.dateFromString(text + " 20:00");
}

platform::LocalNotification reminder(const std::string& type, const char* bodyKey, platform::Date fireDate) {
  platform::LocalNotification notification;
  notification.fireDate = fireDate;
  notification.timeZone = platform::TimeZone::local().name();
  // The text is looked up at scheduling time, so a reminder already waiting keeps its wording if
  // the language changes.
  notification.alertBody = platform::localizedString(bodyKey);
  notification.soundName = kReminderSound;
  notification.userInfo = {{"type", platform::Value(type)}};
  notification.applicationIconBadgeNumber = 1;
  return notification;
}

platform::Date now() { return platform::Date::fromSince1970(platform::nowSince1970()); }

}  // namespace

void CorvaneAppLaunch::resetLocalNotification_MonthFullCharging() {
  // Removal comes before the early returns, so a missing base date also leaves no old month
  // reminder behind.
  removeRemindersOfType(kMonthFullChargingType);
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  std::optional<platform::Date> base = defaults.dateForKey("TopTipView.CheckFullChargeDate");
  if (!base) return;
  std::optional<platform::Date> lastLaunch = defaults.dateForKey("TopTipView.CheckLastLaunchDate");
  // The later of the two dates counts. A full charge on 1 March and a last launch on 10 March at
  // noon give 9 April, 30 days after the launch, at 20:00.
  if (lastLaunch && *lastLaunch > *base) base = lastLaunch;
  std::optional<platform::Date> fireDate =
      eveningOfDay(platform::Date{base->sinceReferenceDate + kMonthReminderDelay});
  if (!fireDate) return;
  removeRemindersOfType(kMonthFullChargingType);
  platform::Application::shared().scheduleLocalNotification(reminder(kMonthFullChargingType, "alert_charing", *fireDate));
}

void CorvaneAppLaunch::resetLocalNotification_KeepOpenWhileCharging10Days(bool schedule) {
  removeRemindersOfType(kKeepOpen10DaysType);
  // With false the call is a plain cancel, which is how
  // cancelLocalNotification_KeepOpenWhileCharging10Days uses it. With true, a call on 3 May at
  // 09:00 sets 13 May at 20:00.
  if (!schedule) return;
  std::optional<platform::Date> fireDate = eveningOfDay(platform::Date{now().sinceReferenceDate + kTenDaysReminderDelay});
  if (!fireDate) return;
  platform::Application::shared().scheduleLocalNotification(
      reminder(kKeepOpen10DaysType, "alert_keep_open_when_charging_10days", *fireDate));
}

void CorvaneAppLaunch::cancelLocalNotification_KeepOpenWhileCharging10Days() {
  resetLocalNotification_KeepOpenWhileCharging10Days(false);
}

void CorvaneAppLaunch::resetLocalNotification_NeedStorageClean(bool schedule) {
  // Unlike the ten-day reset, false here leaves the scheduled reminders in place, since the return
  // comes before the clearing.
  if (!schedule) return;
  // The maker's cleaning application does this job better where it is installed.
  if (platform::Application::shared().canOpenURL("vantrel-sweepora://")) return;
  clearLocalNotification_needStorageClean();
  platform::Date first{now().sinceReferenceDate + kFirstStorageReminderDelay};
  platform::Date second{now().sinceReferenceDate + kSecondStorageReminderDelay};
  int hour = NSDate_Additions::getHourNumber(first);
  // Hours 9 to 22 pass, both included. A call at 22:59:50 puts the first reminder at 23:00:05, so
  // neither is scheduled, and the old ones are already cleared. Only the first is tested; the
  // second comes 4 whole days later, at the same hour unless the clock is shifted.
  if (hour < 9 || hour > 22) return;
  scheduleStorageCleanAt(first);
  scheduleStorageCleanAt(second);
}

void CorvaneAppLaunch::scheduleStorageCleanAt(platform::Date fireDate) {
  platform::LocalNotification notification = reminder(kNeedStorageCleanType, "alert_need_storage_clean", fireDate);
  // A repeating notification stays scheduled after it fires, so it returns until
  // clearLocalNotification_needStorageClean removes it.
  notification.repeatInterval = platform::RepeatInterval::Weekday;
  platform::Application::shared().scheduleLocalNotification(notification);
}

void CorvaneAppLaunch::clearLocalNotification_needStorageClean() { removeRemindersOfType(kNeedStorageCleanType); }

void CorvaneAppLaunch::clearLocalNotification_KeepOpenWhileCharging() {
  // Also forgets the time that didReceiveLocalNotification stored when such a reminder arrived.
  removeRemindersOfType(kKeepOpenWhileChargingType, kKeepOpenTimeKey);
}

void CorvaneAppLaunch::resetLocalNotification_KeepOpenWhileCharging() { clearLocalNotification_KeepOpenWhileCharging(); }

void CorvaneAppLaunch::resetLocalNotificationBadgeNumber() {
  platform::Application& application = platform::Application::shared();
  std::optional<platform::LocalNotification> month;
  std::optional<platform::LocalNotification> tenDays;
  // The matches are only copied here and reissued after the loop, so the schedule does not change
  // while it is being walked. If a type occurs more than once, the last one found is kept.
  for (const platform::LocalNotification& scheduled : application.scheduledLocalNotifications()) {
    std::string type = notificationType(scheduled);
    if (type == kMonthFullChargingType) month = scheduled;
    if (type == kKeepOpen10DaysType) tenDays = scheduled;
  }
  // Pointers are used because a list of the optionals themselves would hold copies, and the new
  // badge number would be lost.
  for (std::optional<platform::LocalNotification>* kept : {&month, &tenDays}) {
    if (!*kept) continue;
    // Cancelled before the badge number is edited, while the copy still matches the scheduled
    // notification.
    application.cancelLocalNotification(**kept);
    (*kept)->applicationIconBadgeNumber = 1;
  }
  if (month) application.scheduleLocalNotification(*month);
  if (tenDays) application.scheduleLocalNotification(*tenDays);
}

void CorvaneAppLaunch::isShowStorageClean(const platform::LocalNotification& notification) {
  if (notificationType(notification) == kNeedStorageCleanType && common::isIos5Later()) switchTo("storage");
}

void CorvaneAppLaunch::didReceiveLocalNotification(platform::Application& application,
                                                     const platform::LocalNotification& notification) {
  std::string type = notificationType(notification);
  // In an active application only the alarm clock and background reminder types are passed on,
  // with false as the flag. The storage page is not opened and the other types are ignored.
  // Outside the active state the same two handlers receive true.
  if (application.applicationState() == platform::ApplicationState::Active) {
    if (type == kAlarmClockType) CvnChargePlan::sharedInstance().applicationDidReceiveLocalNotification(notification, false);
    if (type == kBackgroundRemindAlertType) backgroundRemindMgr::applicationDidReceiveLocalNotification(notification, false);
    return;
  }
  isShowStorageClean(notification);
  if (type.empty()) return;
  if (type == kKeepOpenWhileChargingType) {
    // Records the moment of handling, not the notification's fire date.
    platform::UserDefaults::standard().setObject(platform::Value(now()), kKeepOpenTimeKey);
  } else if (type == kAlarmClockType) {
    CvnChargePlan::sharedInstance().applicationDidReceiveLocalNotification(notification, true);
  } else if (type == kKeepOpen10DaysType || type == kMonthFullChargingType) {
    // The type string doubles as the name of the posted notification, so listeners register under
    // the type constants. The background task alert below works the same way but also passes
    // userInfo on.
    platform::NotificationCenter::defaultCenter().post(type);
  } else if (type == kBackgroundTaskAlertType) {
    platform::NotificationCenter::defaultCenter().post(type, nullptr, notification.userInfo);
  } else if (type == kBackgroundRemindAlertType) {
    backgroundRemindMgr::applicationDidReceiveLocalNotification(notification, true);
  }
}

void CorvaneAppLaunch::updateIconBadgeFromMessages() {
  if (MessagesManage::sharedSingleton().newMessageCount() != 0) {
    // The badge only marks that something is new: five new messages still show 1.
    UIApplication_MyExtension::setIconBadgeNumber(1);
  } else {
    UIApplication_MyExtension::clearIconBadgeNumber();
  }
}

void CorvaneAppLaunch::judgeMemoryBadgeShowOrHide() {
  MemoryAmounts amounts = MemBooster::sharedInstance().getUsedMem();
  // Negative amounts count as 0, and a total of 0 gives a ratio of 0, which hides the badge
  // instead of dividing by zero.
  double used = static_cast<double>(std::max<std::int64_t>(amounts.used, 0));
  double total = used + static_cast<double>(std::max<std::int64_t>(amounts.free, 0));
  auto ratio = total > 0 ? static_cast<float>(used / total) : 0.0f;
  // Exactly 0.8 still hides the badge. With 7 parts used and 1 free the ratio is 0.875, and the
  // cast cuts 87.5 down, so "87" is posted as a string.
  if (ratio > 0.8f) {
    platform::NotificationCenter::defaultCenter().post(
        "memory_showBadge", nullptr, {{"percentage", platform::Value(std::to_string(static_cast<int>(ratio * 100)))}});
  } else {
    platform::NotificationCenter::defaultCenter().post("memory_hideBadge");
  }
}
