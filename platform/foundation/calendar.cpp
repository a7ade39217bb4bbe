/*
 * Answers calendar questions by loading a date into one mutable ICU calendar and reading, setting
 * or adding fields there. Methods that take a date share a path: turn away unplaceable dates, take
 * the lock, place the date, work on its fields, then check ICU's status. Changing the zone or
 * locale rebuilds the ICU object under that same lock. When ICU fails, the caller gets the input
 * date back, undefined components, zero or nullopt, depending on the method.
 */
#include "platform/foundation/calendar.h"

#include <unicode/gregocal.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <utility>

#include "platform/foundation/icu_bridge.h"

namespace platform {

using icu_bridge::isPlaceable;
using icu_bridge::toMillis;

namespace {

constexpr int kUndefined = DateComponents::kUndefined;

// Phone components are 1-based months; ICU's are 0-based. Kept in range so the shift cannot
// overflow on hostile input.
int32_t icuMonth(int month) { return month == kUndefined ? 0 : std::max(month, INT32_MIN + 1) - 1; }

// Only the undefined marker is replaced; out-of-range values pass through so that ICU can roll
// them over.
int32_t orDefault(int value, int32_t fallback) { return value == kUndefined ? fallback : value; }

}  // namespace

// The zone and locale are what the ICU calendar is built from, so a change to either must be
// followed by rebuild() before the lock is released.
struct Calendar::Impl {
  TimeZone zone;
  Locale locale;
  // ICU calendars keep the date being worked on inside, so even reads take the lock.
  std::mutex mutex;
  std::unique_ptr<icu::Calendar> calendar;  // null when ICU could not build one

  Impl(TimeZone zoneIn, Locale localeIn) : zone(std::move(zoneIn)), locale(std::move(localeIn)) { rebuild(); }

  // Takes no lock itself: the setters already hold the mutex, which is not recursive, and during
  // construction no other thread can reach the object.
  void rebuild() {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale icuLocale = icu_bridge::icuLocale(locale);
    auto made = std::make_unique<icu::GregorianCalendar>(icu_bridge::icuZone(zone), icuLocale, status);
    if (U_FAILURE(status)) {
      // Dropping the old calendar keeps later calls from answering for the previous zone or
      // locale; place() and date() then report failure.
      calendar.reset();
      return;
    }
    // A wall time that happens twice (clocks going back) means its first occurrence, so that the
    // start of such a day is its first moment.
    made->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    calendar = std::move(made);
  }

  // Points the ICU calendar at a date; false when there is nothing to work on.
  bool place(double millis) {
    if (!calendar) return false;
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(millis, status);
    return U_SUCCESS(status);
  }
};

Calendar::Calendar(TimeZone zone, Locale locale)
    : impl_(std::make_unique<Impl>(std::move(zone), std::move(locale))) {}

// A mutex cannot be copied, so the copy gets its own lock and builds its own ICU calendar from the
// zone and locale.
Calendar::Calendar(const Calendar& other)
    : impl_(std::make_unique<Impl>(other.impl_->zone, other.impl_->locale)) {}

Calendar& Calendar::operator=(const Calendar& other) {
  // The new Impl is complete before the old one is released, so an exception while building it
  // leaves this calendar as it was.
  if (this != &other) impl_ = std::make_unique<Impl>(other.impl_->zone, other.impl_->locale);
  return *this;
}

// Moving leaves the source with a null impl_, after which it may only be assigned to or destroyed.
// These members are defaulted here because Impl must be a complete type to be deleted.
Calendar::Calendar(Calendar&&) noexcept = default;
Calendar& Calendar::operator=(Calendar&&) noexcept = default;
Calendar::~Calendar() = default;

// The reference points into the Impl: setTimeZone changes what it shows, and assigning to the
// calendar ends its life.
const TimeZone& Calendar::timeZone() const { return impl_->zone; }

void Calendar::setTimeZone(TimeZone zone) {
  std::lock_guard lock(impl_->mutex);
  impl_->zone = std::move(zone);
  impl_->rebuild();
}

const Locale& Calendar::locale() const { return impl_->locale; }

void Calendar::setLocale(Locale locale) {
  std::lock_guard lock(impl_->mutex);
  impl_->locale = std::move(locale);
  impl_->rebuild();
}

DateComponents Calendar::components(Date date) const {
  if (!isPlaceable(date)) return {};
  std::lock_guard lock(impl_->mutex);
  if (!impl_->place(toMillis(date))) return {};
  icu::Calendar& calendar = *impl_->calendar;
  UErrorCode status = U_ZERO_ERROR;
  // ICU calls do nothing once status holds a failure, so the reads below can share it and be
  // checked once at the end.
  auto get = [&](UCalendarDateFields field) { return calendar.get(field, status); };
  DateComponents c;
  // ICU numbers eras and weekdays as DateComponents does, so only the month needs shifting: March
  // is 2 in ICU and 3 here.
  c.era = get(UCAL_ERA);
  c.year = get(UCAL_YEAR);
  c.month = get(UCAL_MONTH) + 1;
  c.day = get(UCAL_DATE);
  c.hour = get(UCAL_HOUR_OF_DAY);
  c.minute = get(UCAL_MINUTE);
  c.second = get(UCAL_SECOND);
  c.weekday = get(UCAL_DAY_OF_WEEK);
  c.weekdayOrdinal = get(UCAL_DAY_OF_WEEK_IN_MONTH);
  c.dayOfYear = get(UCAL_DAY_OF_YEAR);
  c.weekOfYear = get(UCAL_WEEK_OF_YEAR);
  c.weekOfMonth = get(UCAL_WEEK_OF_MONTH);
  c.yearForWeekOfYear = get(UCAL_YEAR_WOY);
  return U_SUCCESS(status) ? c : DateComponents{};
}

std::optional<Date> Calendar::date(const DateComponents& c) const {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->calendar) return std::nullopt;
  icu::Calendar& calendar = *impl_->calendar;
  // Without this, fields left from the previous date, its milliseconds among them, would leak into
  // the new one.
  calendar.clear();
  calendar.set(UCAL_ERA, orDefault(c.era, icu::GregorianCalendar::AD));
  calendar.set(UCAL_YEAR, orDefault(c.year, 1));
  calendar.set(UCAL_MONTH, icuMonth(c.month));
  calendar.set(UCAL_DATE, orDefault(c.day, 1));
  calendar.set(UCAL_HOUR_OF_DAY, orDefault(c.hour, 0));
  calendar.set(UCAL_MINUTE, orDefault(c.minute, 0));
  calendar.set(UCAL_SECOND, orDefault(c.second, 0));
  UErrorCode status = U_ZERO_ERROR;
  // The fields set above are resolved only here, where April 31 becomes May 1.
  UDate millis = calendar.getTime(status);
  if (U_FAILURE(status) || !std::isfinite(millis)) return std::nullopt;
  return icu_bridge::fromMillis(millis);
}

Date Calendar::dateByAdding(const DateComponents& delta, Date date) const {
  if (!isPlaceable(date)) return date;
  std::lock_guard lock(impl_->mutex);
  // ICU works in whole milliseconds; the fraction below is carried over untouched.
  double whole = std::floor(toMillis(date));
  if (!impl_->place(whole)) return date;
  icu::Calendar& calendar = *impl_->calendar;
  UErrorCode status = U_ZERO_ERROR;
  // The order matters: January 30, 2024 plus a month and a day goes to February 29, then March 1.
  // Adding the day first would give January 31, then February 29.
  const std::pair<UCalendarDateFields, int> steps[] = {
      {UCAL_YEAR, delta.year}, {UCAL_MONTH, delta.month},   {UCAL_WEEK_OF_YEAR, delta.weekOfYear},
      {UCAL_DATE, delta.day},  {UCAL_HOUR_OF_DAY, delta.hour}, {UCAL_MINUTE, delta.minute},
      {UCAL_SECOND, delta.second}};
  for (auto [field, amount] : steps) {
    // The undefined marker is the largest int, so it must be skipped rather than added as an
    // amount.
    if (amount != kUndefined && amount != 0) calendar.add(field, amount, status);
  }
  UDate result = calendar.getTime(status);
  if (U_FAILURE(status)) return date;
  // Only the distance ICU moved is added to the original reading, so a delta that moves nothing
  // returns the input exactly.
  return Date{date.sinceReferenceDate + (result - whole) / 1000.0};
}

Date Calendar::dateByAdding(CalendarUnit unit, int amount, Date date) const {
  // Starts with every component undefined, so the overload called below applies just the one unit
  // set here.
  DateComponents delta;
  switch (unit) {
    case CalendarUnit::Year: delta.year = amount; break;
    case CalendarUnit::Month: delta.month = amount; break;
    case CalendarUnit::Week: delta.weekOfYear = amount; break;
    case CalendarUnit::Day: delta.day = amount; break;
    case CalendarUnit::Hour: delta.hour = amount; break;
    case CalendarUnit::Minute: delta.minute = amount; break;
    case CalendarUnit::Second: delta.second = amount; break;
  }
  // That overload takes the lock; holding it here as well would deadlock.
  return dateByAdding(delta, date);
}

int Calendar::daysInMonth(Date date) const {
  if (!isPlaceable(date)) return 0;
  std::lock_guard lock(impl_->mutex);
  if (!impl_->place(toMillis(date))) return 0;
  UErrorCode status = U_ZERO_ERROR;
  // The maximum is for the month of the placed date, leap years included, unlike the field's
  // general limit of 31.
  int days = impl_->calendar->getActualMaximum(UCAL_DATE, status);
  return U_SUCCESS(status) ? days : 0;
}

Date Calendar::startOfDay(Date date) const {
  if (!isPlaceable(date)) return date;
  std::lock_guard lock(impl_->mutex);
  if (!impl_->place(toMillis(date))) return date;
  icu::Calendar& calendar = *impl_->calendar;
  // Milliseconds are cleared too, or a date at 10:00:00.500 would give half a second past
  // midnight. Where midnight is skipped by a clock change, ICU resolves 00:00 to the first time
  // after the gap.
  for (UCalendarDateFields field : {UCAL_HOUR_OF_DAY, UCAL_MINUTE, UCAL_SECOND, UCAL_MILLISECOND}) {
    calendar.set(field, 0);
  }
  UErrorCode status = U_ZERO_ERROR;
  UDate start = calendar.getTime(status);
  return U_SUCCESS(status) ? icu_bridge::fromMillis(start) : date;
}

}  // namespace platform
