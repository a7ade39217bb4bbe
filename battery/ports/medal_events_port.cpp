#include "battery/ports/medal_events_port.h"

#include <memory>

namespace {

// Made when the program loads, so that the port registry holds the slot before anything asks for it.
[[maybe_unused]] const auto& kMedalEventsPortMade = medalEventsPort();

}  // namespace

ports::PortSlot<MedalEventsPort>& medalEventsPort() {
  static auto* slot = new ports::PortSlot<MedalEventsPort>("MedalEventsPort", std::make_shared<MedalEventsPort>());
  return *slot;
}
