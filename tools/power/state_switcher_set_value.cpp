// Operations of the power-mode screen that nothing sends: a switch set from outside, the help row
// closed when the night screen shows, and the rows redrawn for a new battery level.

#include "platform/foundation/notification_center.h"
#include "tools/power/state_switcher_view_controller.h"

void StateSwitcherViewController::setStateValue(const std::optional<platform::Value>& value, std::int32_t switcherType) {
  for (const auto& row : datas_) {
    const std::shared_ptr<SwitcherModal>& switcher = row->switcher();
    if (!switcher || switcher->switcherType() != switcherType) continue;
    if (switcherType == 4) {
      // Brightness takes a level; 1 reads as the lowest.
      const std::int32_t level = value ? value->intValue() : 0;
      switcher->setState(level == 1 ? 0 : level);
    } else if (switcherType >= 1 && switcherType <= 5) {
      switcher->setState(value && value->boolValue() ? 1 : 0);
    }
    return;
  }
}

void StateSwitcherViewController::onScreenSafeViewWillShow(const platform::Notification* notification) {
  if (notification) _deleteWebViewCell();
}

void StateSwitcherViewController::onBatteryLevelChange(BatteryCharging&, float, float) {
  if (platform::TableView* list = table()) list->reloadData();
}
