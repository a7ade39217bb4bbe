#include "plans/night/alarm_clock_setting_port.h"

namespace {

// Made when the program loads, so that the port registry holds the slot before anything asks for it.
[[maybe_unused]] const auto& kAlarmClockSettingPortMade = alarmClockSettingPort();

}  // namespace

ports::PortSlot<AlarmClockSettingPort>& alarmClockSettingPort() {
  static auto* slot =
      new ports::PortSlot<AlarmClockSettingPort>("AlarmClockSettingPort", std::make_shared<AlarmClockSettingPort>());
  return *slot;
}
