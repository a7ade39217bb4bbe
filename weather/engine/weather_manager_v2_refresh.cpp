/*
 * Carries a weather refresh from its first checks to the delegates. With location on, the path is
 * refreshAll, a fresh position, the locate request, the shown city's forecast and, when that reply
 * reports alerts, the alert request; with location off it starts at the forecast. Requests leave
 * through sendHttpRequest and come back through requestEnded, which picks the handler by kind.
 * In-flight marks hold back a second request and are cleared first thing in the reply. autoFlag_,
 * set by refreshAll, is read when a reply arrives and mutes several reports.
 */
#include <cmath>
#include <cstdlib>

#include "common/helpers/language_check.h"
#include "platform/foundation/debug_check.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/log.h"
#include "platform/foundation/user_defaults.h"
#include "weather/core/weather_helper.h"
#include "weather/core/weather_manager_helper.h"
#include "weather/core/weather_protocol.h"
#include "weather/engine/weather_manager_v2.h"

using platform::AuthorizationStatus;
using platform::LocationManager;
using platform::Value;

namespace {

// A position older (or newer) than this many whole seconds is a cached one and is not used.
constexpr int kMaximumPositionAgeSeconds = 9;

// Delegates receive these as plain integers, so the values are part of the contract with them and
// the gaps in the numbering must stay.
enum WeatherStatus { kStatusForecastSent = 0, kStatusLocating = 1, kStatusLocateSent = 2, kStatusNothingDue = 4,
                     kStatusOff = 6 };
enum WeatherError { kErrorNoNetwork = 0, kErrorNoCity = 3, kErrorForecastFailed = 13, kErrorLocationOff = 14,
                    kErrorLocationNotAllowed = 15 };

platform::Date forecastStoredNow() { return platform::Date::fromSince1970(platform::nowSince1970()); }

// Expects a request already judged unreadable. A transport failure is tested first because there
// may be no status to speak of; then a status such as 503 gives "HTTP status 503"; what remains is
// reported by its size.
std::string failureDescription(const platform::HttpRequest& request) {
  const platform::HttpResponse& response = request.response();
  if (response.failed()) return response.errorDescription;
  if (!response.isSuccessStatus()) return "HTTP status " + std::to_string(response.status);
  return "a reply of " + std::to_string(response.body.size()) + " bytes, more than a weather reply holds";
}

}  // namespace

// --- Refresh -----------------------------------------------------------------------------------------

void WeatherManagerV2::refreshWeatherIfExceedsInterval(int seconds) {
  // The switch is tested before the interval, so a switched-off engine answers "off" even when a
  // refresh is due.
  if (!isEnabled()) {
    callWeatherStatusChangeDelegate(kStatusOff);
  } else if (shouldRefreshWithInterval(seconds)) {
    refreshAll(false);
  } else {
    callWeatherStatusChangeDelegate(kStatusNothingDue);
  }
}

// Checks run from the cheapest obstacle to the location itself, and each failed one ends the
// refresh. An automatic refresh without network, or with location services off, ends silently.
void WeatherManagerV2::refreshAll(bool automatic) {
  BC_DCHECK_MAIN_THREAD();
  // Set before any check, because replies and location failures that come later read it to decide
  // whether to speak.
  autoFlag_ = automatic;
  if (!isNetworkAvailable()) {
    if (!automatic) callErrorDelegate(kErrorNoNetwork);
    return;
  }
  if (!isLocationEnabled()) {
    // With the location setting off there is no position to wait for, so the forecast is requested
    // at once for the city the cache names.
    sendRequestToGetWeather();
    return;
  }
  if (!LocationManager::locationServicesEnabled()) {
    if (!automatic) callErrorDelegate(kErrorLocationOff);
    return;
  }
  if (!isPermissionUsable(automatic)) {
    callErrorDelegate(kErrorLocationOff);
    return;
  }
  // Nothing is fetched yet: the rest of the refresh hangs on locationManagerDidUpdateLocation.
  startLocationUpdates();
  callWeatherStatusChangeDelegate(kStatusLocating);
}

void WeatherManagerV2::refreshWeatherInfoWithCityCode(const std::shared_ptr<CityInfo>& city, bool autoRefresh) {
  // An automatic refresh respects the city's own isNeedRefresh, while a refresh by the user goes
  // ahead regardless.
  if (!city || (autoRefresh && !city->isNeedRefresh())) return;
  if (!isNetworkAvailable()) {
    callErrorDelegate(kErrorNoNetwork);
    return;
  }
  // The located city is not fetched by its code. It goes through a new position, since the device
  // may have moved to another city in the meantime.
  auto located = getCurrentCityInfo();
  if (located && located->isEqualCity(*city)) {
    requestLocationWeatherWithautoRefresh(autoRefresh);
  } else {
    sendRequestToGetWeatherWithCityCode(city->cityCode.value_or(std::string()));
  }
}

// Starts at the location step and leaves autoFlag_ as the last refreshAll set it. A missing
// permission is told as error 15 here, where refreshAll tells 14.
void WeatherManagerV2::requestLocationWeatherWithautoRefresh(bool autoRefresh) {
  if (!LocationManager::locationServicesEnabled()) {
    callErrorDelegate(kErrorLocationOff);
  } else if (!isPermissionUsable(autoRefresh)) {
    callErrorDelegate(kErrorLocationNotAllowed);
  } else {
    startLocationUpdates();
  }
}

// --- Location ----------------------------------------------------------------------------------------

bool WeatherManagerV2::isPermissionUsable(bool automatic) const {
  AuthorizationStatus status = LocationManager::authorizationStatus();
  return status == AuthorizationStatus::Authorized || (status == AuthorizationStatus::NotDetermined && !automatic);
}

void WeatherManagerV2::startLocationUpdates() {
  // The receiver is made on the first use and then kept, so its delegate and filters are set once,
  // before the first start.
  if (!locationManager_) {
    locationManager_ = std::make_unique<LocationManager>();
    locationManager_->setDelegate(this);
    locationManager_->setDistanceFilter(100);
    locationManager_->setDesiredAccuracy(platform::kLocationAccuracyHundredMeters);
  }
  locationManager_->startUpdatingLocation();
}

void WeatherManagerV2::stopLocationUpdates() {
  // There may be no receiver yet when no refresh has needed a position.
  if (locationManager_) locationManager_->stopUpdatingLocation();
}

void WeatherManagerV2::locationManagerDidUpdateLocation(LocationManager&, const platform::Location& newLocation,
                                                        const std::optional<platform::Location>&) {
  // The age is cut to whole seconds and its sign is ignored: 9.9 seconds becomes 9 and passes, 10
  // is refused, and a timestamp 10 seconds ahead of the clock is refused as well.
  auto age = static_cast<long long>(std::trunc(platform::nowSince1970() - newLocation.timestamp));
  // Returns before the receiver is stopped, so it keeps running and a fresher position can still
  // arrive.
  if (std::llabs(age) > kMaximumPositionAgeSeconds) return;
  // One fresh position is enough for a refresh; without the stop, further positions would keep
  // coming in and start more locate requests.
  stopLocationUpdates();
  // The permission may have changed since the refresh began, so it is read again before the
  // position is stored or sent.
  if (LocationManager::authorizationStatus() != AuthorizationStatus::Authorized) return;
  // Kept for the feedback mail; never written to the log.
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setDouble(newLocation.coordinate.latitude, "WeatherLocationLatitude");
  defaults.setDouble(newLocation.coordinate.longitude, "WeatherLocationLongitude");
  defaults.synchronize();
  sendRequestToLocateCity(newLocation.coordinate);
}

void WeatherManagerV2::locationManagerDidFail(LocationManager&, const platform::LocationError&) {
  // The receiver keeps running: a position it finds later is still located and its weather fetched.
  if (autoFlag_) return;
  // A denied permission is told as error 14, which the user can change in the settings; any other
  // failure is told as 3, no city for the position.
  bool denied = LocationManager::authorizationStatus() == AuthorizationStatus::Denied;
  callErrorDelegate(denied ? kErrorLocationOff : kErrorNoCity);
}

// --- Requests ----------------------------------------------------------------------------------------

void WeatherManagerV2::sendRequestToLocateCity(platform::Coordinate coordinate) {
  if (!isNetworkAvailable()) {
    callErrorDelegate(kErrorNoNetwork);
    return;
  }
  // A position that arrives while an earlier one is being located is dropped, not queued.
  if (isLocating_) return;
  // Raised before the request is sent; both locate handlers lower it, so it cannot outlast its
  // reply.
  isLocating_ = true;
  sendHttpRequest(WeatherProtocol::locateUrl(coordinate.latitude, coordinate.longitude), RequestKind::locate);
  callWeatherStatusChangeDelegate(kStatusLocateSent);
}

void WeatherManagerV2::sendRequestToGetWeather() {
  if (!isNetworkAvailable()) {
    callErrorDelegate(kErrorNoNetwork);
    return;
  }
  if (shownForecastInFlight_) return;
  // The mark is raised only after a code is found. Raised earlier, it would stay up with no reply
  // to clear it and block later forecasts of the shown city.
  auto codes = WeatherProtocol::getCityCodesForRequest(cacheManager_->getOneCityCode());
  if (!codes) return;
  shownForecastInFlight_ = true;
  // Every shown-city forecast gets a new number. The alert request that follows carries it, so a
  // receiver can tell an alert reply of an earlier forecast from the current one.
  ++requestWeatherTag_;
  sendHttpRequest(WeatherProtocol::forecastUrl(*codes), RequestKind::shownForecast, requestWeatherTag_);
  callWeatherStatusChangeDelegate(kStatusForecastSent);
}

void WeatherManagerV2::sendRequestToGetWeatherWithCityCode(const std::string& cityCode) {
  if (!isNetworkAvailable()) {
    callErrorDelegate(kErrorNoNetwork);
    return;
  }
  cacheManager_->refreshCityInfoWithCityCode(cityCode);
  if (cityCode.empty()) return;
  // A counter, not a flag: several chosen cities may be fetched at once, and isRequestingWeather
  // stays true until the last reply is in.
  ++cityForecastsInFlight_;
  sendHttpRequest(WeatherProtocol::forecastUrl(cityCode), RequestKind::cityForecast);
}

void WeatherManagerV2::sendRequestWeatherAlertInfo(const std::string& cityCodes, int tag) {
  // Alerts are an extra to the forecast, so in other languages or without network the request is
  // skipped and delegates hear nothing.
  if (!LanguageCheck::isSimplifiedChinese() || !isNetworkAvailable()) return;
  sendHttpRequest(WeatherProtocol::alertUrl(cityCodes), RequestKind::alert, tag);
}

void WeatherManagerV2::searchCities(const std::string& text) { sendRequestToSearchCities(text); }

void WeatherManagerV2::sendRequestToSearchCities(const std::string& text) {
  if (!isNetworkAvailable()) {
    callErrorDelegate(kErrorNoNetwork);
    return;
  }
  // Text entered while a search is running is not queued; the caller has to search again after the
  // running one ends.
  if (isSearchingCities_) return;
  isSearchingCities_ = true;
  sendHttpRequest(WeatherProtocol::searchUrl(text), RequestKind::search);
}

// Builds, keeps and starts a request. The kind is captured by the callbacks and the tag travels on
// the request itself, so requestEnded gets both back.
void WeatherManagerV2::sendHttpRequest(const std::string& url, RequestKind kind, int tag) {
  BC_DCHECK_MAIN_THREAD();
  auto request = WeatherHelper::buildHttpRequest(url, nullptr);
  request->setTag(tag);
  // The callbacks hold the engine weakly: a reply that comes after the engine is gone does
  // nothing, and a pending request does not keep the engine alive.
  std::weak_ptr<WeatherManagerV2> weakSelf = weak_from_this();
  request->onFinished([weakSelf, kind](platform::HttpRequest& ended) {
    if (auto self = weakSelf.lock()) self->requestEnded(ended, kind, true);
  });
  request->onFailed([weakSelf, kind](platform::HttpRequest& ended) {
    if (auto self = weakSelf.lock()) self->requestEnded(ended, kind, false);
  });
  // Added before the start, so that a request ending at once is already in the list for
  // requestEnded to remove.
  requests_.push_back(request);
  request->start();
}

void WeatherManagerV2::requestEnded(platform::HttpRequest& request, RequestKind kind, bool finished) {
  // The list may hold the last strong reference. Without this copy, the erase below could destroy
  // the request while its response is still being read.
  std::shared_ptr<platform::HttpRequest> keep = request.shared_from_this();
  // Removed before the handler runs, because a handler may send the next request and so change the
  // list.
  std::erase(requests_, keep);
  // An HTTP error status or a reply too long to read is a failed request.
  bool readable = finished && WeatherHelper::isReadableReply(request);
  if (!readable) platform::log("weather", "request.error: " + failureDescription(request));
  auto tag = static_cast<int>(request.tag());
  switch (kind) {
    case RequestKind::locate:
      readable ? onHttpReceiveLocatedCityInfo(WeatherHelper::parseResponseJSON(request))
               : onHttpFailToReceiveLocatedCityInfo();
      break;
    case RequestKind::shownForecast:
    case RequestKind::cityForecast:
      readable ? onHttpReceiveWeatherInfo(request, kind == RequestKind::shownForecast)
               : onHttpFailToReceiveWeatherInfo(kind == RequestKind::shownForecast);
      break;
    case RequestKind::alert:
      readable ? onHttpReceiveWeatherAlertInfo(WeatherHelper::parseResponseJSON(request), tag)
               : onHttpFailToReceiveWeatherAlertInfo(tag);
      break;
    case RequestKind::search:
      readable ? onHttpSearchCities(WeatherHelper::parseResponseJSON(request)) : onHttpFailToSearchCities();
      break;
  }
}

// --- Replies -----------------------------------------------------------------------------------------

void WeatherManagerV2::onHttpReceiveLocatedCityInfo(const Value& reply) {
  isLocating_ = false;
  std::shared_ptr<CityInfo> city;
  if (WeatherManagerHelper::isLegalAboutCityInfoFromServer(reply)) city = WeatherProtocol::buildCityInfo(reply, nullptr);
  // A city equal to the current one is not adopted again, which would needlessly drop its stored
  // forecast days.
  if (city) {
    if (!WeatherHelper::isAllEqual(getCurrentCityInfo(), city)) adoptLocatedCity(city);
  } else if (!autoFlag_) {
    callErrorDelegate(kErrorNoCity);
  }
  // Comes after the adoption, so the forecast is asked for with the new city in the cache. When
  // the reply named no city, the refresh still goes on with the city held before.
  sendRequestToGetWeather();
}

void WeatherManagerV2::adoptLocatedCity(const std::shared_ptr<CityInfo>& city) {
  // The old city's days go; its hourly and alert entries stay until replaced.
  if (auto old = getCurrentCityInfo(); old && old->cityCode) cacheManager_->weatherInfos.days.erase(*old->cityCode);
  cacheManager_->currentCityInfo = city;
  sendRequestToToggleBadWeatherReportSwitch(badWeatherReportFlag_, true);
}

void WeatherManagerV2::onHttpFailToReceiveLocatedCityInfo() {
  isLocating_ = false;
  if (!autoFlag_) callErrorDelegate(kErrorNoCity);
  // A failed locate does not end the refresh: the forecast of the city already in the cache is
  // fetched, so a user may hear error 3 and still get new weather.
  sendRequestToGetWeather();
}

// Checks, parses and stores a forecast reply. It answers false, with the cache untouched, when the
// reply is malformed or holds no entry, so earlier weather is not replaced by nothing.
bool WeatherManagerV2::storeForecastReply(const Value& reply, bool shownCity, bool* isHaveAlert) {
  if (!WeatherManagerHelper::isLegalAboutWeatherInfoFromServer(reply)) return false;
  auto forecasts = WeatherProtocol::buildWeatherInfos(reply, isHaveAlert);
  if (!forecasts || forecasts->entryCount() == 0) return false;
  if (shownCity) {
    cacheManager_->weatherInfos = std::move(*forecasts);
    // Set for the shown city alone; a chosen city's reply leaves the last refresh time as it was.
    cacheManager_->lastRefreshTime = forecastStoredNow();
  } else {
    // A chosen city's reply joins the stored forecasts; the shown city's stays.
    cacheManager_->refreshWeatherInfo(*forecasts);
  }
  archiveCache();
  return true;
}

void WeatherManagerV2::onHttpReceiveWeatherInfo(const platform::HttpRequest& request, bool shownCity) {
  // Cleared before the reply is judged, so a faulty reply does not block the next request.
  clearForecastMark(shownCity);
  bool isHaveAlert = false;
  const Value reply = WeatherHelper::parseResponseJSON(request);
  if (!storeForecastReply(reply, shownCity, &isHaveAlert)) {
    if (!autoFlag_) callErrorDelegate(kErrorForecastFailed);
    return;
  }
  // The codes are worked out again from the cache, and the alerts are requested for the city shown
  // now.
  auto shownCodes = WeatherProtocol::getCityCodesForRequest(cacheManager_->getOneCityCode());
  // Stands before the automatic return below, so an automatic refresh fetches alerts too. The tag
  // is still this forecast's own, because no new one can have started since the mark was cleared.
  if (shownCity && isHaveAlert && shownCodes) sendRequestWeatherAlertInfo(*shownCodes, requestWeatherTag_);
  if (autoFlag_) return;
  // Delegates hear of the new weather first and of the check result second; by then the forecast
  // is stored and can be queried inside the call.
  forEachDelegate([&](WeatherManagerV2Delegate& d) { d.weatherInfoRefreshed(*this); });
  callCheckResultDelegate(WeatherProtocol::convertParsedResponse(reply, request.response().body.empty()));
}

// With two city forecasts under way, the first reply brings the counter to 1 and the second to 0;
// the test keeps it from going below.
void WeatherManagerV2::clearForecastMark(bool shownCity) {
  if (shownCity) {
    shownForecastInFlight_ = false;
  } else if (cityForecastsInFlight_ > 0) {
    --cityForecastsInFlight_;
  }
}

void WeatherManagerV2::onHttpFailToReceiveWeatherInfo(bool shownCity) {
  clearForecastMark(shownCity);
  if (!autoFlag_) callErrorDelegate(kErrorForecastFailed);
}

void WeatherManagerV2::onHttpReceiveWeatherAlertInfo(const Value& reply, int tag) {
  std::optional<WeatherAlertTable> alerts;
  if (WeatherManagerHelper::isLegalAboutAlertInfoFromServer(reply)) alerts = WeatherProtocol::buildWeatherAlertInfo(reply);
  // A reply without a single alert is handled as a failure, and the alerts stored before stay in
  // place.
  if (!alerts || alerts->empty()) {
    onHttpFailToReceiveWeatherAlertInfo(tag);
    return;
  }
  // The new table replaces the old one whole, and it is archived before delegates are told.
  cacheManager_->weatherAlertInfos = std::move(*alerts);
  archiveCache();
  if (!autoFlag_) forEachDelegate([&](WeatherManagerV2Delegate& d) { d.weatherAlertRequestSucceed(*this, tag); });
}

void WeatherManagerV2::onHttpFailToReceiveWeatherAlertInfo(int tag) {
  forEachDelegate([&](WeatherManagerV2Delegate& d) { d.weatherAlertRequestFailed(*this, tag); });
}

void WeatherManagerV2::onHttpSearchCities(const Value& reply) {
  // Lowered before delegates are told, so one of them may start the next search inside the call.
  isSearchingCities_ = false;
  callCitiesFoundDelegate(WeatherProtocol::buildCities(reply));
}

void WeatherManagerV2::onHttpFailToSearchCities() {
  isSearchingCities_ = false;
  // Delegates get no list instead of an empty one, which lets them tell a failed search from one
  // that found no city.
  callCitiesFoundDelegate(std::nullopt);
}
