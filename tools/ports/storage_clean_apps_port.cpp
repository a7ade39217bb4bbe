#include "tools/ports/storage_clean_apps_port.h"

#include <memory>

namespace {

// Made when the program loads, so that the port registry holds the slot before anything asks for it.
[[maybe_unused]] const auto& kStorageCleanAppsPortMade = storageCleanAppsPort();

}  // namespace

ports::PortSlot<StorageCleanAppsPort>& storageCleanAppsPort() {
  static auto* slot =
      new ports::PortSlot<StorageCleanAppsPort>("StorageCleanAppsPort", std::make_shared<StorageCleanAppsPort>());
  return *slot;
}
