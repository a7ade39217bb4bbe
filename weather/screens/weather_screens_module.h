#pragma once
// The weather screens' place in the application: the pages they register by class name, the
// weather's port to the levels below it (WeatherFacadePort: the launch, the router's "weather",
// the push registration), and the joins through which the home tab's strip, the night screen and
// the settings page's weather page reach the weather. installWeatherScreensModule installs the
// port, registers the pages and joins them all from the functions below, keeping what the other
// subsystems linked (it runs after the message center installs the night screen's host, which it
// wraps). Main thread.

#include <functional>
#include <memory>
#include <string>

namespace platform {
struct Rect;
class ViewController;
}  // namespace platform

class NightScreenWeatherLine;

void installWeatherScreensModule();

// The weather pages in the page directory by class name: the weather screen, the city search, the
// bad-weather and air-quality screens and the weather settings.
void registerWeatherScreenPages();

// The home tab's tip strip reads the weather (HomeLinks::weather).
void joinHomeWeatherStrip();

// The night screen's weather line and its weather screen.
namespace weather_night_screen {
void refreshWeather();
bool isWeatherEnabled();
// "low~high" with the unit sign; empty when unknown.
std::string currentTemperatureRange();
// `changed` runs after each refresh, error and current alert result of the engine, for as long as
// the process lives (the night screen lives as long).
void observeWeather(std::function<void()> changed);
// The weather screen in a navigation controller of its own, with the city search on it when the
// network is up and there is no weather to show; `done` runs when it closes.
std::shared_ptr<platform::ViewController> makeWeatherScreen(std::function<void()> done);
// The night screen's weather widget (WeatherView) for NightScreenHost::makeWeatherLine.
std::shared_ptr<NightScreenWeatherLine> makeWeatherLine(const platform::Rect& frame);
// The weather settings pushed from the night screen's settings page, for
// NightScreenHost::makeWeatherSettings: `done` when the user backs out with the weather off,
// `changed` when a setting changed.
std::shared_ptr<platform::ViewController> makeWeatherSettings(int fatherFatherIndex, std::function<void()> done,
                                                              std::function<void()> changed);
}  // namespace weather_night_screen

// The settings page's weather settings page (WeatherSettingsPagePort); `changed` runs after a
// setting changed.
namespace weather_settings_page {
std::shared_ptr<platform::ViewController> makeWeatherSettings(std::function<void()> changed);
}  // namespace weather_settings_page
