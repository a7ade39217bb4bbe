/*
 * Puts a narrow face on the shared weather engine: switches and city calls are passed straight on,
 * and reads are narrowed to one target city and its first forecast day. The text getters build on
 * that day, so a missing city, code or forecast ends in an empty or unknown value at each of them.
 * In the other direction the object listens to the engine and repeats its reports to its own
 * listeners, remembering the last status. A separate pair of user defaults decides when the push
 * registration is due again.
 */
#include "weather/facade/weather_sync_adapter.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "common/helpers/language_check.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/stored_time.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "shell/context/cvn_app.h"
#include "weather/core/weather_utility.h"

using platform::Value;

namespace {

// Both strings name values kept on the device between launches; under a changed key a waiting
// change or the last report time would no longer be found.
constexpr const char* kReportTokenKey = "WeatherRemoteNotificationChanged";
constexpr const char* kTokenReportLastTimeKey = "kTokenReportLastTime";

WeatherManagerV2& facadeEngine() { return WeatherManagerV2::sharedInstance(); }

// The highest figure of each air-quality level, mildest first; above the last is the worst.
struct FacadePollutionLevel {
  int highest;
  const char* key;
};
// The order matters, because getPmString() takes the first level whose highest figure is not below
// the day's. With the rows out of order a mild day could get a worse text.
constexpr std::array<FacadePollutionLevel, 5> kFacadePollutionLevels{{
    {50, "weather_pollution_good"},
    {100, "weather_pollution_normal"},
    {150, "weather_pollution_light_polluted"},
    {200, "weather_pollution_middle_polluted"},
    {300, "weather_pollution_heavy_polluted"},
}};

// The day's air-quality figure when it has one: 0 and the missing-value marker mean none.
std::optional<int> facadePollutionFigure(const std::shared_ptr<WeatherInfo>& day) {
  if (!day || day->pollutionDegree == 0 || day->pollutionDegree == WeatherUtility::kMissingValue) return std::nullopt;
  return day->pollutionDegree;
}

// An empty text is treated like an absent one, so the registration never carries a blank field.
void facadePutIfPresent(platform::Dictionary& fields, const char* key, const std::optional<std::string>& text) {
  if (text && !text->empty()) fields[key] = Value(*text);
}

}  // namespace

namespace weather {

WeatherSyncAdapter& WeatherSyncAdapter::sharedInstance() {
  return platform::Singleton<WeatherSyncAdapter>::get("weather.WeatherSyncAdapter", [] {
    auto facade = std::make_shared<WeatherSyncAdapter>();
    // The engine holds its listeners weakly, so this registration alone does not keep the facade
    // alive.
    facadeEngine().addToDelegates(facade);
    return facade;
  });
}

// --- Listeners ---------------------------------------------------------------------------------

void WeatherSyncAdapter::addToDelegates(const std::shared_ptr<WeatherSyncAdapterDelegate>& delegate) { delegates_.add(delegate); }

void WeatherSyncAdapter::removeFromDelegates(const WeatherSyncAdapterDelegate* delegate) { delegates_.remove(delegate); }

void WeatherSyncAdapter::forEachDelegate(const std::function<void(WeatherSyncAdapterDelegate&)>& call) { delegates_.forEach(call); }

void WeatherSyncAdapter::relayStatus(int status) {
  // Set before the listeners are told, so one that asks weatherStatus() inside the call already
  // reads the new value.
  legacyWeatherStatus_ = status;
  forEachDelegate([&](WeatherSyncAdapterDelegate& d) { d.weatherManagerWeatherStatusChange(*this, status); });
}

void WeatherSyncAdapter::weatherManagerError(WeatherManagerV2&, int error) {
  // The status goes to all listeners first and the error itself in a second round, so a listener
  // that handles only statuses still learns that something failed.
  relayStatus(kErrorRelayedStatus);
  forEachDelegate([&](WeatherSyncAdapterDelegate& d) { d.weatherManagerError(*this, error); });
}

void WeatherSyncAdapter::weatherManagerWeatherStatusChange(WeatherManagerV2&, int status) { relayStatus(status); }

// A check result also stands for up-to-date weather, so status 4 replaces whatever status was
// remembered before the result is handed on.
void WeatherSyncAdapter::weatherManagerCheckResult(WeatherManagerV2&, const Value& result) {
  relayStatus(kCurrentStatus);
  forEachDelegate([&](WeatherSyncAdapterDelegate& d) { d.weatherManagerCheckResult(*this, result); });
}

void WeatherSyncAdapter::weatherManagerCitiesFound(WeatherManagerV2&, const std::optional<CityList>& cities) {
  forEachDelegate([&](WeatherSyncAdapterDelegate& d) { d.weatherManagerCitiesFound(*this, cities); });
}

// --- Switches ----------------------------------------------------------------------------------

void WeatherSyncAdapter::refreshWeather() {
  facadeEngine().refreshWeatherIfExceedsInterval(WeatherManagerV2::kRefreshIntervalSeconds);
}

bool WeatherSyncAdapter::isEnabled() const { return facadeEngine().isEnabled(); }
void WeatherSyncAdapter::setEnabled(bool enabled) { facadeEngine().setEnabled(enabled); }
bool WeatherSyncAdapter::isLocationEnabled() const { return facadeEngine().isLocationEnabled(); }
void WeatherSyncAdapter::setLocationEnabled(bool enabled) { facadeEngine().setLocationEnabled(enabled); }
bool WeatherSyncAdapter::bGetIsC() const { return facadeEngine().isCelsius(); }
void WeatherSyncAdapter::setCelsius(bool celsius) { facadeEngine().setCelsius(celsius); }
void WeatherSyncAdapter::clearLastRefreshTime() { facadeEngine().clearLastRefreshTime(); }
void WeatherSyncAdapter::clearLastRefreshTimeAndWeatherInfoCache() {
  facadeEngine().clearLastRefreshTimeAndWeatherInfoCache();
}

// --- The target city and day -------------------------------------------------------------------

std::shared_ptr<CityInfo> WeatherSyncAdapter::getTargetCityInfo() const {
  WeatherManagerV2& engine = facadeEngine();
  if (engine.isLocationEnabled()) return engine.getCurrentCityInfo();
  return getSelectedCityInfo();
}

std::shared_ptr<CityInfo> WeatherSyncAdapter::getSelectedCityInfo() const {
  const CityList chosen = facadeEngine().getUserDefinedCityInfos();
  return chosen.empty() ? nullptr : chosen.front();
}

// The base of the weather getters below. A city without a code cannot be looked up, and both an
// unknown forecast and an empty one give null, so callers need a single check.
std::shared_ptr<WeatherInfo> WeatherSyncAdapter::getTargetWeatherInfo() const {
  std::shared_ptr<CityInfo> city = getTargetCityInfo();
  if (!city || !city->cityCode) return nullptr;
  const std::optional<WeatherDays> days = facadeEngine().getWeatherInfoForCity(*city->cityCode);
  return days && !days->empty() ? days->front() : nullptr;
}

std::optional<std::string> WeatherSyncAdapter::strGetWeatherCode() const {
  std::shared_ptr<WeatherInfo> day = getTargetWeatherInfo();
  if (!day) return std::nullopt;
  return std::to_string(day->weatherCode);
}

// Returns 0 without a day, so a caller that must tell "no weather" from a code of 0 needs
// strGetWeatherCode(), which returns no value instead.
int WeatherSyncAdapter::getCurrentWeatherCode() const {
  std::shared_ptr<WeatherInfo> day = getTargetWeatherInfo();
  return day ? day->weatherCode : 0;
}

// The temperatures are joined as they come from the day: a low of 3 and a high of 12 with the
// default separator give "3/12", without a unit.
std::optional<std::string> WeatherSyncAdapter::strGetWeatherIsC(bool celsius, std::string_view separator) const {
  std::shared_ptr<WeatherInfo> day = getTargetWeatherInfo();
  if (!day) return std::nullopt;
  return std::to_string(day->getLowTemp(celsius)) + std::string(separator) + std::to_string(day->getHighTemp(celsius));
}

std::optional<std::string> WeatherSyncAdapter::getCurrentTemperatureRangeString() const {
  // Read once and used for both the figures and the sign, so the two cannot disagree.
  const bool celsius = bGetIsC();
  std::optional<std::string> range = strGetWeatherIsC(celsius);
  if (!range) return std::nullopt;
  return *range + (celsius ? "℃" : "℉");
}

std::optional<std::string> WeatherSyncAdapter::getCurrentTemp(bool celsius, bool low) const {
  std::shared_ptr<WeatherInfo> day = getTargetWeatherInfo();
  if (!day) return std::nullopt;
  return std::to_string(low ? day->getLowTemp(celsius) : day->getHighTemp(celsius));
}

// Hands out the figure unfiltered: 0 and the missing-value marker come through here, whereas the
// text getters turn them into an empty text.
std::optional<int> WeatherSyncAdapter::getPmNumber() const {
  std::shared_ptr<WeatherInfo> day = getTargetWeatherInfo();
  if (!day) return std::nullopt;
  return day->pollutionDegree;
}

std::shared_ptr<WeatherAlertInfo> WeatherSyncAdapter::getTargetFirstAlert() const {
  std::shared_ptr<CityInfo> city = getTargetCityInfo();
  if (!city || !city->cityCode) return nullptr;
  // The engine has already dropped alerts that are not in force, so the first entry can be shown
  // as it is.
  const WeatherAlerts alerts = facadeEngine().getEffectiveWeatherAlertInfos(*city->cityCode);
  return alerts.empty() ? nullptr : alerts.front();
}

std::string WeatherSyncAdapter::getPmString() const {
  std::shared_ptr<WeatherInfo> day = getTargetWeatherInfo();
  // The missing-value marker is no figure, not the worst air.
  if (!day || day->pollutionDegree == WeatherUtility::kMissingValue) {
    return platform::localizedString("weather_pollution_unknown");
  }
  // Upper bounds belong to their level: 100 is still normal, 101 is lightly polluted, 300 is heavy
  // and 301 falls through to the extreme text. A figure of 0 matches the first level here, unlike
  // in the getters that show the number.
  for (const FacadePollutionLevel& level : kFacadePollutionLevels) {
    if (day->pollutionDegree <= level.highest) return platform::localizedString(level.key);
  }
  return platform::localizedString("weather_pollution_extreme_polluted");
}

std::string WeatherSyncAdapter::getPMSimpleString() const {
  std::optional<int> figure = facadePollutionFigure(getTargetWeatherInfo());
  if (!figure) return {};
  return (LanguageCheck::isSimplifiedChinese() ? "PM2.5: " : "AQI: ") + std::to_string(*figure);
}

std::string WeatherSyncAdapter::getPMNumberString() const {
  std::optional<int> figure = facadePollutionFigure(getTargetWeatherInfo());
  // Returning here keeps the unknown level's text from ever being joined to a number. With a
  // figure of 120 the result is the prefix, "120", a space and the lightly polluted text.
  if (!figure) return {};
  return (LanguageCheck::isChinese() ? "污染指数:" : "AQI:") + std::to_string(*figure) + " " + getPmString();
}

std::string WeatherSyncAdapter::getPMNumberValue() const {
  std::optional<int> figure = facadePollutionFigure(getTargetWeatherInfo());
  return figure ? std::to_string(*figure) : std::string();
}

std::string WeatherSyncAdapter::strGetStandLanguage() {
  // Compared with the two exact codes; any other language code gets the English one.
  const std::string language = strLanguage();
  if (language == "zh-Hant") return "ZH_TW";
  if (language == "zh-Hans") return "ZH_CN";
  return "EN_US";
}

std::optional<std::string> WeatherSyncAdapter::strGetCityNameLanguage() const {
  std::shared_ptr<CityInfo> city = getTargetCityInfo();
  return city ? city->getShortenDisplayName() : std::nullopt;
}

std::string WeatherSyncAdapter::strLanguage() { return CvnApp::currentApp().currentLanguage(); }

bool WeatherSyncAdapter::bIsEn() { return !LanguageCheck::isChinese(); }

// Some keys differ from the fields they come from: "provincial" is the province and "district" the
// county. The time zone is sent by name and only when the city has one.
platform::Dictionary WeatherSyncAdapter::targetCityFields() const {
  platform::Dictionary fields;
  std::shared_ptr<CityInfo> city = getTargetCityInfo();
  if (!city) return fields;
  facadePutIfPresent(fields, "country", city->country);
  facadePutIfPresent(fields, "citycode", city->cityCode);
  facadePutIfPresent(fields, "provincial", city->province);
  facadePutIfPresent(fields, "city", city->city);
  facadePutIfPresent(fields, "district", city->county);
  if (city->timeZone) fields["timezone"] = Value(city->timeZone->name());
  return fields;
}

// --- Bad-weather push and the registration's report rule ---------------------------------------

bool WeatherSyncAdapter::remoteNotificationSwitchOn() const { return facadeEngine().isBadWeatherReportSwitchOn(); }

// The engine's answer to a toggle is not among the reports this class overrides, so its own
// listeners are not told; remoteNotificationSwitchOn() gives the current state.
void WeatherSyncAdapter::toggleRemoteNotificationSwinch(bool on) { facadeEngine().toggleBadWeatherReportSwitch(on); }

// Passing true marks a change as waiting for needReportToken(), and false ends the wait. It leaves
// the time of the last report alone, which setReportTime() writes.
void WeatherSyncAdapter::setReportToken(bool report) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setBool(report, kReportTokenKey);
  defaults.synchronize();
}

void WeatherSyncAdapter::setReportTime() {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  // The cast drops the fraction, so the stored time is in whole seconds; needReportToken() floors
  // the present time to match.
  defaults.setInteger(static_cast<std::int64_t>(platform::Clock::current().now()), kTokenReportLastTimeKey);
  defaults.synchronize();
}

bool WeatherSyncAdapter::needReportToken() {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  // Without a waiting change the age of the last report does not matter, however old it is.
  if (!defaults.boolForKey(kReportTokenKey)) return false;
  const double now = std::floor(platform::Clock::current().now());
  const std::optional<double> reported =
      platform::storedTimeSince1970(defaults.objectForKey(kTokenReportLastTimeKey), now);
  // A stored time that cannot be used counts as due, so a bad value cannot block the report.
  // Otherwise the wait must be exceeded: after a report at second T, T + 3600 is still too early
  // and T + 3601 is due.
  return !reported || now > *reported + kTokenReportRetrySeconds;
}

// --- Cities ------------------------------------------------------------------------------------

std::optional<HintCityInfoPacks> WeatherSyncAdapter::getAllHintCityInfoPacks() {
  // Touches neither the listener list nor the remembered status, and must stay so, since the
  // launch calls it from a worker thread while those belong to the main thread.
  return facadeEngine().getAllHintCityInfoPacks();
}

std::optional<std::vector<std::string>> WeatherSyncAdapter::getCityHints() { return facadeEngine().getCityHints(); }

std::optional<CityList> WeatherSyncAdapter::getHintRelatedCityInfos() { return facadeEngine().getHintRelatedCityInfos(); }

void WeatherSyncAdapter::saveUserDefinedCityInfos(const CityList& cities) {
  facadeEngine().saveUserDefinedCityInfos(cities);
}

void WeatherSyncAdapter::searchCities(const std::string& text) { facadeEngine().searchCities(text); }

// Needs no engine object. The conversion leaves a mark in the user defaults, so calling it at
// every launch costs only that lookup once it has run.
void WeatherSyncAdapter::convertOldSettings() { WeatherManagerV2::convertOldSettings(); }

}  // namespace weather
