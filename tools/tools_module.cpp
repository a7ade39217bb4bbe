#include "tools/tools_module.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "battery/ports/device_status_port.h"
#include "platform/foundation/sandbox.h"
#include "shell/delegate/corvane_app_services.h"
#include "shell/tabs/k_page_directory.h"
#include "tools/deviceinfo/device_information_view_controller.h"
#include "tools/handbook/maintaince_view_controller.h"
#include "tools/memory/mem_booster.h"
#include "tools/memory/new_memory_cleaning_view_controller.h"
#include "tools/power/power_status_readers.h"
#include "tools/power/state_switcher_view_controller.h"
#include "tools/power/switcher_modal.h"
#include "tools/storage/storage_clean_view_controller.h"
#include "tools/storage/storage_cleaner.h"

namespace {

class ToolsModuleServices final : public ToolsServices {
 public:
  void memBooster_resetBoostedState() override { MemBooster::sharedInstance().resetBoostedState(); }
  std::optional<double> powerSaveTime_timeCanSaveWhenTurnOffSwitcher(const std::string& switcherName) override {
    return PowerSaveTime::timeCanSaveWhenTurnOffSwitcher(std::string_view(switcherName));
  }
  void memBooster_getUsedMemFreeMem(std::uint64_t& used, std::uint64_t& freeMem) override {
    MemoryAmounts amounts = MemBooster::sharedInstance().getUsedMem();
    used = static_cast<std::uint64_t>(std::max<std::int64_t>(amounts.used, 0));
    freeMem = static_cast<std::uint64_t>(std::max<std::int64_t>(amounts.free, 0));
  }
  bool newMemoryCleaningViewController_isBoostingInProgress() override {
    auto page = NewMemoryCleaningViewController::currentClearViewController();
    return page && page->isBoostingInProgress();
  }
  bool storageCleanViewController_isCleaningInProgress() override {
    auto page = StorageCleanViewController::currentStorageViewController();
    return page && page->isCleaningInProgress();
  }
};

void registerToolsPages() {
  KPageDirectory& pages = KPageDirectory::shared();
  pages.registerPage("MaintainceViewController", [] { return std::make_shared<MaintainceViewController>(); });
  pages.registerPage("DeviceInformationViewController",
                     [] { return std::make_shared<DeviceInformationViewController>(); });
  pages.registerPage("StorageCleanViewController", [] { return StorageCleanViewController::create(); });
  pages.registerPage("NewMemoryCleaningViewController", [] { return NewMemoryCleaningViewController::create(); });
  pages.registerPage("StateSwitcherViewController", [] { return std::make_shared<StateSwitcherViewController>(); });
}

// The device state beside the usable-time list: the readers are the tools'.
class ToolsDeviceStatus final : public DeviceStatusPort {
 public:
  HistoryDeviceStatus updateDataStatus() const override {
    std::int32_t network = NetworkType::instance().type();
    HistoryDeviceStatus status;
    status.wifi = network == NetworkType::kWifi;
    status.cellular = network > 2;
    status.location = GPSStatus::Enable();
    status.bluetooth = BTStatus::Enable();
    status.brightness = static_cast<int>(Screen::Brightness() * 100 + 0.5f);
    return status;
  }
};

}  // namespace

void installToolsModule() {
  StorageCleaner::removeLeftoverFills(platform::Sandbox::current().tmpPath());
  registerToolsPages();
  appServices::install(std::make_shared<ToolsModuleServices>());
  deviceStatusPort().install(std::make_shared<ToolsDeviceStatus>());
}
