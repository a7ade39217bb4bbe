#include "tools/ports/installed_apps_port.h"

#include <memory>

namespace {

// Made when the program loads, so that the port registry holds the slot before anything asks for it.
[[maybe_unused]] const auto& kInstalledAppsPortMade = installedAppsPort();

}  // namespace

ports::PortSlot<InstalledAppsPort>& installedAppsPort() {
  static auto* slot =
      new ports::PortSlot<InstalledAppsPort>("InstalledAppsPort", std::make_shared<InstalledAppsPort>());
  return *slot;
}
