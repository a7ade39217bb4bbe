#pragma once
// Date formatting and parsing with Unicode patterns ("yyyy-MM-dd HH:mm:ss", "yyyy年MM月dd日",
// "EEEE", "a h:mm") or the locale's date and time styles, in a locale and a zone.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/locale.h"
#include "platform/foundation/time_zone.h"
#include "platform/foundation/value.h"

namespace platform {

enum class DateFormatStyle { None, Short, Medium, Long, Full };

// Keeps its ICU formatter between calls, so one formatter reused is cheap. Use it from one thread
// at a time.
class DateFormatter {
 public:
  // The current locale and the default zone at the time of creation, no pattern.
  DateFormatter();
  explicit DateFormatter(std::string pattern);
  DateFormatter(DateFormatter&&) noexcept;
  DateFormatter& operator=(DateFormatter&&) noexcept;
  ~DateFormatter();

  // A pattern replaces the styles; setting a style replaces the pattern.
  void setDateFormat(std::string pattern);
  // The pattern in use, the styles' pattern for the locale when styles are set.
  std::string dateFormat() const;
  void setDateStyle(DateFormatStyle style);
  void setTimeStyle(DateFormatStyle style);

  const Locale& locale() const;
  void setLocale(Locale locale);
  const TimeZone& timeZone() const;
  void setTimeZone(TimeZone zone);
  // Replace the locale's morning and afternoon markers (the "a" field).
  void setAMSymbol(std::string symbol);
  void setPMSymbol(std::string symbol);

  // Empty with no pattern and no style, or for a date that is not a finite number.
  std::string stringFromDate(Date date) const;
  // Strict: the whole text must match the pattern and every field be in range. Fields missing from
  // the pattern read as 1970-01-01 00:00:00 in the formatter's zone; two-digit years fall in the
  // hundred years from 1950.
  std::optional<Date> dateFromString(std::string_view text) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The locale's best pattern for a template of pattern letters ("j" gives "h a" in en_US and "HH"
// in de_DE); nullopt when ICU has none.
std::optional<std::string> dateFormatFromTemplate(std::string_view skeleton, const Locale& locale);
// True when the locale's preferred hour pattern (template "j") shows no morning/afternoon marker.
bool uses24HourClock(const Locale& locale);

}  // namespace platform
