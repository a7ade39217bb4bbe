/*
 * Builds the URLs of the weather requests and turns their parsed replies into records. Each URL
 * starts from a fresh set of escaped values read from the running app, so a changed interface
 * language shows in the next URL. The reply builders test the reply's status field where it has
 * one, then walk its "data" or "forecast" tables by city code, leaving the reading of single
 * fields to WeatherHelper. The check result is made apart from those builders, from the raw body
 * or from a reply parsed earlier.
 */
#include "weather/core/weather_protocol.h"

#include "common/foundation/percent_escapes.h"
#include "platform/foundation/format.h"
#include "platform/foundation/json.h"
#include "platform/foundation/time_zone.h"
#include "platform/net/server_hosts.h"
#include "shell/context/cvn_app.h"
#include "weather/core/weather_helper.h"

using platform::Value;

namespace {

constexpr const char* kWeatherProductWord = "Corvane";

// One value of a query: every character that could end it or start another is escaped.
std::string queryValue(std::string_view value) {
  // A text that cannot be escaped becomes an empty value, so the field stays in the query and the
  // URL is still built.
  return percent_escapes::escape(value, "!$&'()*+,/:;=?@#", "UTF-8").value_or(std::string());
}

// The texts are held already escaped and go into a URL as they are; escaping them again would turn
// their percent signs into data.
struct SharedQuery {
  std::string locale;
  std::string zone;
  std::string version;
  std::string system;
  int jailbroken = 0;
  std::string language;
};

SharedQuery sharedQuery() {
  CvnApp& app = CvnApp::currentApp();
  // The values fill SharedQuery by position, so this order has to follow its fields.
  return {queryValue(WeatherProtocol::getLocaleString()), queryValue(platform::TimeZone::local().name()),
          queryValue(app.appInternalVersion()),           queryValue(app.systemVersion()),
          app.isJailBreakDevice() ? 1 : 0,                queryValue(app.currentLanguage())};
}

std::string weatherUrl(const std::string& pathAndQuery) {
  return platform::ServerHosts::shared().url("weather", pathAndQuery);
}

std::string cityCodesUrl(const char* path, std::string_view cityCodes) {
  SharedQuery query = sharedQuery();
  // The arguments match the placeholders by position. The city codes are escaped as one value
  // after joining, so the server decodes "a|b" from "cc" as a whole.
  return weatherUrl(platform::format("%@?cc=%@&locale=%@&tz=%@&f=%@&ver=%@&os=%@&jb=%d",
                                     {path, queryValue(cityCodes), query.locale, query.zone, kWeatherProductWord,
                                      query.version, query.system, query.jailbroken}));
}

// A day of a checked forecast: the base fields, the city it belongs to, the update time and
// today's weather code.
std::shared_ptr<WeatherInfo> dayOfReply(const Value& day, const std::string& cityCode) {
  std::shared_ptr<WeatherInfo> record = WeatherHelper::buildSingleWeather(day);
  record->cityCode = cityCode;
  record->dataUpdateTimestamp = WeatherHelper::looseInteger(day["up"]);
  record->weatherCodeToday = WeatherHelper::validateIntegerArray(day["wctd"]);
  return record;
}

// The flag of the alert entry visited last, as the server sends one city a request.
bool alertFlagOf(const Value& alert) {
  bool flag = false;
  if (!alert.isDictionary()) return flag;
  for (const auto& [code, entry] : alert.dictionaryItems()) flag = WeatherHelper::looseInteger(entry["ae"]) != 0;
  return flag;
}

// Searches depth first and stops at the first null, so {"1":[{"tn":null}]} is found through
// object, list and object. A text containing the word null does not count.
bool holdsNull(const Value& value) {
  if (value.isNull()) return true;
  if (value.isArray()) {
    for (const Value& item : value.arrayItems()) {
      if (holdsNull(item)) return true;
    }
  }
  if (value.isDictionary()) {
    for (const auto& [key, item] : value.dictionaryItems()) {
      if (holdsNull(item)) return true;
    }
  }
  return false;
}

}  // namespace

std::string WeatherProtocol::getLocaleString() {
  std::string language = CvnApp::currentApp().currentLanguage();
  // The names are compared whole, so any language but these two, Japanese "ja" for instance, gets
  // "en_us".
  if (language == "zh-Hant") return "zh_tw";
  if (language == "zh-Hans") return "zh_cn";
  return "en_us";
}

std::optional<std::string> WeatherProtocol::getCityCodesForRequest(const std::vector<std::string>& codes) {
  if (codes.empty()) return std::nullopt;
  // The first code is taken before the loop so that no bar leads the text: a, b and c give
  // "a|b|c", and a alone gives "a".
  std::string joined = codes.front();
  for (std::size_t index = 1; index < codes.size(); ++index) joined += "|" + codes[index];
  return joined;
}

std::string WeatherProtocol::locateUrl(double latitude, double longitude) {
  SharedQuery query = sharedQuery();
  // "%f" writes six decimals, so 39.9042 is sent as 39.904200. "locale" and "lang" differ on
  // purpose of content: for "ja" they carry en_us and ja.
  return weatherUrl(platform::format("/api/city/locate?lat=%f&lng=%f&locale=%@&tz=%@&f=%@&ver=%@&os=%@&jb=%d&lang=%@",
                                     {latitude, longitude, query.locale, query.zone, kWeatherProductWord,
                                      query.version, query.system, query.jailbroken, query.language}));
}

std::string WeatherProtocol::forecastUrl(std::string_view cityCodes) { return cityCodesUrl("/api/forecasts", cityCodes); }

std::string WeatherProtocol::alertUrl(std::string_view cityCodes) { return cityCodesUrl("/api/alert", cityCodes); }

std::string WeatherProtocol::searchUrl(std::string_view searchText) {
  SharedQuery query = sharedQuery();
  // The app version travels as "v" here, while the other weather URLs name it "ver".
  return weatherUrl(platform::format("/api/city/search?cn=%@&locale=%@&tz=%@&f=%@&v=%@&os=%@&jb=%d&lang=%@",
                                     {queryValue(searchText), query.locale, query.zone, kWeatherProductWord,
                                      query.version, query.system, query.jailbroken, query.language}));
}

std::string WeatherProtocol::pullSettingsUrl() {
  return platform::ServerHosts::shared().url(
      "push", platform::format("/rpc/city/get?devicetoken=%@&from=%@",
                               {queryValue(CvnApp::currentApp().deviceID()), kWeatherProductWord}));
}

std::optional<CityList> WeatherProtocol::buildCities(const Value& reply) {
  if (!reply.isDictionary() || WeatherHelper::looseInteger(reply["errno"]) != 0) return std::nullopt;
  CityList cities;
  for (const Value& object : reply["data"].arrayItems()) {
    // A city that cannot be built is skipped, so a reply with errno 0 can still give an empty
    // list, which is not the same as nothing.
    if (auto city = WeatherHelper::buildSingleCity(object)) cities.push_back(std::move(city));
  }
  return cities;
}

std::shared_ptr<CityInfo> WeatherProtocol::buildCityInfo(const Value& reply, bool* errnoFailed) {
  bool failed = !reply.isDictionary() || WeatherHelper::looseInteger(reply["errno"]) != 0;
  // Set before either return, so a caller can tell a refused reply (true) from a first city that
  // could not be built (false); both return null. The pointer itself may be null.
  if (errnoFailed) *errnoFailed = failed;
  if (failed) return nullptr;
  return WeatherHelper::buildSingleCity(reply["data"][0]);
}

std::optional<WeatherForecasts> WeatherProtocol::buildWeatherInfos(const Value& reply, bool* isHaveAlert) {
  // Cleared first, so a refused reply or one without forecast cities leaves false and not the
  // caller's earlier value.
  if (isHaveAlert) *isHaveAlert = false;
  if (!reply.isDictionary() || WeatherHelper::looseInteger(reply["rc"]) <= 0) return std::nullopt;
  WeatherForecasts forecasts;
  for (const auto& [code, days] : reply["forecast"].dictionaryItems()) {
    if (isHaveAlert) *isHaveAlert = alertFlagOf(reply["alert"]);
    // Creates the city's entry even when its list of days turns out empty.
    WeatherDays& list = forecasts.days[code];
    for (const Value& day : days.arrayItems()) list.push_back(dayOfReply(day, code));
  }
  for (const auto& [code, hours] : reply["hourly_forecast"].dictionaryItems()) {
    WeatherHours& list = forecasts.hours[code];
    for (const Value& hour : hours.arrayItems()) {
      // Three values are passed, in the order code, temperature, hour; the UV index keeps its
      // default.
      list.push_back(std::make_shared<HourInfo>(WeatherHelper::validateIntegerArray(hour["wc"]),
                                                WeatherHelper::looseInteger(hour["tm"]),
                                                WeatherHelper::looseInteger(hour["h"])));
    }
  }
  return forecasts;
}

std::optional<WeatherAlertTable> WeatherProtocol::buildWeatherAlertInfo(const Value& reply) {
  if (!reply.isDictionary()) return std::nullopt;
  WeatherAlertTable alerts;
  for (const auto& [code, list] : reply["data"].dictionaryItems()) {
    WeatherAlerts& records = alerts[code];
    for (const Value& alert : list.arrayItems()) {
      // The constructor takes its values by position: "pt" becomes the start time, "et" the end
      // time, "ttl" the current effective time and "tt" the title.
      records.push_back(std::make_shared<WeatherAlertInfo>(
          static_cast<int>(alert["at"].integerValue()), static_cast<int>(alert["al"].integerValue()),
          alert["pt"].stringValue(), alert["et"].stringValue(), alert["ttl"].stringValue(),
          alert["tt"].stringValue(), alert["desc"].stringValue()));
    }
  }
  return alerts;
}

Value WeatherProtocol::convertJSONResponse(const std::optional<platform::Data>& body) {
  // A missing body is never parsed; an empty one is flagged whatever the parser answers for it.
  return convertParsedResponse(body ? WeatherHelper::parseResponseBody(*body) : Value(), !body || body->empty());
}

Value WeatherProtocol::convertParsedResponse(const Value& reply, bool withoutBody) {
  platform::Dictionary result{{"wc.i", Value("wc.i.rwi")}};
  // A JSON null value marks a reply the server could not fill; letters inside a text do not.
  bool faulty = withoutBody || reply.isNil() || holdsNull(reply) || !reply["error"].isNil();
  if (faulty) result["wc.e"] = 1;
  // Readers can rely on "wc.d" being an object: the array [1] becomes {}, while {"error":"busy"}
  // is kept as it came although it is flagged.
  result["wc.d"] = reply.isDictionary() ? reply : Value(platform::Dictionary{});
  return Value(std::move(result));
}
