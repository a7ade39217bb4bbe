#include "market/data/medal_check_value_port.h"

#include <utility>

#include "common/ports/ports.h"

namespace {

ports::PortSlot<const MedalCheckValuePort>& medalCheckValueSlot() {
  // Never destroyed: any thread may ask late.
  static auto* slot =
      new ports::PortSlot<const MedalCheckValuePort>("MedalCheckValuePort", std::make_shared<const MedalCheckValuePort>());
  return *slot;
}

// Made when the program loads, so that the port registry holds the slot before anything asks for it.
[[maybe_unused]] const auto& kMedalCheckValuePortMade = medalCheckValueSlot();

}  // namespace

std::shared_ptr<const MedalCheckValuePort> medalCheckValuePort() { return medalCheckValueSlot().get(); }

void installMedalCheckValuePort(std::shared_ptr<const MedalCheckValuePort> port) {
  medalCheckValueSlot().install(std::move(port));
}
