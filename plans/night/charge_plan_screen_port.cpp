#include "plans/night/charge_plan_screen_port.h"

namespace {

// Made when the program loads, so that the port registry holds the slot before anything asks for it.
[[maybe_unused]] const auto& kChargePlanScreenPortMade = chargePlanScreenPort();

}  // namespace

ports::PortSlot<ChargePlanScreenPort>& chargePlanScreenPort() {
  static auto* slot =
      new ports::PortSlot<ChargePlanScreenPort>("ChargePlanScreenPort", std::make_shared<ChargePlanScreenPort>());
  return *slot;
}
