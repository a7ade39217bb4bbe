#pragma once
// The weather facade: the one object through which the rest of the program reads and drives the
// weather. It keeps no weather of its own: every query goes to the engine and its cache and comes
// back as the small values and texts the callers show (target city, today, temperature ranges,
// air quality, language codes). Of its own it adds the relay of four engine reports to its own
// listeners with the last status remembered (5 after an error), the bad-weather push switch and
// the rule that says when the push registration must be sent again.
//
// The message center reads the weather through a smaller view of its own that carries the plain
// name WeatherSyncAdapter; the facade lives in the namespace `weather` so the two never meet.
//
// Listeners are held weakly and told from a copy of the list, so one may join or leave inside a
// call. Main thread, except getAllHintCityInfoPacks, which the launch warms on a worker thread.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/value.h"
#include "platform/foundation/weak_delegates.h"
#include "weather/engine/weather_manager_v2.h"

namespace weather {

class WeatherSyncAdapter;

// What the facade relays; every operation is optional.
class WeatherSyncAdapterDelegate {
 public:
  virtual ~WeatherSyncAdapterDelegate() = default;
  // Follows a status change with 5.
  virtual void weatherManagerError(WeatherSyncAdapter&, int /*error*/) {}
  virtual void weatherManagerWeatherStatusChange(WeatherSyncAdapter&, int /*status*/) {}
  // Follows a status change with 4.
  virtual void weatherManagerCheckResult(WeatherSyncAdapter&, const platform::Value& /*result*/) {}
  virtual void weatherManagerCitiesFound(WeatherSyncAdapter&, const std::optional<CityList>& /*cities*/) {}
};

class WeatherSyncAdapter final : public WeatherManagerV2Delegate {
 public:
  static constexpr int kErrorRelayedStatus = 5;
  static constexpr int kCurrentStatus = 4;
  // The push registration waits this long after a change before it is sent again on a foreground.
  static constexpr std::int64_t kTokenReportRetrySeconds = 3600;

  // Made on first use; joins the engine's listeners then.
  static WeatherSyncAdapter& sharedInstance();

  void addToDelegates(const std::shared_ptr<WeatherSyncAdapterDelegate>& delegate);
  void removeFromDelegates(const WeatherSyncAdapterDelegate* delegate);
  // The last status relayed; 0 before the first.
  int weatherStatus() const { return legacyWeatherStatus_; }

  // --- Switches -----------------------------------------------------------------------------------
  // Status 6 when off; a refresh when the cache is missing or older than 14400 s; else status 4.
  void refreshWeather();
  bool isEnabled() const;
  void setEnabled(bool enabled);
  bool isLocationEnabled() const;
  void setLocationEnabled(bool enabled);
  bool bGetIsC() const;
  void setCelsius(bool celsius);
  void clearLastRefreshTime();
  void clearLastRefreshTimeAndWeatherInfoCache();

  // --- The target city and day --------------------------------------------------------------------
  // With location on the located city (none before one was located, whatever was chosen);
  // otherwise the first chosen city, or none.
  std::shared_ptr<CityInfo> getTargetCityInfo() const;
  // The first chosen city whatever the location switch.
  std::shared_ptr<CityInfo> getSelectedCityInfo() const;
  // The target city's first day.
  std::shared_ptr<WeatherInfo> getTargetWeatherInfo() const;
  std::optional<std::string> strGetWeatherCode() const;
  int getCurrentWeatherCode() const;
  // "low<separator>high", in Fahrenheit when celsius is NO.
  std::optional<std::string> strGetWeatherIsC(bool celsius, std::string_view separator = "/") const;
  // "low/high" in the engine's unit followed by "℃" or "℉".
  std::optional<std::string> getCurrentTemperatureRangeString() const;
  std::optional<std::string> getCurrentTemp(bool celsius, bool low) const;
  std::optional<int> getPmNumber() const;
  // The first alert in force for the target city; none without a city or an alert.
  std::shared_ptr<WeatherAlertInfo> getTargetFirstAlert() const;
  // The air-quality level's text; the unknown one without a day.
  std::string getPmString() const;
  // "PM2.5: n" in simplified Chinese, "AQI: n" otherwise; empty without a day or a figure (0 or the
  // missing-value marker).
  std::string getPMSimpleString() const;
  // "污染指数:n level" in Chinese (simplified or traditional), "AQI:n level" otherwise, with the
  // level's text; empty as above.
  std::string getPMNumberString() const;
  // "n"; empty as above.
  std::string getPMNumberValue() const;
  // "ZH_CN", "ZH_TW" or "EN_US" by the interface language.
  static std::string strGetStandLanguage();
  std::optional<std::string> strGetCityNameLanguage() const;
  static std::string strLanguage();
  static bool bIsEn();
  // The target city for the push registration: "country", "citycode", "provincial", "city",
  // "district" and "timezone", absent ones left out; empty without a city.
  platform::Dictionary targetCityFields() const;

  // --- Bad-weather push and the registration's report rule ----------------------------------------
  // Absent reads NO.
  bool remoteNotificationSwitchOn() const;
  void toggleRemoteNotificationSwinch(bool on);
  // "WeatherRemoteNotificationChanged".
  static void setReportToken(bool report);
  // "kTokenReportLastTime" = now, seconds since 1970.
  static void setReportTime();
  // YES when a change waits and the last attempt is more than an hour old, or its stored time lies
  // before 2001 or more than a day ahead.
  static bool needReportToken();

  // --- Cities -------------------------------------------------------------------------------------
  std::optional<HintCityInfoPacks> getAllHintCityInfoPacks();
  std::optional<std::vector<std::string>> getCityHints();
  std::optional<CityList> getHintRelatedCityInfos();
  void saveUserDefinedCityInfos(const CityList& cities);
  // The answer comes back through weatherManagerCitiesFound.
  void searchCities(const std::string& text);

  // The older weather settings into the cache, once.
  static void convertOldSettings();
  // The older versions' settings and forecast files the conversion reads and removes.
  static std::string getCachedSettingFilePath() { return WeatherManagerV2::cachedSettingFilePath(); }
  static std::string getCachedWeatherFilePath() { return WeatherManagerV2::cachedWeatherFilePath(); }

  // --- The engine's reports -----------------------------------------------------------------------
  void weatherManagerError(WeatherManagerV2&, int error) override;
  void weatherManagerWeatherStatusChange(WeatherManagerV2&, int status) override;
  void weatherManagerCheckResult(WeatherManagerV2&, const platform::Value& result) override;
  void weatherManagerCitiesFound(WeatherManagerV2&, const std::optional<CityList>& cities) override;

 private:
  void relayStatus(int status);
  void forEachDelegate(const std::function<void(WeatherSyncAdapterDelegate&)>& call);

  platform::WeakDelegates<WeatherSyncAdapterDelegate> delegates_;
  int legacyWeatherStatus_ = 0;
};

}  // namespace weather
