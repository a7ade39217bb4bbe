#include "shell/setting_screens/weather_settings_page_port.h"

#include <vector>

namespace {

std::vector<ports::Item> weatherSettingsPagePortItems() {
  return {{"WeatherSettingsPagePort", weatherSettingsPagePort().isInstalled()}};
}

[[maybe_unused]] const bool kWeatherSettingsPagePortDeclared =
    ports::declare("WeatherSettingsPagePort", weatherSettingsPagePortItems);

}  // namespace

ports::PortSlot<WeatherSettingsPagePort>& weatherSettingsPagePort() {
  static auto* slot = new ports::PortSlot<WeatherSettingsPagePort>("WeatherSettingsPagePort",
                                                                    std::make_shared<WeatherSettingsPagePort>());
  return *slot;
}
