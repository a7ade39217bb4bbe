#include "shell/ports/weather_facade_port.h"

#include <utility>
#include <vector>

#include "common/ports/ports.h"

namespace {

ports::PortSlot<WeatherFacadePort>& weatherFacadeSlot() {
  // Never destroyed: the launch's worker may ask late.
  static auto* slot = new ports::PortSlot<WeatherFacadePort>("WeatherFacadePort", std::make_shared<WeatherFacadePort>());
  return *slot;
}

std::vector<ports::Item> weatherFacadePortItems() { return {{"WeatherFacadePort", weatherFacadeSlot().isInstalled()}}; }

[[maybe_unused]] const bool kWeatherFacadePortDeclared = ports::declare("WeatherFacadePort", weatherFacadePortItems);

}  // namespace

std::shared_ptr<WeatherFacadePort> weatherFacadePort() { return weatherFacadeSlot().get(); }

void installWeatherFacadePort(std::shared_ptr<WeatherFacadePort> port) { weatherFacadeSlot().install(std::move(port)); }
