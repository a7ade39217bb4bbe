/*
 * Creates pages by class name and holds the fixed table of their names, title keys and icons.
 * Makers registered at run time take precedence in makePage, and a described page without a usable
 * maker becomes a placeholder built from its table entry. Makers therefore need to be registered
 * before the pages they replace are requested.
 */
#include "shell/tabs/k_page_directory.h"

#include <array>
#include <utility>

#include "platform/foundation/debug_check.h"
#include "platform/foundation/singleton.h"
#include "shell/tabs/k_placeholder_page.h"

namespace {

// Every page the tab set or the router makes, with the name the router knows it by.
constexpr std::array<KPageDescription, 16> kKnownPages{{
    {"NewStateViewController", "state", "status", "tab_icon_state.png", "tab_icon_state_selected.png"},
    {"ChargingViewController", "charge", "charge", "tab_icon_charge.png", "tab_icon_charge_selected.png"},
    {"StorageCleanViewController", "storage", "storageClean_title", "tab_icon_storage.png",
     "tab_icon_storage_selected.png"},
    {"NewMemoryCleaningViewController", "clear", "clearNameTitle", "tab_icon_clear.png",
     "tab_icon_clear_selected.png"},
    {"MaintainceViewController", "maintenance", "maintenance", "tab_icon_maintenance.png",
     "tab_icon_maintenance_selected.png"},
    {"AppModulesViewController", "more", "more", "tab_icon_more.png", "tab_icon_more_selected.png"},
    {"FreeAppRootViewController", "market", "market_title", "tab_icon_market.png", "tab_icon_market_selected.png"},
    {"AppMarketViewController", "market", "market_title", "tab_icon_market.png", "tab_icon_market_selected.png"},
    {"DeviceInformationViewController", "deviceinfo", "detail_title", "tab_icon_system.png",
     "tab_icon_system_selected.png"},
    {"ChargePlanViewController", "chargeplan", "Remind", "tab_icon_alarmclock.png", "tab_icon_alarmclock_selected.png"},
    {"HistoryViewController", "history", "charging_history_title1", "tab_icon_history.png",
     "tab_icon_history_selected.png"},
    {"SettingViewController", "setting", "setting", "", ""},
    {"AppRankViewController", "dischargerank", "usage_title", "tab_icon_proc.png", "tab_icon_proc_selected.png"},
    {"MedalTableListViewController", "medals", "medal_list_title", "", ""},
    {"WallpaperViewController", "wallpaper", "wallpaper_list_title", "", ""},
    // Pushed by the home tab, never routed by name.
    {"NewMessageCenterViewController", "messagecenter", "message_center_title", "", ""},
}};

}  // namespace

KPageDirectory& KPageDirectory::shared() { return platform::Singleton<KPageDirectory>::get("shell.KPageDirectory"); }

void KPageDirectory::registerPage(std::string pageClass, Maker maker) {
  BC_DCHECK_MAIN_THREAD();
  // Registering a class again replaces its earlier maker; pages already made aren't affected.
  makers_[std::move(pageClass)] = std::move(maker);
}

// Asks only about registered makers, so it's false for a page that makePage would build as a
// placeholder.
bool KPageDirectory::hasPage(std::string_view pageClass) const { return makers_.find(pageClass) != makers_.end(); }

std::shared_ptr<platform::ViewController> KPageDirectory::makePage(std::string_view pageClass) const {
  BC_DCHECK_MAIN_THREAD();
  // An empty maker, or one that returns null, falls through to the placeholder as if nothing were
  // registered.
  if (auto found = makers_.find(pageClass); found != makers_.end() && found->second) {
    if (auto page = found->second()) return page;
  }
  const KPageDescription* description = describe(pageClass);
  // Null is returned only when no maker yields a page and the table doesn't list the class either.
  if (!description) return nullptr;
  return std::make_shared<KPlaceholderPage>(*description);
}

// Looks up by page class rather than by name, since two entries share the name market. The pointer
// leads into the constant table, so it stays valid and mustn't be freed.
const KPageDescription* KPageDirectory::describe(std::string_view pageClass) {
  for (const KPageDescription& description : kKnownPages) {
    if (description.pageClass == pageClass) return &description;
  }
  return nullptr;
}

// Returns a copy in table order, which a caller may change without affecting the table.
std::vector<KPageDescription> KPageDirectory::knownPages() { return {kKnownPages.begin(), kKnownPages.end()}; }
