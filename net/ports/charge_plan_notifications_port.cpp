#include "net/ports/charge_plan_notifications_port.h"

#include <memory>
#include <vector>

namespace {

std::vector<ports::Item> chargePlanNotificationsPortItems() {
  return {{"ChargePlanNotificationsPort", chargePlanNotificationsPort().isInstalled()}};
}

[[maybe_unused]] const bool kChargePlanNotificationsPortDeclared =
    ports::declare("ChargePlanNotificationsPort", chargePlanNotificationsPortItems);

}  // namespace

ports::PortSlot<ChargePlanNotificationsPort>& chargePlanNotificationsPort() {
  static auto* slot = new ports::PortSlot<ChargePlanNotificationsPort>(
      "ChargePlanNotificationsPort", std::make_shared<ChargePlanNotificationsPort>());
  return *slot;
}
