/*
 * Answers calendar questions about dates and works out the bounds of weeks and months. Two routes
 * lead to a day's start. getWeekOfDay, and through it isTheSameWeek, as well as isContinous build
 * on dayStart, which works from seconds since 1970 and the zone's offset. lastWeekDateRange and
 * lastMonthDateRange instead subtract the local calendar's hour, minute and second from now. No
 * state is kept between calls, but results depend on the process's default zone and, for the last
 * two and isOver12Hour, on the clock.
 */
#include "common/foundation/date_helper.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/foundation/clock.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/time_zone.h"

namespace {

using platform::Date;

constexpr double kDateHelperDay = 86400;

// The pattern when the string table lacks "medal_date_formater".
constexpr const char* kMedalDatePattern = "yyyy-MM-dd";

Date dateHelperNow() { return Date::fromSince1970(platform::nowSince1970()); }

// 0 Sunday .. 6 Saturday in the local calendar.
int localWeekdayIndex(Date date) { return platform::Calendar().components(date).weekday - 1; }

int secondsIntoLocalDay(const platform::DateComponents& c) { return c.hour * 3600 + c.minute * 60 + c.second; }

}  // namespace

bool NSDateHelper::isTheSameMonth(const std::optional<Date>& a, const std::optional<Date>& b) {
  if (!a || !b) return false;
  platform::Calendar calendar;
  platform::DateComponents x = calendar.components(*a);
  platform::DateComponents y = calendar.components(*b);
  return x.year == y.year && x.month == y.month;
}

bool NSDateHelper::isTheSameWeek(const std::optional<Date>& a, const std::optional<Date>& b) {
  if (!a || !b) return false;
  // Only a chooses the week. For a at noon on Wednesday 12 March 2014, it runs from the 10th at
  // 00:00 up to but not including the 17th at 00:00.
  Date start = getWeekOfDay(1, *a);
  Date end{getWeekOfDay(7, *a).sinceReferenceDate + kDateHelperDay};
  return start <= *b && *b < end;
}

bool NSDateHelper::isTheSameDay(const std::optional<Date>& a, const std::optional<Date>& b) {
  if (!a || !b) return false;
  platform::DateComponents x = getComponents(*a);
  platform::DateComponents y = getComponents(*b);
  return x.year == y.year && x.month == y.month && x.day == y.day;
}

bool NSDateHelper::isContinous(const std::optional<Date>& a, const std::optional<Date>& b) {
  if (!a || !b) return true;
  // The cast cuts towards zero, so a distance of 172800.9 s counts as 172800 and still passes.
  auto seconds = static_cast<std::int64_t>(b->sinceReferenceDate - dayStart(*a).sinceReferenceDate);
  return std::llabs(seconds) < 172801;
}

platform::DateComponents NSDateHelper::getComponents(Date date) {
  return platform::Calendar(platform::TimeZone::local()).components(date);
}

Date NSDateHelper::getWeekOfDay(int weekday, Date date) {
  int w = localWeekdayIndex(date);
  // Sunday has index 0 but ends a Monday-first week, so it is counted as 7. The difference is the
  // number of days to go back, and a negative one goes forward: from Wednesday (3), weekday 1 is 2
  // days back and weekday 7 is 4 days ahead.
  return Date{dayStart(date).sinceReferenceDate - ((w == 0 ? 7 : w) - weekday) * kDateHelperDay};
}

Date NSDateHelper::lastWeekDateRange(Date* endDate) {
  Date current = dateHelperNow();
  platform::DateComponents today = platform::Calendar().components(current);
  int w = today.weekday - 1;
  // Sunday goes back 6 days to the Monday of its own week; Wednesday (3) goes back 2.
  double toMonday = w == 0 ? -6 * kDateHelperDay : (1 - w) * kDateHelperDay;
  Date base{current.sinceReferenceDate - secondsIntoLocalDay(today) + toMonday};
  if (endDate) *endDate = base;
  return Date{base.sinceReferenceDate - 7 * kDateHelperDay};
}

Date NSDateHelper::lastMonthDateRange(Date* endDate) {
  Date current = dateHelperNow();
  platform::Calendar calendar;
  platform::DateComponents today = calendar.components(current);
  // Going back as many days as the day of the month reaches the last day of the month before; one
  // day is added to land on the 1st. On the 15th that is 15 back and 1 forward.
  Date base{current.sinceReferenceDate - today.day * kDateHelperDay - secondsIntoLocalDay(today) + kDateHelperDay};
  // The second before the 1st falls on the previous month's last day, whose day number is that
  // month's length: 28 for February 2014.
  int previousMonthLength = calendar.components(Date{base.sinceReferenceDate - 1}).day;
  if (endDate) *endDate = base;
  return Date{base.sinceReferenceDate - previousMonthLength * kDateHelperDay};
}

std::string NSDateHelper::stringFromDate(Date date) {
  return platform::DateFormatter(platform::localizedString("medal_date_formater", kMedalDatePattern)).stringFromDate(date);
}

bool NSDateHelper::isOver12Hour(int secondsSince1970, const std::string& /*timeZone*/) {
  std::int64_t current = platform::nowSince1970Whole();
  // The subtraction is done in 64 bits, so no int argument can overflow it.
  return std::llabs(current - secondsSince1970) > 43200;
}

Date NSDateHelper::dayStart(Date date) {
  double since1970 = date.since1970();
  auto whole = static_cast<std::int64_t>(since1970);
  // At noon in UTC+8 the UTC time is 04:00: 4 hours are removed as the remainder and 8 as the
  // offset, leaving local 00:00.
  int offset = platform::TimeZone::local().secondsFromGMT(date);
  return Date{date.sinceReferenceDate - static_cast<double>(whole % 86400) - offset};
}
