#pragma once
// The weather server's four requests and what their replies become: the locale and query values,
// the URLs on the server-host setting "weather", the city lists, the forecasts with their alert
// flag, the alerts, and the check result handed to the engine's delegates after each forecast
// reply. Replies are read only after WeatherManagerHelper's checks; each value of a query is
// escaped on its own, so a typed search text stays one value. Main thread (the queries read the
// runtime context).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/value.h"
#include "weather/core/weather_records.h"

class WeatherProtocol {
 public:
  // "zh_cn" for a simplified Chinese interface, "zh_tw" for traditional, else "en_us".
  static std::string getLocaleString();
  // The codes joined by "|"; nothing for none.
  static std::optional<std::string> getCityCodesForRequest(const std::vector<std::string>& codes);

  static std::string locateUrl(double latitude, double longitude);
  static std::string forecastUrl(std::string_view cityCodes);
  static std::string alertUrl(std::string_view cityCodes);
  static std::string searchUrl(std::string_view searchText);
  // The pull-settings address on the push host.
  static std::string pullSettingsUrl();

  // The cities of a city reply, unknown zones left out; nothing when "errno" is not 0.
  static std::optional<CityList> buildCities(const platform::Value& reply);
  // The first city of a city reply whose "errno" is 0: nothing when it is not 0 (*errnoFailed is
  // then set), and a null city when that first city names an unknown zone.
  static std::shared_ptr<CityInfo> buildCityInfo(const platform::Value& reply, bool* errnoFailed);
  // The forecasts of a forecast reply and whether the city has alerts; nothing when "rc" is not
  // above 0.
  static std::optional<WeatherForecasts> buildWeatherInfos(const platform::Value& reply, bool* isHaveAlert);
  static std::optional<WeatherAlertTable> buildWeatherAlertInfo(const platform::Value& reply);
  // The check result of a forecast reply's body: "wc.i" "wc.i.rwi", "wc.d" the reply as an object
  // (empty when it is none), "wc.e" 1 when the body is missing or empty, too long, not a JSON
  // object, holds a JSON null value or has a key "error".
  static platform::Value convertJSONResponse(const std::optional<platform::Data>& body);
  // The same check result of a reply parsed already (parseResponseBody's answer), so that a forecast
  // reply is parsed once for the stored forecast and its check result; `withoutBody` when the body
  // was missing or empty.
  static platform::Value convertParsedResponse(const platform::Value& reply, bool withoutBody);
};
