/*
 * Does date arithmetic, formatting and weekday calculation on platform dates. Days and times of
 * day are cut by counting seconds from kDistantPast, without a time zone. Local values come by two
 * routes: through the calendar's components, or by adding the zone's present offset to the date
 * and then reading it as UTC. The weekday and year-month-day functions take the second route
 * through shiftedDateParts, and the functions without a receiver start from now().
 */
#include "common/foundation/date_extensions.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "common/helpers/language_check.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/time_zone.h"

namespace {

using platform::Date;

constexpr double kDay = 86400;

Date now() { return Date::fromSince1970(platform::nowSince1970()); }

// Whole seconds from the distant past to the date.
std::int64_t secondsSinceDistantPast(Date date) {
  // The cast drops the fraction; for dates after the distant past that rounds down to the second
  // just begun.
  return static_cast<std::int64_t>(date.sinceReferenceDate - NSDate_CvnExtension::kDistantPast);
}

Date fromDistantPast(double seconds) { return Date{NSDate_CvnExtension::kDistantPast + seconds}; }

// Whole seconds since 1970 of the date moved by the local zone's present offset.
std::int64_t localSeconds(Date date) {
  // The offset is asked for without a date, so a date on the other side of a daylight-saving
  // change is still moved by today's offset.
  int offset = platform::TimeZone::local().secondsFromGMT();
  return static_cast<std::int64_t>(date.since1970() + offset);
}

// Year, month and day texts of the date moved by the local zone's present offset, cut out of the
// date's description ("2014-01-05 08:00:00 +0000"); nothing when it does not split in three.
std::optional<std::array<std::string, 3>> shiftedDateParts(Date date) {
  // The description is in UTC, so the date itself is moved to make it show the local day: at +8
  // hours, 2014-01-05 20:00 UTC reads 2014-01-06 04:00 and gives 2014, 01 and 06.
  Date shifted{date.sinceReferenceDate + platform::TimeZone::local().secondsFromGMT()};
  std::string description = platform::Value(shifted).description();
  std::string day = description.substr(0, description.find(' '));
  std::array<std::string, 3> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::size_t end = day.find('-', start);
    // A dash must follow the first two parts and must not follow the third: "2014-01" fails at the
    // second part, "2014-01-05-1" at the third.
    if ((end == std::string::npos) != (i == parts.size() - 1)) return std::nullopt;
    parts[i] = day.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // After the last part end is npos and this wraps to 0, but the loop ends before start is used
    // again.
    start = end + 1;
  }
  return parts;
}

int weekIndexOfParts(const std::array<std::string, 3>& parts) {
  return NSDate_CvnExtension::getWeekIndexWithYear(static_cast<int>(platform::textIntegerValue(parts[0])),
                                                  static_cast<int>(platform::textIntegerValue(parts[1])),
                                                  static_cast<int>(platform::textIntegerValue(parts[2])));
}

// The hour is not padded and the minute always has two digits: 9 and 5 give "9:05".
std::string hourMinute(int hour, int minute) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d:%02d", hour, minute);
  return buffer;
}

std::string marker(int hour) { return platform::localizedString(hour < 12 ? "a.m_time" : "p.m_time"); }

std::string meridiemDescription(int hour, int minute, bool twelveHour) {
  if (!twelveHour) return hourMinute(hour, minute);
  // Only hours above 12 are reduced: 15:07 becomes 3:07 and noon stays 12. The marker still gets
  // the unreduced hour, as it needs that to tell morning from afternoon.
  std::string time = hourMinute(hour > 12 ? hour - 12 : hour, minute);
  return LanguageCheck::isEnglish() ? time + " " + marker(hour) : marker(hour) + " " + time;
}

std::string twelveOrTwentyFour(int hour, int minute, bool twelveHour) {
  return hourMinute(twelveHour && hour > 12 ? hour - 12 : hour, minute);
}

platform::DateComponents localComponents(Date date) { return platform::Calendar().components(date); }

// "HH:mm:ss", "hh:mm:ss", "HH:mm" or "hh:mm": 24- or 12-hour, with or without seconds.
std::string getFormatString(bool is24Hour, bool withSeconds) {
  return std::string(is24Hour ? "HH" : "hh") + (withSeconds ? ":mm:ss" : ":mm");
}

// Replaces the first occurrence only; text without the placeholder comes back unchanged.
std::string replacingFirst(std::string text, std::string_view from, std::string_view to) {
  std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace

namespace NSDate_CvnExtension {

// Positive when the receiver is the later date.
double diff(Date receiver, Date date) { return receiver.sinceReferenceDate - date.sinceReferenceDate; }
double sinceFrom(Date date) { return diff(now(), date); }
double daysSinceFrom(Date date) { return sinceFrom(date) / kDay; }
double daysSinceFromSecondsSince1970(double seconds) { return daysSinceFrom(Date::fromSince1970(seconds)); }

// Limits how often something happens: true when there is no last date or at least the given
// seconds have gone by, exactly that many included. The last date moves only on a true answer, so
// asking too early does not prolong the wait. With a 10-second limit, asking at 0, 6 and 11 gives
// true, false, true.
bool passed(std::optional<Date>& lastDate, double seconds, bool updateLastDate) {
  Date current = now();
  if (lastDate && diff(current, *lastDate) < seconds) return false;
  if (updateLastDate) lastDate = current;
  return true;
}

// A day is a fixed 86400 seconds here, so the local clock time can shift across a daylight-saving
// change. Negative amounts move the other way.
Date beforeDays(Date receiver, double days) { return Date{receiver.sinceReferenceDate - days * kDay}; }
Date afterDays(Date receiver, double days) { return Date{receiver.sinceReferenceDate + days * kDay}; }
Date beforeMinutes(Date receiver, double minutes) { return Date{receiver.sinceReferenceDate - minutes * 60}; }
Date afterMinutes(Date receiver, double minutes) { return Date{receiver.sinceReferenceDate + minutes * 60}; }
Date beforeSeconds(Date receiver, double seconds) { return Date{receiver.sinceReferenceDate - seconds}; }
Date afterSeconds(Date receiver, double seconds) { return Date{receiver.sinceReferenceDate + seconds}; }
Date beforeDays(double days) { return beforeDays(now(), days); }
Date afterDays(double days) { return afterDays(now(), days); }
Date beforeMinutes(double minutes) { return beforeMinutes(now(), minutes); }
Date afterMinutes(double minutes) { return afterMinutes(now(), minutes); }
Date beforeSeconds(double seconds) { return beforeSeconds(now(), seconds); }
Date afterSeconds(double seconds) { return afterSeconds(now(), seconds); }

bool largeThan(Date receiver, Date date) { return receiver > date; }
bool lessThan(Date receiver, Date date) { return receiver < date; }
// A date equal to the present moment has not passed yet.
bool hasPassed(Date receiver) { return receiver < now(); }

// Goes back to the start of the day, in whole days from kDistantPast: 262861 seconds after it
// become 259200, which is 3 days.
Date selectDate(Date receiver) {
  std::int64_t seconds = secondsSinceDistantPast(receiver);
  return fromDistantPast(static_cast<double>(seconds - seconds % 86400));
}

// The time of day is itself a date, the same distance after kDistantPast as the receiver is after
// the start of its day: 262861 seconds give 3661, or 01:01:01. Fractions of a second are kept.
Date selectTime(Date receiver) {
  double intoDay = receiver.sinceReferenceDate - selectDate(receiver).sinceReferenceDate;
  return fromDistantPast(intoDay);
}

Date truncatedSeconds(Date receiver) {
  std::int64_t seconds = secondsSinceDistantPast(receiver);
  return fromDistantPast(static_cast<double>(seconds - seconds % 60));
}

Date combineDate(Date date, Date time) {
  // Both parts are dates counted from kDistantPast, so it is taken off each before adding;
  // otherwise it would count twice. 259200 + 3661 gives 262861 again.
  return fromDistantPast((selectDate(date).sinceReferenceDate - kDistantPast) +
                         (selectTime(time).sinceReferenceDate - kDistantPast));
}

// Year, month and day stay unset in the components; the calendar's answer is passed on, absent or
// not.
std::optional<Date> dateWithHour(unsigned hour, unsigned minute, unsigned second) {
  platform::DateComponents components;
  components.hour = static_cast<int>(hour);
  components.minute = static_cast<int>(minute);
  components.second = static_cast<int>(second);
  return platform::Calendar().date(components);
}

std::optional<std::string> toStringWithFormat(Date receiver, const std::optional<std::string>& format) {
  if (!format) return std::nullopt;
  return platform::DateFormatter(*format).stringFromDate(receiver);
}

std::optional<Date> fromString(const std::optional<std::string>& text, const std::optional<std::string>& format) {
  if (!text || !format) return std::nullopt;
  return platform::DateFormatter(*format).dateFromString(*text);
}

std::optional<Date> fromString(const std::optional<std::string>& text) {
  return fromString(text, std::string("yyyy-MM-dd HH:mm:ss"));
}

std::string getTimeString(Date receiver, bool is24Hour, bool withSeconds) {
  std::string time = toStringWithFormat(receiver, getFormatString(is24Hour, withSeconds)).value_or(std::string());
  if (is24Hour) return time;
  // The localized pattern decides the order of time and marker, and a placeholder it lacks simply
  // leaves that text out. The 24-hour form returned above needs no marker.
  std::string text = replacingFirst(platform::localizedString("m_time.format"), "{time}", time);
  return replacingFirst(text, "{meridiem}", getMeridiemString(receiver));
}

std::string getMeridiemString(Date receiver) { return marker(localComponents(receiver).hour); }
std::string getAmPmString(Date receiver) { return getMeridiemString(receiver); }

std::string getMeridiemDescriptionString(Date receiver, bool twelveHour) {
  platform::DateComponents components = localComponents(receiver);
  return meridiemDescription(components.hour, components.minute, twelveHour);
}

std::string getMeridiemDescriptionStringEX(Date receiver, bool twelveHour) {
  // The hour comes from the zone's present offset through getHourNumber, the minute from the
  // calendar's components.
  return meridiemDescription(NSDate_Additions::getHourNumber(receiver), localComponents(receiver).minute, twelveHour);
}

std::string get1224MeridiemDescriptionString(Date receiver, bool twelveHour) {
  platform::DateComponents components = localComponents(receiver);
  return twelveOrTwentyFour(components.hour, components.minute, twelveHour);
}

std::string get1224MeridiemDescriptionStringEX(Date receiver, bool twelveHour) {
  return twelveOrTwentyFour(NSDate_Additions::getHourNumber(receiver), localComponents(receiver).minute, twelveHour);
}

int getWeekIndexWithYear(int year, int month, int day) {
  // Zeller's formula counts January and February as months 13 and 14 of the year before, which
  // puts the leap day at the year's end. 2014-01-05 becomes month 13 of 2013, so k = 13, j = 20
  // and the sum is 5 + 36 + 13 + 3 + 5 + 100 = 162, and 162 % 7 = 1.
  if (month < 3) {
    month += 12;
    year -= 1;
  }
  int k = year % 100;
  int j = year / 100;
  // 5J in place of −2J keeps the sum non-negative; both are the same modulo 7.
  int h = (day + 13 * (month + 1) / 5 + k + k / 4 + j / 4 + 5 * j) % 7;  // 0 Saturday, 1 Sunday...
  // Turns the numbering so that Sunday is 0 and Saturday 6: the 1 of the example gives 7 % 7 = 0,
  // a Sunday.
  return (h + 6) % 7;
}

// Gives −1 when the date's description cannot be split into year, month and day.
int selectWeekDay(Date receiver) {
  std::optional<std::array<std::string, 3>> parts = shiftedDateParts(receiver);
  return parts ? weekIndexOfParts(*parts) : -1;
}

}  // namespace NSDate_CvnExtension

namespace NSDate_Additions {

// The remainder of a day is divided down by this and the next two functions: 12307 seconds into
// the local day give hour 3, minute 25 and second 7.
int getHourNumber(Date receiver) { return static_cast<int>(localSeconds(receiver) % 86400 / 3600); }
int getMinNumber(Date receiver) { return static_cast<int>(localSeconds(receiver) % 86400 % 3600 / 60); }
int getSecondNumber(Date receiver) { return static_cast<int>(localSeconds(receiver) % 86400 % 60); }

std::optional<std::string> getYearMonthDayWithSplite(Date receiver, std::string_view separator) {
  std::optional<std::array<std::string, 3>> parts = shiftedDateParts(receiver);
  if (!parts) return std::nullopt;
  std::string sep(separator);
  // The parts keep their leading zeros, so 5 January 2014 with "/" gives 2014/01/05.
  return (*parts)[0] + sep + (*parts)[1] + sep + (*parts)[2];
}

std::optional<std::string> getMonthDayYearWithSplite(Date receiver, std::string_view separator) {
  std::optional<std::array<std::string, 3>> parts = shiftedDateParts(receiver);
  if (!parts) return std::nullopt;
  auto [year, month, day] = *parts;
  // Leading zeros stay only in Chinese. With "/" the 5th of January 2014 reads 01/05/2014 in
  // Chinese, 2014/1/5 in Japanese and 1/5/2014 otherwise.
  if (!LanguageCheck::isChinese()) {
    month = std::to_string(platform::textIntegerValue(month));
    day = std::to_string(platform::textIntegerValue(day));
  }
  std::string sep(separator);
  if (LanguageCheck::isJanpanese()) return year + sep + month + sep + day;
  return month + sep + day + sep + year;
}

int getWeekIndex(Date receiver) {
  int index = NSDate_CvnExtension::selectWeekDay(receiver);
  // Callers get 0 to 6 or −1 and nothing else; the −1 of a failed split stays −1.
  return index >= 0 && index <= 6 ? index : -1;
}

int getWeekIndexWithYear(int year, int month, int day) {
  return NSDate_CvnExtension::getWeekIndexWithYear(year, month, day);
}

int getBeforeWeekIndexWithYear(int year, int month, int day) {
  int value = year / 400 + day + year % 100 + (year % 100) / 4 + (13 * month + 13) / 5 - 2 * (year / 100) + 3;
  return value % 7;
}

}  // namespace NSDate_Additions
