#include "battery/ports/night_screen_port.h"

namespace {

// Made when the program loads, so that the port registry holds the slot before anything asks for it.
[[maybe_unused]] const auto& kNightScreenPortMade = nightScreenPort();

}  // namespace

ports::PortSlot<NightScreenPort>& nightScreenPort() {
  static auto* slot = new ports::PortSlot<NightScreenPort>("NightScreenPort", std::make_shared<NightScreenPort>());
  return *slot;
}
