// Reading a forecast reply as the engine does when it arrives: the body of a 10-day forecast with
// 24 hourly items parsed as JSON, checked day by day and hour by hour, and turned into records,
// with the check result the engine hands to its delegates.
#include <benchmark/benchmark.h>

#include <string>

#include "weather/core/weather_helper.h"
#include "weather/core/weather_manager_helper.h"
#include "weather/core/weather_protocol.h"
#include "weather/core/weather_test_replies.h"

namespace {

platform::Data forecastBody() {
  std::string text = weathertest::json(weathertest::forecastReply("101010100", 10, 24, true));
  return platform::Data(text.begin(), text.end());
}

void BM_CheckAndParseTenDayForecast(benchmark::State& state) {
  const platform::Data body = forecastBody();
  for (auto _ : state) {
    platform::Value reply = WeatherHelper::parseResponseBody(body);
    bool legal = WeatherManagerHelper::isLegalAboutWeatherInfoFromServer(reply);
    bool alert = false;
    auto forecasts = WeatherProtocol::buildWeatherInfos(reply, &alert);
    platform::Value result = WeatherProtocol::convertJSONResponse(body);
    benchmark::DoNotOptimize(legal);
    benchmark::DoNotOptimize(forecasts);
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_CheckAndParseTenDayForecast)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
