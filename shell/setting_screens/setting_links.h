#pragma once
// What the settings screens need of the subsystems still to come: the weather and share pages
// they open (the medals hear the settings through battery/ports/medal_events_port.h).
// Those subsystems fill it at start-up; a part left empty does nothing (a page that cannot be made
// is not pushed). The night screen's lock-time page, the message store and the weather facade sit
// below the settings screens, which call them directly. Main thread only.

#include <functional>
#include <memory>
#include <string>

namespace platform {
class ViewController;
}

struct SettingLinks {
  // Pages pushed by name: "weatherSetting" and "shareSetting"; the opener is the settings screen.
  std::function<std::shared_ptr<platform::ViewController>(const std::string& page,
                                                          const std::shared_ptr<platform::ViewController>& opener)>
      makePage;

  static void link(SettingLinks links);
  static const SettingLinks& linked();
};
