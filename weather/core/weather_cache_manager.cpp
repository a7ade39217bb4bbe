#include "weather/core/weather_cache_manager.h"

#include <mutex>

#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/user_defaults.h"
#include "weather/core/weather_helper.h"

using platform::Value;

namespace {

constexpr const char* kWeatherCacheFileName = "weatherv2.cachem";
// Far more than any number of cities and forecast days the application keeps.
constexpr std::size_t kWeatherCacheMaximumBytes = 16u << 20;
constexpr std::string_view kHoursSuffix = "_hours";
constexpr std::string_view kAlertSuffix = "_alert";

platform::Date cacheRefreshNow() { return platform::Date::fromSince1970(platform::nowSince1970()); }

template <class Record>
Value arrayOf(const std::vector<std::shared_ptr<Record>>& records) {
  platform::Array items;
  for (const auto& record : records) items.emplace_back(record);
  return Value(std::move(items));
}

// The records of a list, or nothing when any element is not one.
template <class Record>
std::optional<std::vector<std::shared_ptr<Record>>> recordsOf(const Value& list) {
  if (!list.isArray()) return std::nullopt;
  std::vector<std::shared_ptr<Record>> records;
  for (const Value& item : list.arrayItems()) {
    auto record = item.objectAs<Record>();
    if (!record) return std::nullopt;
    records.push_back(std::move(record));
  }
  return records;
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() > suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

Value forecastsValue(const WeatherForecasts& forecasts) {
  platform::Dictionary entries;
  for (const auto& [code, days] : forecasts.days) entries[code] = arrayOf(days);
  for (const auto& [code, hours] : forecasts.hours) entries[code + std::string(kHoursSuffix)] = arrayOf(hours);
  return Value(std::move(entries));
}

std::optional<WeatherForecasts> forecastsFrom(const Value& value) {
  if (value.isNil()) return WeatherForecasts{};
  if (!value.isDictionary()) return std::nullopt;
  WeatherForecasts forecasts;
  for (const auto& [key, list] : value.dictionaryItems()) {
    if (endsWith(key, kHoursSuffix)) {
      auto hours = recordsOf<HourInfo>(list);
      if (!hours) return std::nullopt;
      forecasts.hours[key.substr(0, key.size() - kHoursSuffix.size())] = std::move(*hours);
    } else {
      auto days = recordsOf<WeatherInfo>(list);
      if (!days) return std::nullopt;
      forecasts.days[key] = std::move(*days);
    }
  }
  return forecasts;
}

Value alertsValue(const WeatherAlertTable& alerts) {
  platform::Dictionary entries;
  for (const auto& [code, list] : alerts) entries[code + std::string(kAlertSuffix)] = arrayOf(list);
  return Value(std::move(entries));
}

std::optional<WeatherAlertTable> alertsFrom(const Value& value) {
  if (value.isNil()) return WeatherAlertTable{};
  if (!value.isDictionary()) return std::nullopt;
  WeatherAlertTable alerts;
  for (const auto& [key, list] : value.dictionaryItems()) {
    auto records = recordsOf<WeatherAlertInfo>(list);
    if (!records || !endsWith(key, kAlertSuffix)) return std::nullopt;
    alerts[key.substr(0, key.size() - kAlertSuffix.size())] = std::move(*records);
  }
  return alerts;
}

// A setting older files lack: the user default of the older settings when it exists, else YES.
bool decodeSetting(platform::KeyedDecoder& coder, std::string_view key, std::string_view olderDefaultsKey) {
  if (coder.containsValueForKey(key)) return coder.decodeBool(key);
  if (olderDefaultsKey.empty()) return true;
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  if (defaults.objectForKey(olderDefaultsKey).isNil()) return true;
  return defaults.boolForKey(olderDefaultsKey);
}

bool settingsHaveKinds(platform::KeyedDecoder& coder) {
  for (std::string_view key : {"isEnabled", "isLocationEnabled", "isCelsius"}) {
    Value value = coder.decodeValue(key);
    if (!value.isNil() && !value.isNumber()) return false;
  }
  Value refreshed = coder.decodeValue("lastRefreshTime");
  return refreshed.isNil() || refreshed.isDate();
}

std::shared_ptr<CityInfo> firstCityWithCode(const CityList& cities, const std::string& code) {
  for (const auto& city : cities) {
    if (city->cityCode && *city->cityCode == code) return city;
  }
  return nullptr;
}

}  // namespace

std::string WeatherCacheManager::getArchivedFilePath() {
  return WeatherHelper::getDocumentFilePathForCache(kWeatherCacheFileName);
}

namespace {
const platform::KeptPlace weatherCacheKept(&WeatherCacheManager::getArchivedFilePath);
}  // namespace

bool WeatherCacheManager::isCached() { return platform::files::exists(getArchivedFilePath()); }

std::shared_ptr<WeatherCacheManager> WeatherCacheManager::loadCache() {
  registerWeatherArchiveClasses();
  const std::string path = getArchivedFilePath();
  if (!platform::files::exists(path)) return std::make_shared<WeatherCacheManager>();
  std::optional<std::string> bytes = platform::files::readText(path, kWeatherCacheMaximumBytes);
  auto cache = bytes ? platform::unarchive(*bytes).objectAs<WeatherCacheManager>() : nullptr;
  if (cache) return cache;
  // Kept for whoever wants to look at it; the next write starts a new file.
  std::string keptAt = platform::files::moveAside(path);
  platform::log("weather", "the cache could not be read and was kept as " + keptAt);
  return std::make_shared<WeatherCacheManager>();
}

bool WeatherCacheManager::archive() const {
  registerWeatherArchiveClasses();
  std::string error;
  auto self = std::const_pointer_cast<WeatherCacheManager>(shared_from_this());
  if (platform::archiveRootObject(Value(self), getArchivedFilePath(), &error)) return true;
  platform::log("weather", "the cache was not written: " + error);
  return false;
}

std::vector<std::string> WeatherCacheManager::getOneCityCode() const {
  std::shared_ptr<CityInfo> city;
  if (isLocationEnabled) {
    city = currentCityInfo;
  } else if (!userDefinedCityInfos.empty()) {
    city = userDefinedCityInfos.front();
  }
  if (!city || !city->cityCode) return {};
  return {*city->cityCode};
}

CityList WeatherCacheManager::getAllCitys() const {
  CityList cities;
  if (currentCityInfo) cities.push_back(currentCityInfo);
  cities.insert(cities.end(), userDefinedCityInfos.begin(), userDefinedCityInfos.end());
  return cities;
}

std::vector<std::string> WeatherCacheManager::getAllCityCodes() const {
  std::vector<std::string> codes;
  for (const auto& city : getAllCitys()) {
    if (city->cityCode) codes.push_back(*city->cityCode);
  }
  return codes;
}

void WeatherCacheManager::refreshWeatherInfo(const WeatherForecasts& forecasts) { weatherInfos.merge(forecasts); }

void WeatherCacheManager::refreshCityInfoWithCityCode(const std::vector<std::string>& codes) {
  for (const std::string& code : codes) refreshCityInfoWithCityCode(code);
}

void WeatherCacheManager::refreshCityInfoWithCityCode(const std::shared_ptr<CityInfo>& city) {
  if (!city) return;
  for (const auto& kept : getAllCitys()) {
    if (kept->isEqualCity(*city)) {
      city->refreshDate = cacheRefreshNow();
      return;
    }
  }
}

void WeatherCacheManager::refreshCityInfoWithCityCode(const std::string& code) {
  if (auto city = firstCityWithCode(getAllCitys(), code)) city->refreshDate = cacheRefreshNow();
}

void WeatherCacheManager::encodeWithCoder(platform::KeyedEncoder& coder) const {
  coder.encodeValue(lastRefreshTime ? Value(*lastRefreshTime) : Value(), "lastRefreshTime");
  coder.encodeObject(currentCityInfo, "currentCityInfo");
  coder.encodeValue(arrayOf(userDefinedCityInfos), "userDefinedCityInfos");
  coder.encodeValue(forecastsValue(weatherInfos), "weatherInfos");
  coder.encodeBool(isEnabled, "isEnabled");
  coder.encodeBool(isLocationEnabled, "isLocationEnabled");
  coder.encodeBool(isCelsius, "isCelsius");
  coder.encodeValue(alertsValue(weatherAlertInfos), "weatherAlertInfos");
}

std::shared_ptr<platform::Archivable> WeatherCacheManager::decode(platform::KeyedDecoder& coder) {
  if (!settingsHaveKinds(coder)) return nullptr;
  Value located = coder.decodeValue("currentCityInfo");
  Value chosen = coder.decodeValue("userDefinedCityInfos");
  auto cities = chosen.isNil() ? std::optional<CityList>(CityList{}) : recordsOf<CityInfo>(chosen);
  auto forecasts = forecastsFrom(coder.decodeValue("weatherInfos"));
  auto alerts = alertsFrom(coder.decodeValue("weatherAlertInfos"));
  if (!cities || !forecasts || !alerts) return nullptr;
  if (!located.isNil() && !located.objectAs<CityInfo>()) return nullptr;
  auto cache = std::make_shared<WeatherCacheManager>();
  Value refreshed = coder.decodeValue("lastRefreshTime");
  if (refreshed.isDate()) cache->lastRefreshTime = refreshed.date();
  cache->currentCityInfo = located.objectAs<CityInfo>();
  cache->userDefinedCityInfos = std::move(*cities);
  cache->weatherInfos = std::move(*forecasts);
  cache->weatherAlertInfos = std::move(*alerts);
  cache->isEnabled = decodeSetting(coder, "isEnabled", "badWeatherReportFlag");
  cache->isLocationEnabled = decodeSetting(coder, "isLocationEnabled", {});
  cache->isCelsius = decodeSetting(coder, "isCelsius", "celsiusFlag");
  return cache;
}

void registerWeatherArchiveClasses() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    platform::registerArchivableClass("CityInfo", &CityInfo::decode);
    platform::registerArchivableClass("WeatherInfo", &WeatherInfo::decode);
    platform::registerArchivableClass("HourInfo", &HourInfo::decode);
    platform::registerArchivableClass("WeatherAlertInfo", &WeatherAlertInfo::decode);
    platform::registerArchivableClass("WeatherCacheManager", &WeatherCacheManager::decode);
  });
}
