#pragma once
// The weather engine: one object for the process that owns the weather cache, keeps the feature's
// settings, decides when the weather is refreshed, locates the device, has the server name its
// city, fetches the forecast of the shown city and, when the server reports alerts for it, the
// city's alerts, runs city searches, holds the chosen and hint cities, and tells its delegates.
//
// Statuses: 0 forecast request sent (or weather switched on), 1 locating, 2 locate request sent,
// 4 nothing due, 6 weather off. Errors: 0 no network, 3 no city for the position, 4 city reply
// error, 13 forecast failed, 14 location off or not allowed, 15 location not allowed for a city.
//
// Delegates are held weakly and told from a copy of the list, so one may join or leave inside a
// call. Main thread, except getAllHintCityInfoPacks, which the launch warms on a worker thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/location_manager.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/value.h"
#include "platform/foundation/weak_delegates.h"
#include "platform/net/http_request.h"
#include "weather/core/weather_cache_manager.h"
#include "weather/core/weather_records.h"

class WeatherManagerV2;

// Every operation is optional.
class WeatherManagerV2Delegate {
 public:
  virtual ~WeatherManagerV2Delegate() = default;
  virtual void weatherManagerError(WeatherManagerV2&, int /*error*/) {}
  virtual void weatherManagerWeatherStatusChange(WeatherManagerV2&, int /*status*/) {}
  // The check result of a forecast reply ("wc.i", "wc.d" and, when faulty, "wc.e").
  virtual void weatherManagerCheckResult(WeatherManagerV2&, const platform::Value& /*result*/) {}
  virtual void weatherManagerToggleBadWeatherReportSwitchResult(WeatherManagerV2&, bool /*result*/, bool /*switchState*/) {}
  virtual void weatherInfoRefreshed(WeatherManagerV2&) {}
  // Nothing when the reply could not be read.
  virtual void weatherManagerCitiesFound(WeatherManagerV2&, const std::optional<CityList>& /*cities*/) {}
  // A receiver acts only when the tag equals the engine's requestWeatherTag.
  virtual void weatherAlertRequestSucceed(WeatherManagerV2&, int /*tag*/) {}
  virtual void weatherAlertRequestFailed(WeatherManagerV2&, int /*tag*/) {}
};

// One hint city of the city search: its hint text and the city.
struct HintCityInfoPack {
  std::string hint;
  std::shared_ptr<CityInfo> city;
};
using HintCityInfoPacks = std::vector<HintCityInfoPack>;

class WeatherManagerV2 final : public platform::LocationManagerDelegate,
                               public std::enable_shared_from_this<WeatherManagerV2> {
 public:
  static constexpr int kRefreshIntervalSeconds = 14400;
  static constexpr int kMaximumChosenCities = 20;
  // The user default of the bad-weather push switch; absent reads as off.
  static constexpr const char* kBadWeatherReportFlagKey = "badWeatherReportFlag";

  static WeatherManagerV2& sharedInstance();
  ~WeatherManagerV2() override;

  void addToDelegates(const std::shared_ptr<WeatherManagerV2Delegate>& delegate);
  void removeFromDelegates(const WeatherManagerV2Delegate* delegate);

  // --- Settings -----------------------------------------------------------------------------------
  bool isEnabled() const { return cacheManager_->isEnabled; }
  // Stores and writes the switch, then status 0 for on or 6 for off; starts no refresh.
  void setEnabled(bool enabled);
  bool isLocationEnabled() const { return cacheManager_->isLocationEnabled; }
  void setLocationEnabled(bool enabled);
  bool isCelsius() const { return cacheManager_->isCelsius; }
  void setCelsius(bool celsius);
  bool isBadWeatherReportSwitchOn() const { return badWeatherReportFlag_; }
  // Stores the wanted state of the bad-weather push and answers success; the push registration
  // carries it to the server.
  void toggleBadWeatherReportSwitch(bool on);
  // The switch request's two replies. The request sends nothing (see its declaration), so no reply
  // comes to them; they keep the reply's rules: "errno" 0 in a JSON object is success.
  void onHttpToggleBadWeatherReportSwitch(const platform::HttpRequest& switchRequest);
  void onHttpFailToToggleBadWeatherReportSwitch(const platform::HttpRequest& switchRequest);
  // The replies' shared step. Nothing happens for a silent request (user info {"data":
  // {"silence": YES}}); otherwise a failure turns the flag back, the action runs (when there is
  // one) and the delegates hear the result with the flag.
  void request(const platform::HttpRequest& switchRequest, bool retFlag,
               const std::function<void()>& informDelegatesIfNotSilence);
  void clearLastRefreshTime();
  void clearLastRefreshTimeAndWeatherInfoCache();

  // --- Refresh ------------------------------------------------------------------------------------
  // Status 6 when off; a refresh when due; else status 4.
  void refreshWeatherIfExceedsInterval(int seconds);
  bool shouldRefreshWithInterval(int seconds) const;
  bool shouldRefresh() const { return shouldRefreshWithInterval(kRefreshIntervalSeconds); }
  void refreshAll(bool automatic);
  void refreshAllWeatherInfo() { refreshAll(false); }
  void refreshWeatherInfoWithCityCode(const std::shared_ptr<CityInfo>& city, bool autoRefresh);
  void requestLocationWeatherWithautoRefresh(bool autoRefresh);
  std::optional<platform::Date> getLastRefreshTime() const { return cacheManager_->lastRefreshTime; }

  // --- Queries ------------------------------------------------------------------------------------
  std::shared_ptr<CityInfo> getCurrentCityInfo() const { return cacheManager_->currentCityInfo; }
  std::optional<WeatherDays> getWeatherInfoForCity(const std::string& cityCode) const;
  std::optional<WeatherHours> getWeatherHoursInfoForCity(const std::string& cityCode) const;
  std::optional<WeatherAlerts> getWeatherAlertInfosWithCityCode(const std::string& cityCode) const;
  WeatherAlerts getEffectiveWeatherAlertInfos(const std::string& cityCode) const;
  // Type 1 to 15, level 1 to 4, and now between start and end, both included.
  static bool alertInfoIsValid(const std::shared_ptr<WeatherAlertInfo>& alert);
  bool isHaveEffectiveAlert(const std::string& cityCode) const;
  int requestWeatherTag() const { return requestWeatherTag_; }
  bool isLocating() const { return isLocating_; }
  // A forecast request of the shown city or of any chosen city is in flight.
  bool isRequestingWeather() const { return shownForecastInFlight_ || cityForecastsInFlight_ > 0; }
  bool isSearchingCities() const { return isSearchingCities_; }
  static bool isNetworkAvailable();

  // --- Cities -------------------------------------------------------------------------------------
  void searchCities(const std::string& text);
  CityList getUserDefinedCityInfos() const { return cacheManager_->userDefinedCityInfos; }
  void saveUserDefinedCityInfos(const CityList& cities);
  // Appends a city not yet chosen (at most 20) and starts a refresh; NO only when the list is full.
  bool addCity(const std::shared_ptr<CityInfo>& city);
  void removeCity(const std::shared_ptr<CityInfo>& city);
  // The located city, else the first chosen one.
  std::shared_ptr<CityInfo> getFirstCity() const;
  // Built once from the resources of the interface language; nothing for traditional Chinese.
  // Any thread: a reader sees no list or the whole of it.
  std::optional<HintCityInfoPacks> getAllHintCityInfoPacks();
  std::optional<std::vector<std::string>> getCityHints();
  std::optional<CityList> getHintRelatedCityInfos();
  static HintCityInfoPacks buildAllHintCityInfoPacks(const std::string& path);
  static std::optional<HintCityInfoPack> parseRow(const std::string& row);
  static std::optional<std::string> replaceUnicode(const std::string& cityText);
  static std::shared_ptr<CityInfo> parseCityFromPlist(const std::string& cityText);
  // The device and weather fields of the push registration; absent values are left out.
  platform::Dictionary buildWeatherUploadDictionary() const;

  // --- Older settings -----------------------------------------------------------------------------
  // Turns the older weather settings into the cache once ("weatherCleanedUp"); the engine runs it
  // before it loads the cache, so the converted settings are the ones it keeps.
  static void convertOldSettings();
  // The older versions' files the conversion reads: "weather.setting" and "weather.cache" in
  // Library/Caches.
  static std::string cachedSettingFilePath();
  static std::string cachedWeatherFilePath();

  // --- Location manager's delegate ----------------------------------------------------------------
  void locationManagerDidUpdateLocation(platform::LocationManager&, const platform::Location& newLocation,
                                        const std::optional<platform::Location>& oldLocation) override;
  void locationManagerDidFail(platform::LocationManager&, const platform::LocationError& error) override;
  // A change of permission waits for the next refresh, which reads it.
  void locationManagerDidChangeAuthorization(platform::LocationManager&, platform::AuthorizationStatus) override {}

 private:
  friend class platform::Singleton<WeatherManagerV2>;
  enum class RequestKind { locate, shownForecast, cityForecast, alert, search };

  WeatherManagerV2();

  // Requests and their replies.
  void sendRequestToLocateCity(platform::Coordinate coordinate);
  void sendRequestToGetWeather();
  void sendRequestToGetWeatherWithCityCode(const std::string& cityCode);
  void sendRequestWeatherAlertInfo(const std::string& cityCodes, int tag);
  void sendRequestToSearchCities(const std::string& text);
  // The bad-weather switch request: empty, it sends nothing and tells nobody. The switch reaches
  // the server with the push registration instead.
  void sendRequestToToggleBadWeatherReportSwitch(bool on, bool silence);
  void storeBadWeatherReportFlag();
  void sendHttpRequest(const std::string& url, RequestKind kind, int tag = 0);
  void requestEnded(platform::HttpRequest& request, RequestKind kind, bool finished);
  void onHttpReceiveLocatedCityInfo(const platform::Value& reply);
  void onHttpFailToReceiveLocatedCityInfo();
  void onHttpReceiveWeatherInfo(const platform::HttpRequest& request, bool shownCity);
  void onHttpFailToReceiveWeatherInfo(bool shownCity);
  void clearForecastMark(bool shownCity);
  void onHttpReceiveWeatherAlertInfo(const platform::Value& reply, int tag);
  void onHttpFailToReceiveWeatherAlertInfo(int tag);
  void onHttpSearchCities(const platform::Value& reply);
  void onHttpFailToSearchCities();
  bool storeForecastReply(const platform::Value& reply, bool shownCity, bool* isHaveAlert);
  void adoptLocatedCity(const std::shared_ptr<CityInfo>& city);

  // Location.
  bool isPermissionUsable(bool automatic) const;
  void startLocationUpdates();
  void stopLocationUpdates();

  // Delegates, each told from a copy of the list.
  void forEachDelegate(const std::function<void(WeatherManagerV2Delegate&)>& call);
  void callErrorDelegate(int error);
  void callWeatherStatusChangeDelegate(int status);
  void callCheckResultDelegate(const platform::Value& result);
  void callCitiesFoundDelegate(const std::optional<CityList>& cities);
  void callToggleSwitchDelegate(bool result, bool switchState);

  void archiveCache();
  void cancelRequests();

  bool isLocating_ = false;
  bool shownForecastInFlight_ = false;
  int cityForecastsInFlight_ = 0;
  bool isSearchingCities_ = false;
  // A switch request in flight; nothing sends one, and its replies clear it.
  bool isUploading_ = false;
  bool badWeatherReportFlag_ = false;
  bool autoFlag_ = false;
  std::shared_ptr<WeatherCacheManager> cacheManager_;
  std::unique_ptr<platform::LocationManager> locationManager_;
  platform::WeakDelegates<WeatherManagerV2Delegate> delegates_;
  std::mutex hintCitiesMutex_;
  std::shared_ptr<const HintCityInfoPacks> allHintCityInfoPacks_;
  int requestWeatherTag_ = 0;
  std::vector<std::shared_ptr<platform::HttpRequest>> requests_;
};
