#pragma once
// The texts of charge plans: week-day names and descriptions, plan-kind titles, the time texts of a
// plan in 12- or 24-hour form, and the alert and button texts of a plan's notification. Every text
// comes from the application's string table; the keys are named beside each operation.
//
// Plan kinds: 0 alarm, 1 charge plan; every text for another kind is empty (or "close" for the
// button). Main thread only.

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

class CvnChargePlanTextManager {
 public:
  // "calendar_weekdays" split at ";": seven names, Sunday first. Read once and kept.
  static const std::vector<std::string>& getAllWeekDayTexts();
  // Nothing outside the list.
  static std::optional<std::string> getWeekDayText(long long day);
  // "charge_plan_alarm_none" without days, "charge_plan_alarm_everyday" for all seven,
  // "charge_plan_alarm_workday" for exactly Monday to Friday, else the names Sunday first joined by ",".
  static std::string getWeekDayDescription(const platform::Array& days);
  static bool _isWorkDays(const platform::Array& days);
  // "charge_plan_tip_alarm" (0), "charge_plan_tip_plan" (1), "" otherwise.
  static std::string getNotifyTypeTitle(int kind);
  // "charge_plan_timestring_format" filled with hour and minute; in 12-hour form 13..23 become 1..11
  // while 0 and 12 stay.
  static std::string get1224MeridiemDescriptionString(bool twelveHour, platform::Date date);
  // The 24-hour time, or the 12-hour time joined to its AM/PM text (AM/PM first for Chinese).
  static std::string timeToString(platform::Date date);
  // "charge_plan_alert_alarm" (0) or "charge_plan_alert_plan" (1) filled with timeToString.
  static std::string getNotifyTypeDescription(int kind, platform::Date date);
  // "charge_plan_close_alarm" (0), "charge_plan_close_plan" (1), "close" otherwise.
  static std::string getNotifyTypeAlartActionText(int kind);
  // The time with its AM/PM text in 12-hour form ("a.m_time" / "p.m_time").
  static std::string getNotifyTimeText(platform::Date date);
  // "%d:%02d", in 12-hour form when the locale does not use a 24-hour clock.
  static std::string getNotify1224TimeText(platform::Date date);
  // "" with a 24-hour clock, else the AM/PM text.
  static std::string getNotifyAmPmText(platform::Date date);

  // Whether the current locale shows a 24-hour clock.
  static bool uses24HourClock();
};
