#include "battery/ports/launch_overlays_port.h"

#include <memory>
#include <vector>

namespace {

std::vector<ports::Item> launchOverlaysPortItems() {
  return {{"LaunchOverlaysPort", launchOverlaysPort().isInstalled()}};
}

[[maybe_unused]] const bool kLaunchOverlaysPortDeclared = ports::declare("LaunchOverlaysPort", launchOverlaysPortItems);

}  // namespace

ports::PortSlot<LaunchOverlaysPort>& launchOverlaysPort() {
  static auto* slot =
      new ports::PortSlot<LaunchOverlaysPort>("LaunchOverlaysPort", std::make_shared<LaunchOverlaysPort>());
  return *slot;
}
