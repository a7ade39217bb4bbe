#include "plans/night/night_weather_port.h"

#include <vector>

namespace {

std::vector<ports::Item> nightWeatherPortItems() { return {{"NightWeatherPort", nightWeatherPort().isInstalled()}}; }

[[maybe_unused]] const bool kNightWeatherPortDeclared = ports::declare("NightWeatherPort", nightWeatherPortItems);

}  // namespace

ports::PortSlot<NightWeatherPort>& nightWeatherPort() {
  static auto* slot = new ports::PortSlot<NightWeatherPort>("NightWeatherPort", std::make_shared<NightWeatherPort>());
  return *slot;
}

std::shared_ptr<NightScreenWeatherLine> NightWeatherPort::makeWeatherLine(const platform::Rect& frame) {
  return std::make_shared<NightScreenWeatherLine>(frame);
}
