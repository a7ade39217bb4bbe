#pragma once
// The weather as the night screen reaches it: its weather line, the refresh and the range, and the
// weather screen and weather settings it presents. The weather sits above the charge plans and
// installs the port from its screens' module; until then the weather reads as switched off with no
// range, the line shows nothing, no weather page opens, and the first call logs that the port is
// unlinked. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "common/ports/ports.h"
#include "platform/foundation/observer_list.h"
#include "plans/night/night_screen_weather_line.h"

namespace platform {
struct Rect;
class ViewController;
}  // namespace platform

class NightWeatherPort {
 public:
  virtual ~NightWeatherPort() = default;

  virtual void refreshWeather() {}
  virtual bool isWeatherEnabled() { return false; }
  virtual std::string currentTemperatureRange() { return {}; }
  // Calls `changed` on the main thread whenever the weather reports, until the token ends.
  [[nodiscard]] virtual platform::ScopedObservation observeWeather(std::function<void()> /*changed*/) { return {}; }
  virtual std::shared_ptr<NightScreenWeatherLine> makeWeatherLine(const platform::Rect& frame);
  // The weather screen presented from the night screen (with the city search or the weather
  // settings pushed on it as the weather decides); it calls `done` when it closes.
  virtual std::shared_ptr<platform::ViewController> makeWeatherScreen(std::function<void()> /*done*/) {
    return nullptr;
  }
  // The weather settings pushed from the night-screen settings: `done` when the user backs out with
  // the weather off, `changed` when a setting changed.
  virtual std::shared_ptr<platform::ViewController> makeWeatherSettings(int /*fatherFatherIndex*/,
                                                                        std::function<void()> /*done*/,
                                                                        std::function<void()> /*changed*/) {
    return nullptr;
  }
};

ports::PortSlot<NightWeatherPort>& nightWeatherPort();
