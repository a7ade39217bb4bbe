#pragma once
// Calendar tests and ranges for medals, charge plans and history: same month, week or day,
// continuity of two dates, the start of a weekday in a date's week, and last week and last month.
// Class operations of `NSDateHelper`. "Now" is read from platform::Clock, the zone is the default one.

#include <optional>
#include <string>

#include "platform/foundation/calendar.h"
#include "platform/foundation/value.h"

class NSDateHelper {
 public:
  using Date = platform::Date;

  // Same year and month in the local calendar; NO when either is missing.
  static bool isTheSameMonth(const std::optional<Date>& a, const std::optional<Date>& b);
  // YES when b lies in [Monday 00:00, next Monday 00:00) of a's Monday-first week (by dayStart).
  static bool isTheSameWeek(const std::optional<Date>& a, const std::optional<Date>& b);
  // Same year, month and day in the Gregorian calendar of the default zone.
  static bool isTheSameDay(const std::optional<Date>& a, const std::optional<Date>& b);
  // YES when either is missing; else YES when b lies less than 172801 whole seconds either side of
  // the day start of a.
  static bool isContinous(const std::optional<Date>& a, const std::optional<Date>& b);
  static platform::DateComponents getComponents(Date date);
  // The day start of weekday n (1 Monday .. 7 Sunday) of the Monday-first week holding the date.
  static Date getWeekOfDay(int weekday, Date date);
  // The start of last week; this week's start (Monday 00:00) goes to *endDate when given.
  static Date lastWeekDateRange(Date* endDate);
  // The start of last month; this month's start (the 1st, 00:00) goes to *endDate when given.
  static Date lastMonthDateRange(Date* endDate);
  // The date in the localized "medal_date_formater" pattern.
  static std::string stringFromDate(Date date);
  // YES when the time and now (whole seconds since 1970) lie more than 12 hours apart; the zone
  // name plays no part.
  static bool isOver12Hour(int secondsSince1970, const std::string& timeZone);

  // d − (whole seconds since 1970 of d mod 86400) − the zone's offset at d: the local midnight of
  // d's day only while the local and the UTC day of d agree (before 08:00 in UTC+8 it is the
  // previous day's). The fraction of a second stays.
  static Date dayStart(Date date);
};
