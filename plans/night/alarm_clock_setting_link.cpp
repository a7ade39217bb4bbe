/*
 * Keeps one process-wide maker function: link stores it and registers a reset that empties it, and
 * make calls it or returns null while it is empty. At load, the port registry is told how to list
 * the slot.
 */
#include "plans/night/alarm_clock_setting_link.h"

#include <string>
#include <vector>

#include "common/ports/ports.h"
#include "platform/foundation/reset_registry.h"

namespace {

AlarmClockSettingLink::Maker& linkedMaker() {
  // Built on first use and never deleted, so code that runs during static initialisation or exit
  // still finds it.
  static AlarmClockSettingLink::Maker* maker = new AlarmClockSettingLink::Maker();
  return *maker;
}

}  // namespace

void AlarmClockSettingLink::link(Maker maker) {
  linkedMaker() = std::move(maker);
  platform::registerReset("plans.AlarmClockSettingLink", [] { linkedMaker() = nullptr; });
}

std::shared_ptr<platform::ViewController> AlarmClockSettingLink::make(
    std::weak_ptr<ScreenSafeSettingAlarmClockViewControllerDelegate> delegate) {
  const Maker& maker = linkedMaker();
  return maker ? maker(std::move(delegate)) : nullptr;
}

namespace {

std::vector<ports::Item> alarmClockSettingLinkItems() {
  std::vector<ports::Item> items;
  ports::note(items, "AlarmClockSettingLink::link", linkedMaker());
  return items;
}

[[maybe_unused]] const bool kAlarmClockSettingLinkDeclared =
    ports::declare("AlarmClockSettingLink", alarmClockSettingLinkItems);

}  // namespace
