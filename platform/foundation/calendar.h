#pragma once
// The Gregorian calendar in a zone: a date's components, a date from components, calendar-correct
// arithmetic and the bounds of days and months.

#include <limits>
#include <memory>
#include <optional>

#include "platform/foundation/locale.h"
#include "platform/foundation/time_zone.h"
#include "platform/foundation/value.h"

namespace platform {

struct DateComponents {
  static constexpr int kUndefined = std::numeric_limits<int>::max();

  int era = kUndefined;    // 0 before Christ, 1 after
  int year = kUndefined;
  int month = kUndefined;  // 1 January .. 12 December
  int day = kUndefined;    // of the month
  int hour = kUndefined;   // 0 .. 23
  int minute = kUndefined;
  int second = kUndefined;
  int weekday = kUndefined;         // 1 Sunday .. 7 Saturday
  int weekdayOrdinal = kUndefined;  // the 2 in "second Tuesday of the month"
  int dayOfYear = kUndefined;
  // Week numbers follow the calendar's locale: its first weekday and the days a first week needs.
  int weekOfYear = kUndefined;
  int weekOfMonth = kUndefined;
  int yearForWeekOfYear = kUndefined;

  friend bool operator==(const DateComponents&, const DateComponents&) = default;
};

enum class CalendarUnit { Year, Month, Week, Day, Hour, Minute, Second };

// A Gregorian calendar. Its operations are safe to call from several threads at once.
class Calendar {
 public:
  explicit Calendar(TimeZone zone = TimeZone::local(), Locale locale = Locale::current());
  Calendar(const Calendar& other);
  Calendar& operator=(const Calendar& other);
  Calendar(Calendar&&) noexcept;
  Calendar& operator=(Calendar&&) noexcept;
  ~Calendar();

  const TimeZone& timeZone() const;
  void setTimeZone(TimeZone zone);
  const Locale& locale() const;
  void setLocale(Locale locale);

  // Every component of the date in the calendar's zone; all undefined for a date that is not a
  // finite number.
  DateComponents components(Date date) const;
  // The date of era, year, month, day, hour, minute and second in the calendar's zone (missing
  // ones count from 1 AD, January, the 1st, 00:00:00; others are not read). Out-of-range values
  // roll over, as month 13 into January of the next year. Nullopt when ICU cannot place it.
  std::optional<Date> date(const DateComponents& components) const;
  // Adds year, month, week of year (as weeks), day, hour, minute and second of `delta`, largest
  // first. Days and longer keep the wall clock across daylight-saving changes; a day of the month
  // past the end of the new month becomes its last day (January 31 plus a month is February's
  // last day). Hours and shorter are exact seconds. The date's fraction of a millisecond stays.
  // A date that is not a finite number comes back unchanged.
  Date dateByAdding(const DateComponents& delta, Date date) const;
  Date dateByAdding(CalendarUnit unit, int amount, Date date) const;
  // The number of days of the month holding the date (its days run from 1).
  int daysInMonth(Date date) const;
  // The first moment of the date's day in the calendar's zone.
  Date startOfDay(Date date) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
