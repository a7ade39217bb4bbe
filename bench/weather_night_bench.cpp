// The night screen with the weather widget, which stays up for hours while charging: with
// BC_NIGHT_CPU_MINUTE=1, the CPU time the process spends over two minutes of the real clock with
// the night screen shown, the widget showing a city's weather and an alert in force (so the alert
// ticker runs), the first minute bright, the second dimmed by the one-minute lock. Without the
// variable it only times one redraw of the widget from the weather.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/bench_home.h"
#include "bench/night_screen_bench_support.h"
#include "platform/device/battery_script.h"
#include "platform/device/device.h"
#include "platform/device/scripted_battery_source.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/ui/application.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/window.h"
#include "weather/core/weather_cache_manager.h"
#include "weather/screens/weather_night_port.h"

namespace {

// Beijing chosen, refreshed now (so nothing is fetched), with today's weather and a wind alert in
// force for a day.
void storeBeijingWithAnAlert() {
  const double now = platform::nowSince1970();
  auto cache = WeatherCacheManager::loadCache();
  cache->isEnabled = true;
  cache->isLocationEnabled = false;
  cache->lastRefreshTime = platform::Date::fromSince1970(now);
  cache->userDefinedCityInfos = {std::make_shared<CityInfo>("101010100", platform::TimeZone::named("Asia/Shanghai"),
                                                            "中国", "北京", "北京", "",
                                                            platform::Date::fromSince1970(now))};
  WeatherInfo::Base base;
  base.cityCode = "101010100";
  base.lowTemp = -6;
  base.highTemp = 3;
  base.weatherCode = 24;
  base.pollutionDegree = 86;
  cache->weatherInfos.days["101010100"] = {std::make_shared<WeatherInfo>(base)};
  cache->weatherAlertInfos["101010100"] = {std::make_shared<WeatherAlertInfo>(
      5, 2, std::to_string(static_cast<long long>(now) - 3600), std::to_string(static_cast<long long>(now) + 86400),
      "", "北京市气象台发布大风黄色预警", "预计今天白天至夜间，本市大部分地区有6级左右偏北风。")};
  cache->archive();
}

// A fresh home set up: the weather stored and the application launched.
void startWeatherNightHome(const std::string& home) {
  platform::RunLoop::main().bindToCurrentThread();
  platform::Sandbox::setHome(home);
  // Alerts are shown in a simplified Chinese interface only.
  platform::Languages::setPreferred({"zh-Hans"});
  registerWeatherArchiveClasses();
  storeBeijingWithAnAlert();
  platform::Device::setBatterySource(
      std::make_unique<platform::ScriptedBatterySource>(*platform::parseBatteryScript("0 0.50 charging\n")));
  platform::Application& application = platform::Application::shared();
  application.launch();
  application.becomeActive();
}

void BM_WeatherWidgetDraw(benchmark::State& state) {
  const BenchHome home("bc-weather-night-bench");
  startWeatherNightHome(home.path());
  WeatherNightPort weather;
  weather.refreshWeather();
  std::shared_ptr<NightScreenWeatherLine> widget = weather.makeWeatherLine({0, 0, 280, 60});
  for (auto _ : state) {
    widget->refreshImageAndColor();
    std::shared_ptr<platform::Image> picture = platform::renderView(*widget);
    benchmark::DoNotOptimize(picture);
  }
}
BENCHMARK(BM_WeatherWidgetDraw)->Unit(benchmark::kMicrosecond);

void BM_NightScreenWithWeatherForTwoClockMinutes(benchmark::State& state) {
  const char* wanted = std::getenv("BC_NIGHT_CPU_MINUTE");
  if (!wanted || std::string(wanted) != "1") {
    state.SkipWithError("set BC_NIGHT_CPU_MINUTE=1 to spend two minutes measuring");
    return;
  }
  const BenchHome home("bc-weather-night-bench");
  startWeatherNightHome(home.path());
  // What is measured must be the widget with the city's range and its alert ticker. Nothing is
  // due, so the refresh only reports the weather current.
  auto weather = std::make_shared<WeatherNightPort>();
  nightWeatherPort().install(weather);
  weather->refreshWeather();
  std::shared_ptr<NightScreenWeatherLine> probe = weather->makeWeatherLine({0, 0, 280, 60});
  probe->refreshImageAndColor();
  if (weather->currentTemperatureRange().empty() || !probe->showWeatherAnimation()) {
    state.SkipWithError("the stored weather or its alert did not reach the widget");
    return;
  }
  night_bench::measureBrightAndDimmedMinutes(state);
}
BENCHMARK(BM_NightScreenWithWeatherForTwoClockMinutes)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
