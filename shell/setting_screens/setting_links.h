#pragma once
// What the settings screens need of the subsystems still to come: the weather and share pages
// they open and the weather state the feedback mail and the weather row read (the medals hear the
// settings through battery/ports/medal_events_port.h).
// Those subsystems fill it at start-up; a part left empty does nothing (a page that cannot be made
// is not pushed, an unknown weather state reads as off, an unknown city is left out of the mail).
// The night screen's lock-time page and the message store sit below the settings screens, which
// call them directly. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ViewController;
}

struct SettingLinks {
  // Pages pushed by name: "weatherSetting" and "shareSetting"; the opener is the settings screen.
  std::function<std::shared_ptr<platform::ViewController>(const std::string& page,
                                                          const std::shared_ptr<platform::ViewController>& opener)>
      makePage;
  std::function<bool()> weatherEnabled;
  // Province, city and county of the weather city; nothing when no city is known.
  std::function<std::optional<std::vector<std::string>>()> weatherCityInfo;
  // After the weather settings changed: the night screen refreshes its weather.
  std::function<void()> weatherConfigChanged;

  static void link(SettingLinks links);
  static const SettingLinks& linked();
};
