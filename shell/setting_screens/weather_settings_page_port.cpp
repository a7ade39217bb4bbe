#include "shell/setting_screens/weather_settings_page_port.h"

namespace {

// Made when the program loads, so that the port registry holds the slot before anything asks for it.
[[maybe_unused]] const auto& kWeatherSettingsPagePortMade = weatherSettingsPagePort();

}  // namespace

ports::PortSlot<WeatherSettingsPagePort>& weatherSettingsPagePort() {
  static auto* slot = new ports::PortSlot<WeatherSettingsPagePort>("WeatherSettingsPagePort",
                                                                    std::make_shared<WeatherSettingsPagePort>());
  return *slot;
}
