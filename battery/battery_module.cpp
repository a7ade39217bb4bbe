#include "battery/battery_module.h"

#include <memory>

#include "battery/charging/charging_screen_links.h"
#include "battery/charging/charging_view_controller.h"
#include "battery/core/battery.h"
#include "battery/core/battery_charging.h"
#include "battery/core/charging_history_updater.h"
#include "battery/history/history_view_controller.h"
#include "battery/history/static_list_view_controller.h"
#include "shell/delegate/corvane_app_delegate.h"
#include "shell/tabs/app_tab_bar.h"
#include "shell/tabs/k_page_directory.h"

namespace {

CorvaneAppDelegate* batteryAppDelegate() { return CorvaneAppDelegate::sharedInstance(); }

// The charging tab's calls into the delegate and the tab bar, which sit below it.
void linkChargingTabDown(ChargingScreenLinks& links) {
  links.canJump = [] { return batteryAppDelegate() != nullptr && batteryAppDelegate()->canJump(); };
  links.remotePushJump = [] { return batteryAppDelegate() != nullptr && batteryAppDelegate()->remotePushJump(); };
  links.isInBackgroundFetch = [] {
    return batteryAppDelegate() != nullptr && batteryAppDelegate()->isInBackgroundFetch();
  };
  links.switchToHistoryView = [] {
    if (CorvaneAppDelegate* delegate = batteryAppDelegate()) delegate->switchToHistoryView();
  };
  links.canJumpToViewController = [](std::string_view page) { return AppTabBar::canJumpTo(page); };
  links.jumpToViewController = [](std::string_view page) { AppTabBar::jumpTo(page); };
}

}  // namespace

void installBatteryModule() {
  KPageDirectory& pages = KPageDirectory::shared();
  pages.registerPage("ChargingViewController", [] { return std::make_shared<ChargingViewController>(); });
  pages.registerPage("HistoryViewController", [] { return std::make_shared<HistoryViewController>(); });
  pages.registerPage("StaticListViewController", [] { return std::make_shared<StaticListViewController>(); });
  ChargingScreenLinks links = ChargingScreenLinks::current();
  linkChargingTabDown(links);
  ChargingScreenLinks::link(std::move(links));
  CorvaneAppDelegate::addLaunchAppControlObserver(&Battery::sharedInstance());
  CorvaneAppDelegate::addLaunchAppControlObserver(&BatteryCharging::sharedInstance());
  CorvaneAppDelegate::addLaunchAppControlObserver(&ChargingHistoryUpdater::sharedInstance());
}
