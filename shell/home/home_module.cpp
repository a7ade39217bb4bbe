#include "shell/home/home_module.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/delegate/corvane_app_delegate.h"
#include "shell/home/home_links.h"
#include "shell/home/new_state_view_controller.h"
#include "shell/tabs/app_tab_bar.h"
#include "shell/tabs/k_page_directory.h"
#include "tools/memory/mem_booster.h"
#include "tools/power/power_status_readers.h"
#include "tools/storage/storage_helper.h"

namespace {

std::optional<HomeMemoryFigures> homeMemoryFigures() {
  MemBooster& booster = MemBooster::sharedInstance();
  MemoryAmounts amounts = booster.getUsedMem();
  if (amounts.used <= 0 && amounts.free <= 0) return std::nullopt;
  return HomeMemoryFigures{static_cast<std::uint64_t>(std::max<std::int64_t>(amounts.used, 0)),
                           static_cast<std::uint64_t>(std::max<std::int64_t>(amounts.free, 0)),
                           booster.getHardwareMem()};
}

std::optional<HomeStorageFigures> homeStorageFigures() {
  std::uint64_t total = StorageHelper::getTotalSpace();
  if (total == 0) return std::nullopt;
  return HomeStorageFigures{StorageHelper::getFreeSpace(), total};
}

void linkHomeDown(HomeLinks& links) {
  links.networkType = [] { return static_cast<int>(NetworkType::instance().type()); };
  links.gpsStatus = [] { return GPSStatus::Enable(); };
  links.btStatus = [] { return BTStatus::Enable(); };
  links.memory = homeMemoryFigures;
  links.storage = homeStorageFigures;
  links.switchTo = [](std::string_view pageName) { return AppTabBar::switchTo(pageName); };
  links.isPageVisible = [](std::string_view pageName) { return AppTabBar::isVisible(pageName); };
  links.setBadgeValue = [](std::string_view pageName, std::string badge) { AppTabBar::setBadge(pageName, std::move(badge)); };
  links.makePage = [](std::string_view className) { return KPageDirectory::shared().makePage(className); };
  links.addAppControlObserver = [](AppControlObserver& observer) {
    if (CorvaneAppDelegate* delegate = CorvaneAppDelegate::sharedInstance()) delegate->addAppControlObserver(&observer);
  };
}

}  // namespace

void installHomeModule() {
  KPageDirectory::shared().registerPage("NewStateViewController", [] { return NewStateViewController::create(); });
  linkHomeDown(HomeLinks::shared());
}
