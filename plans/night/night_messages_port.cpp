#include "plans/night/night_messages_port.h"

namespace {

// Made when the program loads, so that the port registry holds the slot before anything asks for it.
[[maybe_unused]] const auto& kNightMessagesPortMade = nightMessagesPort();

}  // namespace

ports::PortSlot<NightMessagesPort>& nightMessagesPort() {
  static auto* slot = new ports::PortSlot<NightMessagesPort>("NightMessagesPort", std::make_shared<NightMessagesPort>());
  return *slot;
}
