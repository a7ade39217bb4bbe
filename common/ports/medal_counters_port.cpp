#include "common/ports/medal_counters_port.h"

namespace {

// Made when the program loads, so that the port registry holds the slot before anything asks for it.
[[maybe_unused]] const auto& kMedalCountersPortMade = medalCountersPort();

}  // namespace

ports::PortSlot<MedalCountersPort>& medalCountersPort() {
  static auto* slot = new ports::PortSlot<MedalCountersPort>("MedalCountersPort", std::make_shared<MedalCountersPort>());
  return *slot;
}
