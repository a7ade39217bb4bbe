/*
 * Binds page names to factories in the shared page directory. The one function hands over a lambda
 * per name and builds no page itself; a page comes into being when its lambda runs. The lambdas
 * capture nothing, so they stay usable after the function returns.
 */
#include "app/launch/app_pages.h"

#include <memory>

#include "battery/charging/charging_view_controller.h"
#include "battery/history/history_view_controller.h"
#include "battery/history/static_list_view_controller.h"
#include "plans/screens/charge_plan_view_controller.h"
#include "shell/home/new_state_view_controller.h"
#include "shell/setting_screens/setting_view_controller.h"
#include "shell/tabs/k_page_directory.h"
#include "tools/deviceinfo/device_information_view_controller.h"
#include "tools/handbook/maintaince_view_controller.h"
#include "tools/memory/new_memory_cleaning_view_controller.h"
#include "tools/power/state_switcher_view_controller.h"
#include "tools/storage/storage_clean_view_controller.h"

void registerApplicationPages() {
  KPageDirectory& pages = KPageDirectory::shared();
  // The key is a plain string that the compiler does not tie to the class, so renaming a class
  // leaves its key as it is, and lookups must use the string written here.
  pages.registerPage("NewStateViewController", [] { return NewStateViewController::create(); });
  pages.registerPage("ChargingViewController", [] { return std::make_shared<ChargingViewController>(); });
  pages.registerPage("HistoryViewController", [] { return std::make_shared<HistoryViewController>(); });
  // Makes the list in its pushed form, as the night screen's host does when it has no done
  // callback; the presented form does not come from this directory.
  pages.registerPage("ChargePlanViewController", [] { return ChargePlanViewController::create(); });
  pages.registerPage("SettingViewController", [] { return SettingViewController::create(); });
  pages.registerPage("MaintainceViewController", [] { return std::make_shared<MaintainceViewController>(); });
  pages.registerPage("DeviceInformationViewController",
                     [] { return std::make_shared<DeviceInformationViewController>(); });
  pages.registerPage("StorageCleanViewController", [] { return StorageCleanViewController::create(); });
  pages.registerPage("NewMemoryCleaningViewController", [] { return NewMemoryCleaningViewController::create(); });
  pages.registerPage("StateSwitcherViewController", [] { return std::make_shared<StateSwitcherViewController>(); });
  pages.registerPage("StaticListViewController", [] { return std::make_shared<StaticListViewController>(); });
}
