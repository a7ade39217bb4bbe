/*
 * Keeps the weather engine's settings, answers questions about cached forecasts and alerts, and
 * passes events on to the delegates. The cache object is the shared state: setters change it and
 * archive it at once, and queries read it without starting a request. Building the engine converts
 * older settings before it loads that cache.
 */
#include "weather/engine/weather_manager_v2.h"

#include <algorithm>
#include <cstdlib>

#include "common/helpers/language_check.h"
#include "platform/device/reachability.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/user_defaults.h"

// The last function passed is the singleton's clean-up, which stops requests and location updates.
WeatherManagerV2& WeatherManagerV2::sharedInstance() {
  return platform::Singleton<WeatherManagerV2>::get(
      "weather.WeatherManagerV2", [] { return new WeatherManagerV2(); },
      [](WeatherManagerV2& engine) { engine.cancelRequests(); });
}

WeatherManagerV2::WeatherManagerV2() {
  // Must come before the load: the conversion writes the cache, and a cache loaded earlier would
  // miss the converted city and unit.
  convertOldSettings();
  cacheManager_ = WeatherCacheManager::loadCache();
  // Absent means off, as the push switch of the settings reads it.
  badWeatherReportFlag_ = platform::UserDefaults::standard().boolForKey(kBadWeatherReportFlagKey);
}

WeatherManagerV2::~WeatherManagerV2() { cancelRequests(); }

// Can run more than once: a second call finds no requests and only stops the location manager
// again. Clearing its delegate keeps later positions from reaching the engine.
void WeatherManagerV2::cancelRequests() {
  for (const auto& request : requests_) request->cancel();
  requests_.clear();
  if (locationManager_) {
    locationManager_->stopUpdatingLocation();
    locationManager_->setDelegate(nullptr);
  }
}

void WeatherManagerV2::addToDelegates(const std::shared_ptr<WeatherManagerV2Delegate>& delegate) { delegates_.add(delegate); }

void WeatherManagerV2::removeFromDelegates(const WeatherManagerV2Delegate* delegate) { delegates_.remove(delegate); }

void WeatherManagerV2::forEachDelegate(const std::function<void(WeatherManagerV2Delegate&)>& call) { delegates_.forEach(call); }

void WeatherManagerV2::callErrorDelegate(int error) {
  forEachDelegate([&](WeatherManagerV2Delegate& d) { d.weatherManagerError(*this, error); });
}

void WeatherManagerV2::callWeatherStatusChangeDelegate(int status) {
  forEachDelegate([&](WeatherManagerV2Delegate& d) { d.weatherManagerWeatherStatusChange(*this, status); });
}

void WeatherManagerV2::callCheckResultDelegate(const platform::Value& result) {
  forEachDelegate([&](WeatherManagerV2Delegate& d) { d.weatherManagerCheckResult(*this, result); });
}

void WeatherManagerV2::callCitiesFoundDelegate(const std::optional<CityList>& cities) {
  forEachDelegate([&](WeatherManagerV2Delegate& d) { d.weatherManagerCitiesFound(*this, cities); });
}

void WeatherManagerV2::callToggleSwitchDelegate(bool result, bool switchState) {
  forEachDelegate([&](WeatherManagerV2Delegate& d) {
    d.weatherManagerToggleBadWeatherReportSwitchResult(*this, result, switchState);
  });
}

void WeatherManagerV2::archiveCache() { cacheManager_->archive(); }

// --- Settings ----------------------------------------------------------------------------------------

void WeatherManagerV2::setEnabled(bool enabled) {
  cacheManager_->isEnabled = enabled;
  archiveCache();
  // Delegates hear 0 for on and 6 for off, even when the value was already the same.
  callWeatherStatusChangeDelegate(enabled ? 0 : 6);
}

// Only stores the choice; no delegate is told and no refresh starts here.
void WeatherManagerV2::setLocationEnabled(bool enabled) {
  cacheManager_->isLocationEnabled = enabled;
  archiveCache();
}

void WeatherManagerV2::setCelsius(bool celsius) {
  // An unchanged unit ends here, without a write or a request.
  if (cacheManager_->isCelsius == celsius) return;
  cacheManager_->isCelsius = celsius;
  archiveCache();
  // Sends the switch's present state again under the new unit; the flag itself is not changed
  // here.
  sendRequestToToggleBadWeatherReportSwitch(badWeatherReportFlag_, true);
}

// With no refresh time, shouldRefreshWithInterval returns true for any interval.
void WeatherManagerV2::clearLastRefreshTime() {
  cacheManager_->lastRefreshTime.reset();
  archiveCache();
}

// Drops forecasts and alerts as well as the time; the chosen cities and the settings stay.
void WeatherManagerV2::clearLastRefreshTimeAndWeatherInfoCache() {
  cacheManager_->lastRefreshTime.reset();
  cacheManager_->weatherInfos = {};
  cacheManager_->weatherAlertInfos.clear();
  archiveCache();
}

bool WeatherManagerV2::shouldRefreshWithInterval(int seconds) const {
  if (!WeatherCacheManager::isCached() || !cacheManager_->lastRefreshTime) return true;
  // The interval must be exceeded: with 1800, a refresh is not yet due after exactly 1800 seconds
  // but is after 1801.
  return platform::nowSince1970() - cacheManager_->lastRefreshTime->since1970() > seconds;
}

// --- Queries -----------------------------------------------------------------------------------------

std::optional<WeatherDays> WeatherManagerV2::getWeatherInfoForCity(const std::string& cityCode) const {
  auto found = cacheManager_->weatherInfos.days.find(cityCode);
  if (found == cacheManager_->weatherInfos.days.end()) return std::nullopt;
  return found->second;
}

std::optional<WeatherHours> WeatherManagerV2::getWeatherHoursInfoForCity(const std::string& cityCode) const {
  auto found = cacheManager_->weatherInfos.hours.find(cityCode);
  if (found == cacheManager_->weatherInfos.hours.end()) return std::nullopt;
  return found->second;
}

// nullopt means that the cache has no entry for the city, which differs from an entry with an
// empty list.
std::optional<WeatherAlerts> WeatherManagerV2::getWeatherAlertInfosWithCityCode(const std::string& cityCode) const {
  auto found = cacheManager_->weatherAlertInfos.find(cityCode);
  if (found == cacheManager_->weatherAlertInfos.end()) return std::nullopt;
  return found->second;
}

// Keeps the cached order. A city without an entry gives an empty list, so callers need no separate
// test.
WeatherAlerts WeatherManagerV2::getEffectiveWeatherAlertInfos(const std::string& cityCode) const {
  WeatherAlerts inForce;
  for (const auto& alert : getWeatherAlertInfosWithCityCode(cityCode).value_or(WeatherAlerts{})) {
    if (alertInfoIsValid(alert)) inForce.push_back(alert);
  }
  return inForce;
}

// A null alert, a type outside 1 to 15 or a level outside 1 to 4 is never valid. The missing-value
// marker falls outside both ranges.
bool WeatherManagerV2::alertInfoIsValid(const std::shared_ptr<WeatherAlertInfo>& alert) {
  if (!alert || alert->alertType < 1 || alert->alertType > 15 || alert->alertLevel < 1 || alert->alertLevel > 4) {
    return false;
  }
  double now = platform::nowSince1970();
  // The times are texts holding seconds since 1970, and text without a leading number reads as 0.
  // An empty end time thus lies in the past, and the alert does not count.
  auto start = static_cast<double>(std::strtoll(alert->startTime.c_str(), nullptr, 10));
  auto end = static_cast<double>(std::strtoll(alert->endTime.c_str(), nullptr, 10));
  // Both ends count: an alert from 1000 to 2000 is in force at 2000 and over at 2001.
  return start <= now && now <= end;
}

// Alerts count only with the interface in simplified Chinese and the weather on, whatever the
// cache holds.
bool WeatherManagerV2::isHaveEffectiveAlert(const std::string& cityCode) const {
  if (!LanguageCheck::isSimplifiedChinese() || !isEnabled() || cityCode.empty()) return false;
  return !getEffectiveWeatherAlertInfos(cityCode).empty();
}

// Any status but NotReachable counts as available, so the kind of connection makes no difference.
bool WeatherManagerV2::isNetworkAvailable() {
  return platform::Reachability::systemStatus() != platform::NetworkStatus::NotReachable;
}
