#pragma once
// Class operations the weather shares: temperature conversions and the city comparison of the
// records, the paths and refresh time stamps of the cache, and the request building, reply
// reading and record building of the server protocol. Main thread, except the pure conversions
// and builders, which any thread may call.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"
#include "platform/net/http_request.h"
#include "weather/core/weather_records.h"

class WeatherHelper {
 public:
  // c × 1.8 + 32 and (f − 32) ÷ 1.8 in double precision, truncated toward zero.
  static int c2f(int celsius);
  static int f2c(int fahrenheit);
  // Both present and their code, city, country, zone, province and county equal by value.
  static bool isAllEqual(const std::shared_ptr<CityInfo>& cached, const std::shared_ptr<CityInfo>& fresh);

  static std::string getDocumentFilePathForCache(std::string_view name);
  static std::string getFilePathForCache(std::string_view name);
  static std::string getBlurImageFilePathForCache(std::string_view name);
  // Stores now under the user-defaults key and writes the defaults.
  static void updateRefreshTime(std::string_view key);
  // YES without a stored date, else when more than the interval has passed since it.
  static bool shouldRefresh(std::string_view key, int intervalSeconds);

  // The most bytes a weather reply may hold; a longer one is refused before it is read.
  static constexpr std::size_t kMaximumReplyBytes = 256 * 1024;

  // A GET of the URL with the weather requests' settings, not yet started.
  static std::shared_ptr<platform::HttpRequest> buildHttpRequest(const std::string& url,
                                                                 platform::HttpRequestDelegate* delegate);
  // The pull-settings request on the push host.
  static std::shared_ptr<platform::HttpRequest> buildPullSettingsRequest(platform::HttpRequestDelegate* delegate);
  // Whether the finished request's body is too long to be read.
  static bool isReplyTooLarge(const platform::HttpRequest& request);
  // A finished request whose answer can be read at all: a success status and a body within the
  // limit. Anything else counts as a failed request.
  static bool isReadableReply(const platform::HttpRequest& request);
  // The body as a JSON object; nil when it is too long, not UTF-8, not JSON or not an object.
  static platform::Value parseResponseJSON(const platform::HttpRequest& request);
  static platform::Value parseResponseBody(const platform::Data& body);
  // How many bodies within the limit were parsed since the process began, from any thread: a reply
  // is parsed once however many readers it has, which the tests count.
  static std::uint64_t parsedReplyCount();

  // A city object of a reply or a hint list; nothing for nothing or an unknown zone name.
  static std::shared_ptr<CityInfo> buildSingleCity(const platform::Value& city);
  // A forecast day through the base fields, with an empty city code.
  static std::shared_ptr<WeatherInfo> buildSingleWeather(const platform::Value& day);
  // The first element of a list; 0 or empty when the list is missing, empty or starts with null.
  static int validateIntegerArray(const platform::Value& list);
  static std::string validateStringArray(const platform::Value& list);
  static float validateFloatArray(const platform::Value& list);
  // A value that may be a number, a text, null or missing, read as an integer (0 for the last two).
  static int looseInteger(const platform::Value& value);
};
