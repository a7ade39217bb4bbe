#pragma once
// What the settings screens need of the subsystems around them that sit above the shell: the
// night-screen, weather and share pages they open, the weather state the feedback mail
// and the weather row read, the message store's badge count and the medal events. Those
// subsystems fill it at start-up; a part left empty does nothing (a page that cannot be made is
// not pushed, an unknown weather state reads as off, an unknown city is left out of the mail).
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ViewController;
}

struct SettingLinks {
  // Pages pushed by name: "lockTime" (the night screen's lock-time picker), "weatherSetting" and
  // "shareSetting"; the opener is the settings screen.
  std::function<std::shared_ptr<platform::ViewController>(const std::string& page,
                                                          const std::shared_ptr<platform::ViewController>& opener)>
      makePage;
  std::function<bool()> weatherEnabled;
  // Province, city and county of the weather city; nothing when no city is known.
  std::function<std::optional<std::vector<std::string>>()> weatherCityInfo;
  // After the no-interrupt switch changed, so badges follow it.
  std::function<void()> raiseMessageCount;
  // After the weather settings changed: the night screen refreshes its weather.
  std::function<void()> weatherConfigChanged;
  // A visit of the settings ("onUseSystemFuction") and a feedback by a channel ("feedback.email").
  std::function<void()> medalUsedSettings;
  std::function<void(const std::string& channel)> medalFeedback;

  static void link(SettingLinks links);
  static const SettingLinks& linked();
};
