#pragma once
// The background reminders: while the application lies in the background, a local notification now
// and then reminds the person to charge (at most weekly), to do a full charge (at most monthly, in
// the evening, at a low level) or to free memory (at most weekly, when the cleaning app is not
// installed); a fourth reminder, to close a power-hungry app, exists for callers that want it.
//
// Gates every reminder passes: a day in the background since the application last entered it; one
// reminder of any kind a day; from the second reminder on, only between 7:00 and 21:59 local time.
// Only one reminder is pending at a time: scheduling one cancels the one before. Tapping one opens
// the charging page ("charge") or the cleaning page ("clear") when the tab bar can show it.
//
// The application delegate calls onInbackgroundTime as the application enters the background,
// remind and then saveConfig in a background fetch, and applicationDidReceiveLocalNotification
// when a reminder is opened. The dates of the reminders live in the user defaults under "br.k.cfg";
// the class keeps a cached copy until saveConfig writes it back.
//
// `remindCharging` and `remindClear` answer NO when a gate closed before the level or the memory was
// looked at, and YES once past them, whether a reminder was scheduled or not.
//
// Class operations only; the state is process-wide and dropped by the test reset. Main thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"
#include "platform/ui/local_notification.h"

class backgroundRemindAlertMgr;

// The reminders read the installed apps' drain rank through battery/ports/app_rank_port.h and show
// a reminder's page through the tab bar (shell/tabs/app_tab_bar.h).
class backgroundRemindMgr {
 public:
  static constexpr const char* kConfigKey = "br.k.cfg";
  static constexpr const char* kLastRemindKey = "br.k.l.t";
  static constexpr const char* kLastChargingKey = "br.k.l.t.c";
  static constexpr const char* kLastClearKey = "br.k.l.t.Clear";
  static constexpr const char* kLastRankAppKey = "br.k.l.t.RankApp";
  static constexpr const char* kNotificationType = "notify.backgroundRemindAlertMgr.playSoundAndShowAlert";
  static constexpr const char* kUserInfoKey = "notify.backgroundRemindAlertMgr.playSoundAndShowAlert.userInfo";
  static constexpr const char* kUserInfoTypeKey = "notify.backgroundRemindAlertMgr.playSoundAndShowAlert.userInfo.type";
  static constexpr const char* kUserInfoIdKey = "notify.backgroundRemindAlertMgr.playSoundAndShowAlert.userInfo.id";
  static constexpr const char* kCleaningAppURL = "vantrel-sweepora://";

  // The kind a reminder carries in its notification.
  enum Kind : int { kKindFullCharging = 1, kKindCharging = 2, kKindClear = 3, kKindAppRank = 4 };

  // The application entered the background now.
  static void onInbackgroundTime();

  // The cached record of reminder dates; read from the user defaults on first use.
  static platform::Value& backgroundRemindMgrConfig();
  // Writes the record back, synchronises the user defaults and drops the cache.
  static void saveConfig();

  static void setLastRemindDate(std::optional<platform::Date> date);
  static std::optional<platform::Date> lastRemindDate();
  static void setLastRemindChargingDate(std::optional<platform::Date> date);
  static std::optional<platform::Date> lastRemindChargingDate();
  static void setLastRemindClearDate(std::optional<platform::Date> date);
  static std::optional<platform::Date> lastRemindClearDate();
  static void setLastRemindHighRankAppDate(std::optional<platform::Date> date);
  static std::optional<platform::Date> lastRemindHighRankAppDateWithType();

  // YES when the kind's last date is missing or at least a week old.
  static bool isCanRemindChargingThisTime();
  static bool isCanRemindClearThisTime();
  static bool isCanRemindAppRankThisTime();
  static bool isDateOverOneWeek(std::optional<platform::Date> date);
  // The day-in-the-background, once-a-day and hour-window gates; the window [firstHour, endHour)
  // does not apply to the very first reminder.
  static bool isCanRemindThisTimeFrom(int firstHour, int endHour);
  // Not charging and the level within 0.2..0.4.
  static bool isRemindInBatteryLevel();
  // No full-cycle charge in the history, or the newest began at least 30 days ago.
  static bool needFullChargeTip();
  static int getHourFromRemainTime(double seconds);
  static int getMinuteFromRemainTime(double seconds);

  // Loads the texts, then tries the charging and the memory reminder, in that order.
  static void remind();
  static bool remindCharging(const backgroundRemindAlertMgr& alerts);
  static bool remindClear(const backgroundRemindAlertMgr& alerts);
  static bool remindRankAppClear(const backgroundRemindAlertMgr& alerts);

  // Cancels the pending reminder, then schedules one `delaySecond` from now. An empty sound is
  // silent, an empty text leaves no body, a nil userinfo leaves the kind dictionary out.
  static void playSoundAndShowAlert(const std::string& sound, const std::string& text, double delaySecond,
                                    const platform::Value& userinfo);
  static void cancelPlaySoundAndShowAlert();

  // A reminder was opened: counts it and shows its page when the tab bar can.
  static void applicationDidReceiveLocalNotification(const platform::LocalNotification& notification,
                                                     bool background);
};
