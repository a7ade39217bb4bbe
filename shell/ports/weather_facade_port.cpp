#include "shell/ports/weather_facade_port.h"

namespace {

// Made when the program loads, so that the port registry holds the slot before anything asks for it.
[[maybe_unused]] const auto& kWeatherFacadePortMade = weatherFacadePort();

}  // namespace

ports::PortSlot<WeatherFacadePort>& weatherFacadePort() {
  // Never destroyed: the launch's worker may ask late.
  static auto* slot = new ports::PortSlot<WeatherFacadePort>("WeatherFacadePort", std::make_shared<WeatherFacadePort>());
  return *slot;
}
