#pragma once
// The weather settings page that the settings page's weather row pushes. The weather screens sit
// above the settings screens and install it from their module; until then there is no page (the
// row pushes nothing), and the first call logs that the port is unlinked. The share settings page,
// the night screen's lock-time page, the message store and the weather facade sit below the
// settings screens, which call them directly. Main thread only.

#include <memory>

#include "common/ports/ports.h"

namespace platform {
class ViewController;
}

class WeatherSettingsPagePort {
 public:
  virtual ~WeatherSettingsPagePort() = default;
  // The page, reporting its changes to the opener (the settings page); unlinked: null.
  virtual std::shared_ptr<platform::ViewController> makeWeatherSettingsPage(
      const std::shared_ptr<platform::ViewController>& /*opener*/) {
    return nullptr;
  }
};

ports::PortSlot<WeatherSettingsPagePort>& weatherSettingsPagePort();
