/*
 * Enters the battery pages in the shared page directory, each under its class name with a factory,
 * so that a controller is built when its factory runs and not at registration.
 */
#include "battery/battery_module.h"

#include <memory>

#include "battery/charging/charging_view_controller.h"
#include "battery/history/history_view_controller.h"
#include "battery/history/static_list_view_controller.h"
#include "shell/tabs/k_page_directory.h"

void installBatteryModule() {
  KPageDirectory& pages = KPageDirectory::shared();
  pages.registerPage("ChargingViewController", [] { return std::make_shared<ChargingViewController>(); });
  pages.registerPage("HistoryViewController", [] { return std::make_shared<HistoryViewController>(); });
  pages.registerPage("StaticListViewController", [] { return std::make_shared<StaticListViewController>(); });
}
