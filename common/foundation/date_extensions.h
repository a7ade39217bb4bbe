#pragma once
// Date arithmetic, comparisons, texts and weekdays used across the system: charge plans combine a
// day with a time of day, reminders read the local hour, the night screen builds its clock texts.
//
// Naming: `NSDate(CvnExtension)` is the namespace `NSDate_CvnExtension` and `NSDate(Additions)` is
// `NSDate_Additions`; each operation is a free function named after its first keyword, the
// receiver date first for instance operations (naming as in array_extensions.h). An operation that
// exists as a class and an instance operation is one overload without and one with the receiver.
// "Now" is read from platform::Clock; zones and locales are the process defaults.
//
// Days here are mostly UTC days counted from the distant past (year 1, January 1, 00:00:00 UTC),
// not local days: in UTC+8 selectDate of 07:00 local is 08:00 local of the previous day.
// Weekday index: 0 Sunday .. 6 Saturday.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace NSDate_CvnExtension {

using platform::Date;

// The distant past, in the phone's seconds since 2001.
inline constexpr double kDistantPast = -63113904000.0;

// Seconds from the date to the receiver (receiver − date).
double diff(Date receiver, Date date);
// now − date, in seconds and in days of 86400 s.
double sinceFrom(Date date);
double daysSinceFrom(Date date);
double daysSinceFromSecondsSince1970(double seconds);
// YES when the variable holds no date or at least `seconds` have passed since it; then, when asked,
// the variable is set to now. NO leaves the variable alone.
bool passed(std::optional<Date>& lastDate, double seconds, bool updateLastDate = true);

Date beforeDays(Date receiver, double days);
Date afterDays(Date receiver, double days);
Date beforeMinutes(Date receiver, double minutes);
Date afterMinutes(Date receiver, double minutes);
Date beforeSeconds(Date receiver, double seconds);
Date afterSeconds(Date receiver, double seconds);
// The same from now.
Date beforeDays(double days);
Date afterDays(double days);
Date beforeMinutes(double minutes);
Date afterMinutes(double minutes);
Date beforeSeconds(double seconds);
Date afterSeconds(double seconds);

bool largeThan(Date receiver, Date date);
bool lessThan(Date receiver, Date date);
// Earlier than now.
bool hasPassed(Date receiver);

// The UTC midnight that begins the receiver's UTC day.
Date selectDate(Date receiver);
// The receiver's UTC time of day, as a date on the distant past's day (fractions kept).
Date selectTime(Date receiver);
// Seconds and fractions dropped.
Date truncatedSeconds(Date receiver);
// The UTC day of the date plus the UTC time of day of the time.
Date combineDate(Date date, Date time);
// The current calendar's date with only hour, minute and second set (the rest at year 1, January 1).
std::optional<Date> dateWithHour(unsigned hour, unsigned minute, unsigned second);

// The receiver formatted with a new formatter of the pattern (current locale, default zone);
// nothing without a pattern.
std::optional<std::string> toStringWithFormat(Date receiver, const std::optional<std::string>& format);
// The parsed date; nothing when either is missing or the text does not parse.
std::optional<Date> fromString(const std::optional<std::string>& text, const std::optional<std::string>& format);
// fromString with "yyyy-MM-dd HH:mm:ss".
std::optional<Date> fromString(const std::optional<std::string>& text);

// 24-hour: the receiver as "HH:mm:ss" or "HH:mm". 12-hour: the localized "m_time.format" with
// "{time}" as "hh:mm:ss" or "hh:mm" and "{meridiem}" as getMeridiemString.
std::string getTimeString(Date receiver, bool is24Hour, bool withSeconds);
// The localized "a.m_time" before 12:00 in the current calendar, else "p.m_time".
std::string getMeridiemString(Date receiver);
std::string getAmPmString(Date receiver);
// "%d:%02d" of hour and minute; in 12-hour form hours 13 to 23 become 1 to 11 (0 and 12 stay) and
// the marker follows ("1:05 PM") for English, precedes ("下午 1:05") for other languages.
std::string getMeridiemDescriptionString(Date receiver, bool twelveHour);
// The same with the hour from the local zone's present offset (getHourNumber).
std::string getMeridiemDescriptionStringEX(Date receiver, bool twelveHour);
// "%d:%02d" of hour and minute, hours 13 to 23 becoming 1 to 11 in 12-hour form; no marker.
std::string get1224MeridiemDescriptionString(Date receiver, bool twelveHour);
std::string get1224MeridiemDescriptionStringEX(Date receiver, bool twelveHour);

// The weekday index of a Gregorian date (Zeller's congruence).
int getWeekIndexWithYear(int year, int month, int day);
// The receiver's calendar date in the default zone (its present offset added), as a weekday
// index; -1 when the date does not read.
int selectWeekDay(Date receiver);

}  // namespace NSDate_CvnExtension

namespace NSDate_Additions {

using platform::Date;

// Hour, minute and second of the receiver in the local zone, by the zone's present offset (also for
// dates in another daylight-saving period).
int getHourNumber(Date receiver);
int getMinNumber(Date receiver);
int getSecondNumber(Date receiver);
// The local date as year, month and day (four, two and two digits) joined by the separator.
std::optional<std::string> getYearMonthDayWithSplite(Date receiver, std::string_view separator);
// Month, day and year joined by the separator (year, month, day for Japanese); month and day keep
// two digits for Chinese and lose leading zeros otherwise.
std::optional<std::string> getMonthDayYearWithSplite(Date receiver, std::string_view separator);
// The local weekday index; -1 when the date does not read.
int getWeekIndex(Date receiver);
int getWeekIndexWithYear(int year, int month, int day);
// A fixed formula kept as it was: no adjustment for January and February, and a remainder that may
// be negative. Nothing in the system calls it.
int getBeforeWeekIndexWithYear(int year, int month, int day);

}  // namespace NSDate_Additions
