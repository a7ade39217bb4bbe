/*
 * Reads integers out of loosely typed reply values, with kMissingValue standing for an absent one,
 * and tells whether the current locale writes times in 24-hour form.
 */
#include "weather/core/weather_utility.h"

#include "platform/foundation/clock.h"
#include "platform/foundation/date_formatter.h"

namespace {

// The locale's own marker of a time: formatted with the pattern "a" at 01:00 or 13:00 GMT.
std::string localeDayPeriodSymbol(const platform::Locale& locale, double secondsSince1970) {
  // GMT keeps 3600 s at 01:00 and 13 * 3600 s at 13:00, whatever the device's zone.
  platform::DateFormatter formatter("a");
  formatter.setLocale(locale);
  formatter.setTimeZone(platform::TimeZone::gmt());
  return formatter.stringFromDate(platform::Date::fromSince1970(secondsSince1970));
}

}  // namespace

// Zero is rejected here too, so this is not the opposite of isInValidateInterger: for 0 both
// return false.
bool WeatherUtility::isValidateInterger(int value) { return value != 0 && value != kMissingValue; }

bool WeatherUtility::isInValidateInterger(int value) { return value == kMissingValue; }

int WeatherUtility::validateIntegerNumber(const platform::Value& value) {
  if (value.isNil() || value.isNull()) return kMissingValue;
  if (value.isText() && (value.text().empty() || value.text() == "null")) return kMissingValue;
  return static_cast<int>(value.integerValue());
}

// Formats the present time in the short style and looks for a day-period marker: "3:05 PM"
// contains "PM" and gives false, "15:05" gives true.
bool WeatherUtility::isShow24Hour() {
  platform::Locale locale = platform::Locale::current();
  platform::DateFormatter formatter;
  formatter.setLocale(locale);
  formatter.setDateStyle(platform::DateFormatStyle::None);
  formatter.setTimeStyle(platform::DateFormatStyle::Short);
  std::string shown = formatter.stringFromDate(platform::Date::fromSince1970(platform::nowSince1970()));
  if (shown.empty()) return false;
  for (double at : {3600.0, 13 * 3600.0}) {
    std::string symbol = localeDayPeriodSymbol(locale, at);
    // An empty symbol must be skipped, since find would match it in any text and report a 12-hour
    // clock.
    if (!symbol.empty() && shown.find(symbol) != std::string::npos) return false;
  }
  return true;
}
