#include "common/ports/medal_counters_port.h"

#include <vector>

namespace {

std::vector<ports::Item> medalCountersPortItems() { return {{"MedalCountersPort", medalCountersPort().isInstalled()}}; }

[[maybe_unused]] const bool kMedalCountersPortDeclared = ports::declare("MedalCountersPort", medalCountersPortItems);

}  // namespace

ports::PortSlot<MedalCountersPort>& medalCountersPort() {
  static auto* slot = new ports::PortSlot<MedalCountersPort>("MedalCountersPort", std::make_shared<MedalCountersPort>());
  return *slot;
}
