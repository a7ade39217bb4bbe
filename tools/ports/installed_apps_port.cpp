#include "tools/ports/installed_apps_port.h"

#include <memory>

namespace {

std::vector<ports::Item> installedAppsPortItems() { return {{"InstalledAppsPort", installedAppsPort().isInstalled()}}; }

[[maybe_unused]] const bool kInstalledAppsPortDeclared = ports::declare("InstalledAppsPort", installedAppsPortItems);

}  // namespace

ports::PortSlot<InstalledAppsPort>& installedAppsPort() {
  static auto* slot =
      new ports::PortSlot<InstalledAppsPort>("InstalledAppsPort", std::make_shared<InstalledAppsPort>());
  return *slot;
}
