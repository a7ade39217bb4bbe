#include "plans/night/charge_plan_screen_port.h"

#include <vector>

namespace {

std::vector<ports::Item> chargePlanScreenPortItems() {
  return {{"ChargePlanScreenPort", chargePlanScreenPort().isInstalled()}};
}

[[maybe_unused]] const bool kChargePlanScreenPortDeclared =
    ports::declare("ChargePlanScreenPort", chargePlanScreenPortItems);

}  // namespace

ports::PortSlot<ChargePlanScreenPort>& chargePlanScreenPort() {
  static auto* slot =
      new ports::PortSlot<ChargePlanScreenPort>("ChargePlanScreenPort", std::make_shared<ChargePlanScreenPort>());
  return *slot;
}
