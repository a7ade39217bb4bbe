#include "shell/context/light_update_port.h"

namespace {

// Made when the program loads, so that the port registry holds the slot before anything asks.
[[maybe_unused]] const auto& kLightUpdatePortMade = lightUpdatePort();

}  // namespace

ports::PortSlot<LightUpdatePort>& lightUpdatePort() {
  static auto* slot = new ports::PortSlot<LightUpdatePort>("LightUpdatePort", std::make_shared<LightUpdatePort>());
  return *slot;
}
