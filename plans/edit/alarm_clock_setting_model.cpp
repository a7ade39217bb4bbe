#include "plans/edit/alarm_clock_setting_model.h"

#include <algorithm>
#include <set>

#include "common/foundation/date_extensions.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/format.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "plans/ring/alarm_clock_manager.h"
#include "shell/settings/c_app_setting.h"

using platform::Value;

namespace {

std::vector<std::string> alarmSettingRepeatParts(const std::string& text) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  while (!text.empty()) {
    const std::string::size_type end = text.find(';', start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

std::string alarmSettingNowText() {
  return NSDate_CvnExtension::toStringWithFormat(platform::Date::fromSince1970(platform::nowSince1970()), "HH:mm")
      .value_or("00:00");
}

}  // namespace

std::string AlarmClockSettingModel::timeText(int hour, int minute, bool twentyFourHour) {
  if (twentyFourHour) return platform::format("%02d:%02d", {Value(hour), Value(minute)});
  const bool afternoon = hour > 11;
  const int shown = afternoon ? hour - 12 : hour;
  return platform::format("%@ %02d:%02d", {Value(platform::localizedString(afternoon ? "time_Pm" : "time_Am")),
                                           Value(shown), Value(minute)});
}

std::string AlarmClockSettingModel::onAction_getAlarmClockTime() {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  std::optional<std::string> stored = defaults.stringForKey(kAlarmClockTimeKey);
  if (!stored) {
    stored = alarmSettingNowText();
    defaults.setObject(Value(*stored), kAlarmClockTimeKey);
  }
  if (CAppSetting::sharedInstance().bScreenAuto24HourDisplay()) return *stored;
  const std::string::size_type colon = stored->find(':');
  const int hour = static_cast<int>(platform::textIntegerValue(stored->substr(0, colon)));
  const int minute =
      colon == std::string::npos ? 0 : static_cast<int>(platform::textIntegerValue(stored->substr(colon + 1)));
  return timeText(hour, minute, false);
}

std::string AlarmClockSettingModel::onAction_getAlarmClockRepeat() {
  const std::string stored = platform::UserDefaults::standard().stringForKey(kAlarmClockRepeatKey).value_or("");
  if (stored.empty()) return platform::localizedString("screen_saver_alarm_clock_alarm_none");
  if (stored == "0;1;2;3;4") return platform::localizedString("screen_saver_alarm_clock_alarm_workday");
  if (stored == "0;1;2;3;4;5;6") return platform::localizedString("screen_saver_alarm_clock_alarm_everyDay");
  std::string text;
  for (const std::string& part : alarmSettingRepeatParts(stored)) {
    const std::int64_t day = platform::textIntegerValue(part);
    if (day < 0 || day > 6) continue;
    if (!text.empty()) text += ",";
    text += platform::localizedString("screen_saver_alarm_clock_alarm_day" + std::to_string(day));
  }
  return text;
}

std::string AlarmClockSettingModel::repeatTextForKeys(const std::vector<std::string>& keys) {
  std::set<std::int64_t> days;
  for (const std::string& key : keys) days.insert(platform::textIntegerValue(key));
  std::string text;
  for (std::int64_t day : days) text += std::to_string(day) + ";";
  if (!text.empty()) text.pop_back();
  return text;
}

void AlarmClockSettingModel::setAlarmEnabled(bool enabled) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setBool(enabled, kAlarmClockEnableKey);
  if (!defaults.synchronize()) defaults.setBool(enabled, kAlarmClockEnableKey);
  if (!defaults.stringForKey(kAlarmClockTimeKey)) defaults.setObject(Value(alarmSettingNowText()), kAlarmClockTimeKey);
  if (!defaults.stringForKey(kAlarmClockAudioKey)) {
    defaults.setObject(Value(AlarmClockManager::kDefaultAlarmSound), kAlarmClockAudioKey);
  }
  AlarmClockManager::sharedInstance().removeAndResetAlarmNotificationByNotice(false);
}
