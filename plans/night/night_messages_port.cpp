#include "plans/night/night_messages_port.h"

#include <vector>

namespace {

std::vector<ports::Item> nightMessagesPortItems() { return {{"NightMessagesPort", nightMessagesPort().isInstalled()}}; }

[[maybe_unused]] const bool kNightMessagesPortDeclared = ports::declare("NightMessagesPort", nightMessagesPortItems);

}  // namespace

ports::PortSlot<NightMessagesPort>& nightMessagesPort() {
  static auto* slot = new ports::PortSlot<NightMessagesPort>("NightMessagesPort", std::make_shared<NightMessagesPort>());
  return *slot;
}
