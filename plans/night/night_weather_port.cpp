#include "plans/night/night_weather_port.h"

namespace {

// Made when the program loads, so that the port registry holds the slot before anything asks for it.
[[maybe_unused]] const auto& kNightWeatherPortMade = nightWeatherPort();

}  // namespace

ports::PortSlot<NightWeatherPort>& nightWeatherPort() {
  static auto* slot = new ports::PortSlot<NightWeatherPort>("NightWeatherPort", std::make_shared<NightWeatherPort>());
  return *slot;
}

std::shared_ptr<NightScreenWeatherLine> NightWeatherPort::makeWeatherLine(const platform::Rect& frame) {
  return std::make_shared<NightScreenWeatherLine>(frame);
}
