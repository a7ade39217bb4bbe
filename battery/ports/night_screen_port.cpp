#include "battery/ports/night_screen_port.h"

#include <vector>

namespace {

std::vector<ports::Item> nightScreenPortItems() { return {{"NightScreenPort", nightScreenPort().isInstalled()}}; }

[[maybe_unused]] const bool kNightScreenPortDeclared = ports::declare("NightScreenPort", nightScreenPortItems);

}  // namespace

ports::PortSlot<NightScreenPort>& nightScreenPort() {
  static auto* slot = new ports::PortSlot<NightScreenPort>("NightScreenPort", std::make_shared<NightScreenPort>());
  return *slot;
}
