#include "shell/ports/weather_facade_port.h"

#include <utility>

#include "common/ports/ports.h"

namespace {

ports::PortSlot<WeatherFacadePort>& weatherFacadeSlot() {
  // Never destroyed: the launch's worker may ask late.
  static auto* slot = new ports::PortSlot<WeatherFacadePort>("WeatherFacadePort", std::make_shared<WeatherFacadePort>());
  return *slot;
}

// Made when the program loads, so that the port registry holds the slot before anything asks for it.
[[maybe_unused]] const auto& kWeatherFacadePortMade = weatherFacadeSlot();

}  // namespace

std::shared_ptr<WeatherFacadePort> weatherFacadePort() { return weatherFacadeSlot().get(); }

void installWeatherFacadePort(std::shared_ptr<WeatherFacadePort> port) { weatherFacadeSlot().install(std::move(port)); }
