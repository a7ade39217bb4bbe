#include "battery/ports/medal_events_port.h"

#include <memory>
#include <vector>

namespace {

std::vector<ports::Item> medalEventsPortItems() { return {{"MedalEventsPort", medalEventsPort().isInstalled()}}; }

[[maybe_unused]] const bool kMedalEventsPortDeclared = ports::declare("MedalEventsPort", medalEventsPortItems);

}  // namespace

ports::PortSlot<MedalEventsPort>& medalEventsPort() {
  static auto* slot = new ports::PortSlot<MedalEventsPort>("MedalEventsPort", std::make_shared<MedalEventsPort>());
  return *slot;
}
