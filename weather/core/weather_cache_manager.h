#pragma once
// Everything the weather keeps between launches, archived whole to Documents/"weatherv2.cachem":
// the three settings (weather on, locate the city, Celsius), the located city, the chosen cities,
// the forecasts and hourly forecasts, the alerts and the time of the last stored forecast.
//
// The engine loads one copy at its creation and writes it after each change it wants kept; setting
// a field never writes. A file that is not this archive (damaged, truncated, another graph) loads as
// a new cache and is moved aside, never written over. Main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/keyed_archive.h"
#include "weather/core/weather_records.h"

class WeatherCacheManager final : public platform::Archivable,
                                  public std::enable_shared_from_this<WeatherCacheManager> {
 public:
  // A new cache: everything empty, the three settings on.
  WeatherCacheManager() = default;

  static std::string getArchivedFilePath();
  static bool isCached();
  // The cache in the file, or a new one when there is none or it cannot be read.
  static std::shared_ptr<WeatherCacheManager> loadCache();
  // Writes the whole cache atomically (the cache is held by a shared_ptr, as loadCache gives it); false when it could not (the file is then unchanged).
  bool archive() const;

  bool isEnabled = true;
  bool isLocationEnabled = true;
  bool isCelsius = true;
  std::optional<platform::Date> lastRefreshTime;
  std::shared_ptr<CityInfo> currentCityInfo;
  CityList userDefinedCityInfos;
  WeatherForecasts weatherInfos;
  WeatherAlertTable weatherAlertInfos;

  // The one city whose forecast the engine asks for: the located one with location on, else the
  // first chosen one. Empty when there is none.
  std::vector<std::string> getOneCityCode() const;
  // The located city (when there is one) followed by the chosen cities.
  CityList getAllCitys() const;
  std::vector<std::string> getAllCityCodes() const;
  void refreshWeatherInfo(const WeatherForecasts& forecasts);
  // Marks cities as refreshed now: every listed code's first city, the given city itself when an
  // equal one is kept, or the one code's first city.
  void refreshCityInfoWithCityCode(const std::vector<std::string>& codes);
  void refreshCityInfoWithCityCode(const std::shared_ptr<CityInfo>& city);
  void refreshCityInfoWithCityCode(const std::string& code);

  std::string className() const override { return "WeatherCacheManager"; }
  void encodeWithCoder(platform::KeyedEncoder& coder) const override;
  static std::shared_ptr<platform::Archivable> decode(platform::KeyedDecoder& coder);
};

// Registers the weather's archived classes with the keyed archive; once, any thread.
void registerWeatherArchiveClasses();
