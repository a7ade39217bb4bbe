/*
 * Builds the weather requests, judges finished ones, and turns reply bodies into values and then
 * into city and day records. A reply passes from isReadableReply to parseResponseJSON, which hands
 * its body to parseResponseBody; the record builders then work on parts of the parsed value. Unfit
 * input gives nil, null, zero or an empty text rather than an error, so callers must test what
 * they get. The parse counter is the one piece of shared state.
 */
#include <atomic>
#include <cstdint>

#include "platform/foundation/json.h"
#include "weather/core/weather_helper.h"
#include "weather/core/weather_protocol.h"

using platform::Value;

namespace {

// Relaxed ordering is enough because the number guards no other data; it just has to lose no
// increments between threads.
std::atomic<std::uint64_t> parsedReplies{0};

// Both a missing element and an explicit null read as 0, so callers cannot tell them from a real
// 0.
int firstElementInteger(const Value& list) {
  Value first = list[0];
  if (first.isNil() || first.isNull()) return 0;
  return static_cast<int>(first.integerValue());
}

// A number or null is treated as missing and not converted to text.
std::optional<std::string> optionalTextAt(const Value& object, std::string_view key) {
  Value value = object[key];
  return value.isText() ? std::optional<std::string>(value.text()) : std::nullopt;
}

}  // namespace

// The options and the delegate are set before the request is handed out, so the caller just has to
// start it.
std::shared_ptr<platform::HttpRequest> WeatherHelper::buildHttpRequest(const std::string& url,
                                                                       platform::HttpRequestDelegate* delegate) {
  auto request = platform::HttpRequest::create(url);
  platform::HttpRequestOptions& options = request->options();
  options.timeoutSeconds = 20;
  options.retriesOnTimeout = 1;
  options.textEncoding = "UTF-8";
  options.persistentConnection = false;
  request->setDelegate(delegate);
  return request;
}

std::shared_ptr<platform::HttpRequest> WeatherHelper::buildPullSettingsRequest(platform::HttpRequestDelegate* delegate) {
  return buildHttpRequest(WeatherProtocol::pullSettingsUrl(), delegate);
}

// The limit itself is allowed: 262144 bytes pass, 262145 do not.
bool WeatherHelper::isReplyTooLarge(const platform::HttpRequest& request) {
  return request.response().body.size() > kMaximumReplyBytes;
}

bool WeatherHelper::isReadableReply(const platform::HttpRequest& request) {
  return request.response().isSuccessStatus() && !isReplyTooLarge(request);
}

// The status is not looked at here; isReadableReply covers that.
Value WeatherHelper::parseResponseJSON(const platform::HttpRequest& request) {
  if (isReplyTooLarge(request)) return {};
  return parseResponseBody(request.response().body);
}

Value WeatherHelper::parseResponseBody(const platform::Data& body) {
  // Checked again because a caller can come here directly with a body. A refused body is not
  // counted, while one that turns out not to be JSON is, since counting comes before parsing.
  if (body.size() > kMaximumReplyBytes) return {};
  parsedReplies.fetch_add(1, std::memory_order_relaxed);
  Value reply = platform::parseJSON(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
  return reply.isDictionary() ? reply : Value();
}

std::uint64_t WeatherHelper::parsedReplyCount() { return parsedReplies.load(std::memory_order_relaxed); }

std::shared_ptr<CityInfo> WeatherHelper::buildSingleCity(const Value& city) {
  if (!city.isDictionary()) return nullptr;
  std::optional<platform::TimeZone> zone = platform::TimeZone::named(city["tz"].stringValue());
  // An empty zone name is refused even if the lookup gives a zone for it, so a city is never built
  // without a named zone. The other fields may be missing and then stay empty.
  if (!zone || city["tz"].stringValue().empty()) return nullptr;
  return std::make_shared<CityInfo>(optionalTextAt(city, "cc"), zone, optionalTextAt(city, "g"),
                                    optionalTextAt(city, "s"), optionalTextAt(city, "c"), optionalTextAt(city, "x"),
                                    std::nullopt);
}

// The current temperature comes as a number on the first day and as a text or not at all later, so
// it is read through looseInteger, as are the other single values. Codes and wind values come as
// lists, of which the first element is kept.
std::shared_ptr<WeatherInfo> WeatherHelper::buildSingleWeather(const Value& day) {
  WeatherInfo::Base base{day["date"].stringValue(),
                         std::string(),
                         looseInteger(day["tn"]),
                         looseInteger(day["th"]),
                         looseInteger(day["tl"]),
                         validateIntegerArray(day["wc"]),
                         looseInteger(day["d"]),
                         looseInteger(day["aqi"]),
                         validateIntegerArray(day["wd"]),
                         validateIntegerArray(day["ws"]),
                         validateStringArray(day["kph"])};
  return std::make_shared<WeatherInfo>(std::move(base));
}

int WeatherHelper::validateIntegerArray(const Value& list) { return firstElementInteger(list); }

std::string WeatherHelper::validateStringArray(const Value& list) {
  Value first = list[0];
  if (first.isNil() || first.isNull()) return {};
  return first.stringValue();
}

float WeatherHelper::validateFloatArray(const Value& list) {
  Value first = list[0];
  if (first.isNil() || first.isNull()) return 0;
  return static_cast<float>(first.doubleValue());
}

// Lists, dictionaries and other kinds also give 0.
int WeatherHelper::looseInteger(const Value& value) {
  if (value.isNumber()) return static_cast<int>(value.integerValue());
  if (value.isText()) return static_cast<int>(platform::textIntegerValue(value.text()));
  return 0;
}
