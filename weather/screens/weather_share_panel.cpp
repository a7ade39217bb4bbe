#include "weather/screens/weather_share_panel.h"

#include "platform/foundation/singleton.h"

namespace {

struct InstalledWeatherSharePanel {
  std::shared_ptr<WeatherSharePanel> panel;
};

InstalledWeatherSharePanel& installedWeatherSharePanel() {
  return platform::Singleton<InstalledWeatherSharePanel>::get("weather.WeatherSharePanel");
}

}  // namespace

std::shared_ptr<WeatherSharePanel> WeatherSharePanel::installed() { return installedWeatherSharePanel().panel; }

void WeatherSharePanel::install(std::shared_ptr<WeatherSharePanel> panel) {
  installedWeatherSharePanel().panel = std::move(panel);
}
