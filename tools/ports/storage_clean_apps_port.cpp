#include "tools/ports/storage_clean_apps_port.h"

#include <memory>

namespace {

std::vector<ports::Item> storageCleanAppsPortItems() {
  return {{"StorageCleanAppsPort", storageCleanAppsPort().isInstalled()}};
}

[[maybe_unused]] const bool kStorageCleanAppsPortDeclared =
    ports::declare("StorageCleanAppsPort", storageCleanAppsPortItems);

}  // namespace

ports::PortSlot<StorageCleanAppsPort>& storageCleanAppsPort() {
  static auto* slot =
      new ports::PortSlot<StorageCleanAppsPort>("StorageCleanAppsPort", std::make_shared<StorageCleanAppsPort>());
  return *slot;
}
