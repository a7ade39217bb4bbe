#include "plans/night/alarm_clock_setting_port.h"

#include <vector>

namespace {

std::vector<ports::Item> alarmClockSettingPortItems() {
  return {{"AlarmClockSettingPort", alarmClockSettingPort().isInstalled()}};
}

[[maybe_unused]] const bool kAlarmClockSettingPortDeclared =
    ports::declare("AlarmClockSettingPort", alarmClockSettingPortItems);

}  // namespace

ports::PortSlot<AlarmClockSettingPort>& alarmClockSettingPort() {
  static auto* slot =
      new ports::PortSlot<AlarmClockSettingPort>("AlarmClockSettingPort", std::make_shared<AlarmClockSettingPort>());
  return *slot;
}
