#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/user_defaults.h"
#include "weather/core/weather_helper.h"
#include "weather/engine/weather_manager_v2.h"

using platform::Value;

namespace {

constexpr const char* kWeatherCleanedUpKey = "weatherCleanedUp";
// The older settings file holds one city and a flag.
constexpr std::size_t kOlderWeatherSettingsMaximumBytes = 1u << 20;

// The older settings file into the cache: its unit, and its city as the one chosen city with
// location off; without a city the weather is off and location on.
void convertOlderSettingsFile(WeatherCacheManager& cache, const std::string& path) {
  std::optional<std::string> bytes = platform::files::readText(path, kOlderWeatherSettingsMaximumBytes);
  Value settings = bytes ? platform::unarchive(*bytes) : Value();
  Value celsius = settings["cachedCelsius"];
  cache.isCelsius = celsius.isNil() || celsius.boolValue();
  if (auto city = settings["cachedCityInfo"].objectAs<CityInfo>()) {
    cache.userDefinedCityInfos = {city};
    cache.isEnabled = true;
    cache.isLocationEnabled = false;
  } else {
    cache.isEnabled = false;
    cache.isLocationEnabled = true;
  }
  platform::files::remove(path);
}

}  // namespace

std::string WeatherManagerV2::cachedSettingFilePath() { return WeatherHelper::getFilePathForCache("weather.setting"); }

std::string WeatherManagerV2::cachedWeatherFilePath() { return WeatherHelper::getFilePathForCache("weather.cache"); }

void WeatherManagerV2::convertOldSettings() {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  if (!defaults.objectForKey(kWeatherCleanedUpKey).isNil()) return;
  auto cache = WeatherCacheManager::loadCache();
  const std::string settingsPath = cachedSettingFilePath();
  if (platform::files::exists(settingsPath)) convertOlderSettingsFile(*cache, settingsPath);
  cache->archive();
  const std::string olderCachePath = cachedWeatherFilePath();
  if (platform::files::exists(olderCachePath)) platform::files::remove(olderCachePath);
  for (const char* key : {"General.w.enable", "General.w.auto", "General.w.isC", "weatherCachedWeatherRefresh"}) {
    defaults.removeObjectForKey(key);
  }
  defaults.setBool(true, kWeatherCleanedUpKey);
  defaults.synchronize();
}
