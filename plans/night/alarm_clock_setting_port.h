#pragma once
// The way from the night screen to the old single alarm clock's settings page. The page lives with
// the charge-plan screens, which are built on the night screen, so the night screen cannot make it
// itself: the plans' module installs the maker. Until then there is no page to open, and the first
// call logs that the port is unlinked.
//
// Main thread only.

#include <memory>

#include "common/ports/ports.h"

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

class AlarmClockSettingPort {
 public:
  virtual ~AlarmClockSettingPort() = default;
  // The page, made as the night screen's settings are made (opener index 0), reporting to the
  // delegate, which it holds weakly; unlinked: null.
  virtual std::shared_ptr<platform::ViewController> makeSettingPage(
      std::weak_ptr<ScreenSafeSettingAlarmClockViewControllerDelegate> /*delegate*/) {
    return nullptr;
  }
};

ports::PortSlot<AlarmClockSettingPort>& alarmClockSettingPort();
