// Weather replies arrive from the network and the cache from the disk: whatever they hold, reading
// them must not crash, and a reply that passes its check must build what the check promises.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/keyed_archive.h"
#include "platform/testing/fuzz_seeds.h"
#include "weather/core/weather_cache_manager.h"
#include "weather/core/weather_helper.h"
#include "weather/core/weather_manager_helper.h"
#include "weather/core/weather_protocol.h"
#include "weather/core/weather_test_replies.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::testing::writeFuzzSeedsWhenAsked({
      weathertest::json(weathertest::forecastReply("101010100", 4, 3, true)),
      weathertest::json(weathertest::alertReply("101010100")),
      weathertest::json(weathertest::cityReply({weathertest::cityObject("101010100", "Asia/Shanghai", "北京", "")})),
  });
  registerWeatherArchiveClasses();
  return 0;
}

namespace {

void readAsReplies(const platform::Data& body) {
  platform::Value reply = WeatherHelper::parseResponseBody(body);
  bool alert = false;
  if (WeatherManagerHelper::isLegalAboutWeatherInfoFromServer(reply)) {
    auto forecasts = WeatherProtocol::buildWeatherInfos(reply, &alert);
    if (!forecasts) __builtin_trap();  // a checked reply has a positive count
    for (const auto& [code, days] : forecasts->days) {
      if (days.size() < 4) __builtin_trap();  // the check asks for four days
    }
  }
  if (WeatherManagerHelper::isLegalAboutAlertInfoFromServer(reply)) {
    auto alerts = WeatherProtocol::buildWeatherAlertInfo(reply);
    if (!alerts || alerts->empty()) __builtin_trap();
  }
  if (WeatherManagerHelper::isLegalAboutCityInfoFromServer(reply)) WeatherProtocol::buildCities(reply);
  platform::Value result = WeatherProtocol::convertJSONResponse(body);
  if (!result["wc.d"].isDictionary()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  readAsReplies(platform::Data(data, data + size));
  platform::Value cache = platform::unarchive(std::string_view(reinterpret_cast<const char*>(data), size));
  if (auto loaded = cache.objectAs<WeatherCacheManager>()) loaded->getAllCityCodes();
  return 0;
}
