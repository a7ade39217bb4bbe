#pragma once
// The way from the night screen to the old single alarm clock's settings page. The page lives with
// the charge-plan screens, which are built on the night screen, so the night screen cannot make it
// itself: the plans module links its maker at launch. Until then there is no page to open.
//
// Main thread only. The test reset drops the maker.

#include <functional>
#include <memory>

namespace platform {
class ViewController;
}

// What the old alarm page tells whoever opened it.
class ScreenSafeSettingAlarmClockViewControllerDelegate {
 public:
  virtual ~ScreenSafeSettingAlarmClockViewControllerDelegate() = default;
  virtual void userCancelInAlarmClockSetting() {}
  virtual void userChangeAlarmConfig() {}
};

class AlarmClockSettingLink {
 public:
  // Makes the page as the night screen's settings are made (opener index 0), reporting to the
  // delegate, which it holds weakly.
  using Maker = std::function<std::shared_ptr<platform::ViewController>(
      std::weak_ptr<ScreenSafeSettingAlarmClockViewControllerDelegate>)>;

  static void link(Maker maker);
  // The page, or null while nothing is linked.
  static std::shared_ptr<platform::ViewController> make(
      std::weak_ptr<ScreenSafeSettingAlarmClockViewControllerDelegate> delegate);
};
