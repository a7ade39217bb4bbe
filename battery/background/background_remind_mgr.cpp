/*
 * Decides whether a reminder is due, schedules it as a local notification and reacts when one is
 * opened. A remind method checks its gates, draws a text, schedules it one second ahead and stamps
 * two dates, the common one and its kind's own, which close the gates for later calls. These dates
 * sit in one process-wide record, loaded on first use. They reach the user defaults only through
 * saveConfig, so a pass that may have stamped something has to be followed by it.
 */
#include "battery/background/background_remind_mgr.h"

#include <cmath>

#include "battery/background/background_remind_alert_mgr.h"
#include "battery/core/battery.h"
#include "battery/core/battery_charging.h"
#include "battery/core/charging_history.h"
#include "battery/ports/app_rank_port.h"
#include "common/foundation/cvn_sys_info.h"
#include "common/foundation/date_extensions.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/device/device.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/debug_check.h"
#include "platform/foundation/format.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/time_zone.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/application.h"
#include "shell/context/cvn_app.h"
#include "shell/tabs/app_tab_bar.h"

namespace {

constexpr double kRemindDaySeconds = 86400;
constexpr double kRemindWeekSeconds = 604800;
// 30 days of 86400 seconds: a full-cycle charge 40 days old makes the tip due, one 10 days old
// does not.
constexpr double kFullChargeTipSeconds = 2592000;
constexpr double kReminderDelay = 1;
constexpr int kWindowFirstHour = 7;
constexpr int kWindowEndHour = 22;
constexpr int kRankAppWindowFirstHour = 8;
constexpr int kRankAppDrainLevel = 3;
constexpr float kFullChargeTipLevel = 0.2f;
constexpr float kChargingTipLevel = 0.5f;
constexpr float kUsedMemoryRateToClear = 0.8f;
// The product's own names, never suggested as the app to close.
constexpr const char* kOwnAppNames[] = {"Corvane", "Ellowen"};

struct RemindProcessState {
  // Held in memory only. Until the first onInbackgroundTime of a process it is 0, and the time
  // since then is far more than a day, so the background gate is open.
  double backgroundStamp = 0;
  // Empty means not loaded yet, which differs from a loaded record without dates.
  std::optional<platform::Value> record;
};

RemindProcessState& remindState() {
  return platform::Singleton<RemindProcessState>::get("battery.backgroundRemindMgr");
}

double now() { return platform::nowSince1970(); }
int currentHour() { return NSDate_Additions::getHourNumber(platform::Date::fromSince1970(now())); }

// A missing key and a value of another type both read as no date, which the gates take as never
// reminded.
std::optional<platform::Date> recordDate(const char* key) {
  platform::Value date = backgroundRemindMgr::backgroundRemindMgrConfig()[key];
  if (!date.isDate()) return std::nullopt;
  return date.date();
}

// Changes the cached record alone. A nullopt is stored as nil, which recordDate reads back as no
// date.
void setRecordDate(const char* key, std::optional<platform::Date> date) {
  backgroundRemindMgr::backgroundRemindMgrConfig().set(key, date ? platform::Value(*date) : platform::Value());
}

// The analytics event, the tracker's event and the statistics record of one moment of a reminder.
struct ReminderMoment {
  const char* event;
  const char* action;
  // Takes the text's id, so text 101 gives "提示充电101" when shown and "跳到充电101" when opened.
  const char* labelFormat;
};
constexpr ReminderMoment kShowCharging = {"backgroundRemind.showCharging", "后台提醒", "提示充电%d"};
constexpr ReminderMoment kShowClear = {"backgroundRemind.showClear", "后台提醒", "提示加速%d"};
constexpr ReminderMoment kJumpCharge = {"backgroundRemind.JumpCharge", "后台唤醒", "跳到充电%d"};
constexpr ReminderMoment kJumpClear = {"backgroundRemind.JumpClear", "后台唤醒", "跳到加速%d"};

void recordMoment(const ReminderMoment& moment, std::int64_t textId) {
  CvnApp::currentApp().logEvent(moment.event);
  kGATracker::sharedTracker().trackEvent("Operation", moment.action,
                                         platform::format(moment.labelFormat, {platform::Value(textId)}), 1);
  // The statistics object may be absent; the two events above go out regardless.
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5(moment.event);
}

// Packs the kind and the text's id into the notification, because
// applicationDidReceiveLocalNotification chooses the page and the label from these two values
// alone.
void scheduleReminder(const platform::Value& text, int kind, std::int64_t textId) {
  platform::Dictionary userinfo{{backgroundRemindMgr::kUserInfoTypeKey, platform::Value(kind)},
                                {backgroundRemindMgr::kUserInfoIdKey, platform::Value(textId)}};
  backgroundRemindMgr::playSoundAndShowAlert({}, text.text(), kReminderDelay, platform::Value(std::move(userinfo)));
}

void jumpTo(std::string_view page) {
  if (AppTabBar::canJumpTo(page)) AppTabBar::jumpTo(page);
}

// The English name of the first running app that is not the product itself; empty when none.
std::string nameOfAppToClose() {
  platform::Value apps = appRankPort().get()->runningAppsAboveLevel(kRankAppDrainLevel);
  // A result that is no array counts as an empty list. The conditional yields a temporary array,
  // which the loop keeps alive until it ends.
  for (const platform::Value& app : apps.asArray() ? *apps.asArray() : platform::Array{}) {
    const platform::Value name = app["en"];
    if (!app.isDictionary() || !name.isText()) continue;
    // Names are compared exactly, and the first that differs from both own names wins, in the
    // order the port lists them.
    if (name.text() != kOwnAppNames[0] && name.text() != kOwnAppNames[1]) return name.text();
  }
  return {};
}

}  // namespace

// Each entry restarts the wait of a day, so going to the background more often than daily keeps
// the reminders off.
void backgroundRemindMgr::onInbackgroundTime() { remindState().backgroundStamp = now(); }

// The reference points into the cached optional and dangles once saveConfig has reset it. Fetch it
// anew for each access, as recordDate and setRecordDate do.
platform::Value& backgroundRemindMgr::backgroundRemindMgrConfig() {
  std::optional<platform::Value>& record = remindState().record;
  if (!record) {
    platform::Value stored = platform::UserDefaults::standard().dictionaryForKey(kConfigKey);
    record = stored.isDictionary() ? stored : platform::Value(platform::Dictionary{});
  }
  return *record;
}

// The reset has to come last, because the write needs the cached record. Without a cached record
// the call loads the stored one first and writes that back.
void backgroundRemindMgr::saveConfig() {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setObject(backgroundRemindMgrConfig(), kConfigKey);
  defaults.synchronize();
  remindState().record.reset();
}

void backgroundRemindMgr::setLastRemindDate(std::optional<platform::Date> date) { setRecordDate(kLastRemindKey, date); }
std::optional<platform::Date> backgroundRemindMgr::lastRemindDate() { return recordDate(kLastRemindKey); }
void backgroundRemindMgr::setLastRemindChargingDate(std::optional<platform::Date> date) {
  setRecordDate(kLastChargingKey, date);
}
std::optional<platform::Date> backgroundRemindMgr::lastRemindChargingDate() { return recordDate(kLastChargingKey); }
void backgroundRemindMgr::setLastRemindClearDate(std::optional<platform::Date> date) {
  setRecordDate(kLastClearKey, date);
}
std::optional<platform::Date> backgroundRemindMgr::lastRemindClearDate() { return recordDate(kLastClearKey); }
void backgroundRemindMgr::setLastRemindHighRankAppDate(std::optional<platform::Date> date) {
  setRecordDate(kLastRankAppKey, date);
}
std::optional<platform::Date> backgroundRemindMgr::lastRemindHighRankAppDateWithType() {
  return recordDate(kLastRankAppKey);
}

// The bound is inclusive: an age of 604800 seconds passes, 604799 does not. A date in the future,
// as after the clock was set back, has a negative age and keeps the gate closed.
bool backgroundRemindMgr::isDateOverOneWeek(std::optional<platform::Date> date) {
  return !date || now() - date->since1970() >= kRemindWeekSeconds;
}
bool backgroundRemindMgr::isCanRemindChargingThisTime() { return isDateOverOneWeek(lastRemindChargingDate()); }
bool backgroundRemindMgr::isCanRemindClearThisTime() { return isDateOverOneWeek(lastRemindClearDate()); }
bool backgroundRemindMgr::isCanRemindAppRankThisTime() {
  return isDateOverOneWeek(lastRemindHighRankAppDateWithType());
}

bool backgroundRemindMgr::isCanRemindThisTimeFrom(int firstHour, int endHour) {
  if (now() - remindState().backgroundStamp < kRemindDaySeconds) return false;
  std::optional<platform::Date> last = lastRemindDate();
  if (!last) return true;
  if (now() - last->since1970() < kRemindDaySeconds) return false;
  // Whole hours are compared: with 7 and 22, 6:59 is hour 6 and fails while 21:59 is hour 21 and
  // passes. firstHour must be below endHour; a window across midnight, such as 22 to 7, would
  // match no hour.
  const int hour = currentHour();
  return firstHour <= hour && hour < endHour;
}

bool backgroundRemindMgr::isRemindInBatteryLevel() {
  const ChargingState state = BatteryCharging::sharedInstance().State();
  const float level = Battery::sharedInstance().getLevel();
  // An undetermined state passes like a battery that is not charging; any other state closes the
  // gate. Both level bounds are included.
  return (state == ChargingState::Undetermined || state == ChargingState::NotCharging) &&
         level >= 0.2f && level <= 0.4f;
}

bool backgroundRemindMgr::needFullChargeTip() {
  std::optional<platform::Date> last = ChargingHistory::sharedInstance().getLastFullCycleChargingDate();
  return !last || now() - last->since1970() >= kFullChargeTipSeconds;
}

// Cuts the fraction before dividing, so 7379.9 becomes 7379 and gives 2. The value must fit an
// int.
int backgroundRemindMgr::getHourFromRemainTime(double seconds) { return static_cast<int>(seconds) / 3600; }

int backgroundRemindMgr::getMinuteFromRemainTime(double seconds) {
  const int whole = static_cast<int>(seconds);
  // Whole minutes less those of the whole hours: 7379 seconds are 122 minutes, less 60 * 2, which
  // leaves 2.
  return whole / 60 - 60 * (whole / 3600);
}

void backgroundRemindMgr::remind() {
  backgroundRemindAlertMgr alerts;
  // The result can be ignored: without the file both calls below find no text and return without
  // scheduling or stamping.
  alerts.loadConfig();
  // The order sets the priority. A charging reminder stamps the common date, so remindClear then
  // finds the once-a-day gate closed.
  remindCharging(alerts);
  remindClear(alerts);
}

bool backgroundRemindMgr::remindCharging(const backgroundRemindAlertMgr& alerts) {
  // Asks the device itself, and any state but unplugged closes the gate, an unknown one included.
  if (platform::Device::current().batteryState() != platform::BatteryState::Unplugged ||
      !isCanRemindThisTimeFrom(kWindowFirstHour, kWindowEndHour) || !isCanRemindChargingThisTime()) {
    return false;
  }
  const float level = Battery::sharedInstance().getLevel();
  // Cut, not rounded: a level of 0.155 is shown as 15.
  const int percent = static_cast<int>(level * 100);
  std::int64_t textId = 0;
  platform::Value text;
  int kind = kKindFullCharging;
  const int hour = currentHour();
  // Hours 20 and 21 cover 20:00 to 21:59. The history is asked last, so it is read only when level
  // and hour already fit. A level equal to kFullChargeTipLevel is not below it and goes on to the
  // charging text.
  if (level < kFullChargeTipLevel && (hour == 20 || hour == 21) && needFullChargeTip()) {
    text = alerts.findFullChargingAlert(&textId);
  }
  // Also the fallback when a full charge was due but its kind gave no usable text. The kind must
  // change along with the text, as the notification carries both.
  if (!text && level < kChargingTipLevel) {
    text = alerts.findChargingAlert(&textId);
    kind = kKindCharging;
  }
  // Without a text no date is stamped, so the next pass may try again at once.
  if (text) {
    recordMoment(kShowCharging, textId);
    scheduleReminder(platform::Value(platform::format(text.text(), {platform::Value(percent)})), kind, textId);
    const platform::Date date = platform::Date::fromSince1970(now());
    setLastRemindDate(date);
    setLastRemindChargingDate(date);
  }
  return true;
}

bool backgroundRemindMgr::remindClear(const backgroundRemindAlertMgr& alerts) {
  if (!isCanRemindThisTimeFrom(kWindowFirstHour, kWindowEndHour) || !isCanRemindClearThisTime()) return false;
  if (platform::Application::shared().canOpenURL(kCleaningAppURL)) return false;
  // The bound itself does not remind; usage has to exceed 0.8.
  if (CvnSysInfo::getUsedMemoryRate() <= kUsedMemoryRateToClear) return true;
  std::int64_t textId = 0;
  platform::Value text = alerts.findClearAlert(&textId);
  if (!text) return true;
  recordMoment(kShowClear, textId);
  // The text goes out as it is, unlike those of the other kinds, which are formats filled with a
  // percentage or an app name.
  scheduleReminder(text, kKindClear, textId);
  const platform::Date date = platform::Date::fromSince1970(now());
  setLastRemindDate(date);
  setLastRemindClearDate(date);
  return true;
}

// Unlike the other two, this answers true only when a reminder was scheduled.
bool backgroundRemindMgr::remindRankAppClear(const backgroundRemindAlertMgr& alerts) {
  if (!isRemindInBatteryLevel() || !isCanRemindThisTimeFrom(kRankAppWindowFirstHour, kWindowEndHour)) return false;
  // At least two power-consuming apps are needed.
  if (appRankPort().get()->powerConsumpAppCount() <= 1) return false;
  if (!isCanRemindAppRankThisTime()) return false;
  std::int64_t textId = 0;
  platform::Value text = alerts.findAppRankClearAlert(&textId);
  const std::string name = nameOfAppToClose();
  // Both parts are needed for the sentence; if either is missing, nothing is scheduled and no date
  // is stamped.
  if (name.empty() || !text) return false;
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsing("backgroundRemind.showAppRank");
  scheduleReminder(platform::Value(platform::format(text.text(), {platform::Value(name)})), kKindAppRank, textId);
  const platform::Date date = platform::Date::fromSince1970(now());
  setLastRemindDate(date);
  setLastRemindHighRankAppDate(date);
  return true;
}

void backgroundRemindMgr::playSoundAndShowAlert(const std::string& sound, const std::string& text, double delaySecond,
                                                const platform::Value& userinfo) {
  BC_DCHECK_MAIN_THREAD();
  // Has to run before scheduling: the new notification carries the same type and would otherwise
  // be cancelled along with the old one.
  cancelPlaySoundAndShowAlert();
  platform::LocalNotification notification;
  notification.fireDate = platform::Date::fromSince1970(now() + delaySecond);
  notification.timeZone = platform::TimeZone::local().name();
  notification.soundName = sound;
  notification.alertBody = text;
  notification.userInfo["type"] = platform::Value(kNotificationType);
  // Without this entry, opening the notification is neither counted nor leads to a page.
  if (userinfo.isDictionary()) notification.userInfo[kUserInfoKey] = userinfo;
  platform::Application::shared().scheduleLocalNotification(std::move(notification));
  BatteryCharging::writeLocalLog(
      platform::format("brm设定提醒  标题：%@ 触发时机：%f\n", {platform::Value(text), platform::Value(delaySecond)}),
      "ZuntsetAlertLog.txt");
}

void backgroundRemindMgr::cancelPlaySoundAndShowAlert() {
  platform::Application& application = platform::Application::shared();
  for (const platform::LocalNotification& notification : application.scheduledLocalNotifications()) {
    auto type = notification.userInfo.find("type");
    // The type marks the reminders made here; other pending notifications stay.
    if (type != notification.userInfo.end() && type->second == platform::Value(kNotificationType)) {
      application.cancelLocalNotification(notification);
    }
  }
}

void backgroundRemindMgr::applicationDidReceiveLocalNotification(const platform::LocalNotification& notification,
                                                                 bool /*background*/) {
  auto payload = notification.userInfo.find(kUserInfoKey);
  if (payload == notification.userInfo.end()) return;
  const platform::Value textId = payload->second[kUserInfoIdKey];
  const platform::Value kind = payload->second[kUserInfoTypeKey];
  // A kind or an id stored as text is dropped here, before anything is counted.
  if (!textId.isNumber() || !kind.isNumber()) return;
  switch (kind.integerValue()) {
    case kKindFullCharging:
    case kKindCharging:
      // Counted before the jump, so the event is recorded even when the tab bar cannot show the
      // page.
      recordMoment(kJumpCharge, textId.integerValue());
      jumpTo("charge");
      break;
    case kKindClear:
    case kKindAppRank:
      recordMoment(kJumpClear, textId.integerValue());
      jumpTo("clear");
      break;
    default:
      break;
  }
}
