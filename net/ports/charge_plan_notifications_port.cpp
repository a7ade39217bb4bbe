#include "net/ports/charge_plan_notifications_port.h"

#include <memory>

namespace {

// Made when the program loads, so that the port registry holds the slot before anything asks for it.
[[maybe_unused]] const auto& kChargePlanNotificationsPortMade = chargePlanNotificationsPort();

}  // namespace

ports::PortSlot<ChargePlanNotificationsPort>& chargePlanNotificationsPort() {
  static auto* slot = new ports::PortSlot<ChargePlanNotificationsPort>(
      "ChargePlanNotificationsPort", std::make_shared<ChargePlanNotificationsPort>());
  return *slot;
}
