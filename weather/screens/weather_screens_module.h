#pragma once
// The weather screens' place in the application: the pages they register by class name, the
// weather's two ports to the levels below it (WeatherFacadePort for the router's "weather" and the
// push registration; NightWeatherPort for the night screen), the settings page's weather page and
// the launch's warm-up of the hint cities, which the program calls directly. Main thread.

#include <functional>
#include <memory>

namespace platform {
class ViewController;
}  // namespace platform

void installWeatherScreensModule();

// Starts building the hint-city list on a worker, so the first city search finds it ready.
void warmWeatherHintCities();

// The weather pages in the page directory by class name: the weather screen, the city search, the
// bad-weather and air-quality screens and the weather settings.
void registerWeatherScreenPages();

// The settings page's weather settings page (WeatherSettingsPagePort); `cancelled` runs when it is
// closed with the weather off (it pops itself from the settings page), `changed` after a change.
namespace weather_settings_page {
std::shared_ptr<platform::ViewController> makeWeatherSettings(std::function<void()> cancelled, std::function<void()> changed);
}  // namespace weather_settings_page
