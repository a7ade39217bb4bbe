#pragma once
// What the weather screens ask of the weather facade (weather::WeatherSyncAdapter), in the few
// calls they make: the target city and day, the refresh when due and the forced refresh, today's
// range, the last status and the push registration's report rule. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "weather/core/weather_records.h"

class WeatherScreenFacade {
 public:
  // With location on, the located city (none while nothing was located); otherwise the first
  // chosen city, or none.
  static std::shared_ptr<CityInfo> getTargetCityInfo();
  // The weather and location switches.
  static bool isEnabled();
  static bool isLocationEnabled();
  // A refresh when the cache is missing or older than 14400 s; status 6 when weather is off.
  static void refreshWeather();
  // The next refreshWeather refreshes.
  static void clearLastRefreshTime();
  // The target city's first day as "low/high" with the unit sign; nothing without city or days.
  static std::optional<std::string> currentTemperatureRangeString();
  // The target city's first day, or none.
  static std::shared_ptr<WeatherInfo> targetDay();
  // "PM2.5: n" in a simplified Chinese interface, "AQI: n" otherwise; empty without a day, with a
  // figure of 0 or with the missing-value marker.
  static std::string pmSimpleString();

  // The last weather status the facade relayed (5 after an error, 4 after a check result), 0
  // before the first. The facade joins the engine when it is first used and stays.
  static int weatherStatus();
  static void followWeatherStatus();

  // The push registration must be sent again with the current weather settings
  // ("WeatherRemoteNotificationChanged"); the time of the last attempt ("kTokenReportLastTime",
  // seconds since 1970).
  static void setReportToken(bool report);
  static void setReportTime();
};
