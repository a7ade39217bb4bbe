#pragma once
// The night screen's weather: its weather line (WeatherView), the refresh and the range from the
// weather facade, and the weather screen and weather settings it presents. The weather screens'
// module installs it as the night screen's NightWeatherPort. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "plans/night/night_weather_port.h"

class WeatherNightPort final : public NightWeatherPort {
 public:
  void refreshWeather() override;
  bool isWeatherEnabled() override;
  // "low/high" with the unit sign; empty when unknown.
  std::string currentTemperatureRange() override;
  // `changed` runs on a later turn after each status change, forecast reply, error and current
  // alert result of the engine, until the token ends (the night screen holds it as long as it lives): the engine may
  // report at once, from a refresh the night screen starts while it is still being made, and the
  // night screen's answer asks for the night screen.
  [[nodiscard]] platform::ScopedObservation observeWeather(std::function<void()> changed) override;
  std::shared_ptr<NightScreenWeatherLine> makeWeatherLine(const platform::Rect& frame) override;
  // The weather screen in a navigation controller of its own, with the weather settings on it when
  // the weather is off, or the city search when the network is up and there is no weather to show.
  std::shared_ptr<platform::ViewController> makeWeatherScreen(std::function<void()> done) override;
  std::shared_ptr<platform::ViewController> makeWeatherSettings(int fatherFatherIndex, std::function<void()> done,
                                                                std::function<void()> changed) override;
};
