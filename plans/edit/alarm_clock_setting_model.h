#pragma once
// What the old alarm clock's settings page does with the user defaults, apart from its views: the
// texts of its time and repeat rows, the repeat text it stores from the chosen days, and what
// switching the alarm on or off stores. Keys and day numbers (0 Monday .. 6 Sunday) are those of
// alarm_clock_manager.h.
//
// In the 12-hour form every afternoon hour loses 12, the first one too: 12:05 reads as 00:05 after
// the afternoon's text, as the clocks that count the afternoon from 0 show it.
//
// No screen of the system opens the page; it is kept because it writes what the conversion of the
// old alarm reads. Main thread only.

#include <string>
#include <vector>

class AlarmClockSettingModel {
 public:
  // "%02d:%02d" with a 24-hour clock, else "%@ %02d:%02d" with "time_Am" or "time_Pm".
  static std::string timeText(int hour, int minute, bool twentyFourHour);
  // The stored time (or now, which is then stored) as the time row shows it.
  static std::string onAction_getAlarmClockTime();
  // "screen_saver_alarm_clock_alarm_none" for none, "..._workday" for "0;1;2;3;4", "..._everyDay"
  // for every day, else the day names "screen_saver_alarm_clock_alarm_day0".."day6" in the stored
  // order joined by ","; numbers outside 0..6 are skipped.
  static std::string onAction_getAlarmClockRepeat();
  // The chosen day keys ("0".."6") in ascending day order joined by ";"; "" for none.
  static std::string repeatTextForKeys(const std::vector<std::string>& keys);
  // A toggle of the enable switch: stores it, stores the current time and "audio0.caf" when none are
  // stored, then schedules the old alarm's notifications again.
  static void setAlarmEnabled(bool enabled);
};
