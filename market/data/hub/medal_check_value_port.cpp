#include "market/data/hub/medal_check_value_port.h"

namespace {

// Made when the program loads, so that the port registry holds the slot before anything asks for it.
[[maybe_unused]] const auto& kMedalCheckValuePortMade = medalCheckValuePort();

}  // namespace

ports::PortSlot<const MedalCheckValuePort>& medalCheckValuePort() {
  // Never destroyed: any thread may ask late.
  static auto* slot =
      new ports::PortSlot<const MedalCheckValuePort>("MedalCheckValuePort", std::make_shared<const MedalCheckValuePort>());
  return *slot;
}
