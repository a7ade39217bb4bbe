#pragma once
// Times in a city's own zone: update times, clock times, forecast dates, hours and minutes.
// Stateless; main thread (the texts follow the interface language and the current locale).

#include <string>
#include <string_view>

#include "platform/foundation/time_zone.h"
#include "platform/foundation/value.h"

class TimeZoneDate {
 public:
  // The time in the zone as an update-time text ("weather_update_dateFormatter", or its 12-hour
  // form with the interface's morning and afternoon markers).
  static std::string dateWithTimeSpan(long secondsSince1970, const platform::TimeZone& zone);
  // Now in the zone: "HH:mm", or "a h:mm" (Chinese) / "h:mm a" on a 12-hour device.
  static std::string dateWithTimeZone(const platform::TimeZone& zone);
  // A forecast day ("2026-12-30") in the "weather_date_formatter" form; empty when it is no date.
  static std::string transformDateStringWithString(std::string_view day);
  // The date moved forward by the zone's offset from GMT at that date, in whole seconds.
  static platform::Date convertDate(platform::Date date, const platform::TimeZone& zone);
  static int getMiniteNumberWithTimeZone(const platform::TimeZone& zone);
  static int getHourNumberWithDate(platform::Date date, const platform::TimeZone& zone);
  static int getHourNumberWithTimeSpan(long secondsSince1970, const platform::TimeZone& zone);
  // The morning and afternoon markers of the weather's 12-hour texts.
  static std::string amSymbol();
  static std::string pmSymbol();
};
