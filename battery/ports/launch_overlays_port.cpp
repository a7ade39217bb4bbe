#include "battery/ports/launch_overlays_port.h"

#include <memory>

namespace {

// Made when the program loads, so that the port registry holds the slot before anything asks for it.
[[maybe_unused]] const auto& kLaunchOverlaysPortMade = launchOverlaysPort();

}  // namespace

ports::PortSlot<LaunchOverlaysPort>& launchOverlaysPort() {
  static auto* slot =
      new ports::PortSlot<LaunchOverlaysPort>("LaunchOverlaysPort", std::make_shared<LaunchOverlaysPort>());
  return *slot;
}
