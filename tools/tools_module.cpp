#include "tools/tools_module.h"

#include <memory>
#include <string>

#include "platform/foundation/sandbox.h"
#include "shell/ports/shell_ports.h"
#include "shell/tabs/k_page_directory.h"
#include "tools/deviceinfo/device_information_view_controller.h"
#include "tools/handbook/maintaince_view_controller.h"
#include "tools/memory/new_memory_cleaning_view_controller.h"
#include "tools/power/state_switcher_view_controller.h"
#include "tools/storage/storage_clean_view_controller.h"
#include "tools/storage/storage_cleaner.h"

namespace {

void registerToolsPages() {
  KPageDirectory& pages = KPageDirectory::shared();
  pages.registerPage("MaintainceViewController", [] { return MaintainceViewController::create(); });
  pages.registerPage("DeviceInformationViewController",
                     [] { return std::make_shared<DeviceInformationViewController>(); });
  pages.registerPage("StorageCleanViewController", [] { return StorageCleanViewController::create(); });
  pages.registerPage("NewMemoryCleaningViewController", [] { return NewMemoryCleaningViewController::create(); });
  pages.registerPage("StateSwitcherViewController", [] { return std::make_shared<StateSwitcherViewController>(); });
}

// The memory page's boost and the storage page's clean, which hold the tab bar where it is.
class ToolsCleaningProgress final : public CleaningProgressPort {
 public:
  bool isBoostingInProgress() const override {
    auto page = NewMemoryCleaningViewController::currentClearViewController();
    return page && page->isBoostingInProgress();
  }
  bool isCleaningInProgress() const override {
    auto page = StorageCleanViewController::currentStorageViewController();
    return page && page->isCleaningInProgress();
  }
};

}  // namespace

void installToolsModule() {
  StorageCleaner::removeLeftoverFills(platform::Sandbox::current().tmpPath());
  registerToolsPages();
  cleaningProgressPort().install(std::make_shared<ToolsCleaningProgress>());
}
