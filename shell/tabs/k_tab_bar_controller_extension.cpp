/*
 * Turns a page name into a tab switch followed by a push. jumpToViewController picks a host tab
 * and an opener, routeOver selects the tab and hands the opener the stack found afterwards, and
 * most openers push a page made by KPageDirectory. Weather pushes nothing: it pops the home stack
 * and calls its root page. canJumpToViewController has a list of its own that jumpToViewController
 * does not read, so a new route concerns both.
 */
#include "shell/tabs/k_tab_bar_controller_extension.h"

#include <array>
#include <string>

#include "common/helpers/language_check.h"
#include "platform/device/reachability.h"
#include "platform/ui/navigation_controller.h"
#include "shell/context/app_shell_state.h"
#include "shell/ports/shell_ports.h"
#include "shell/ports/weather_facade_port.h"
#include "shell/tabs/cvn_tab_bar_controller.h"
#include "shell/tabs/k_page_directory.h"
#include "shell/tabs/k_view_controller_protocol.h"
#include "shell/tabs/k_weather_view_presenter.h"

namespace {

// Makes the page, hides the bottom bar while it is pushed, and pushes it.
std::shared_ptr<platform::ViewController> pushRoutedPage(platform::NavigationController& navigation,
                                                         std::string_view pageClass, bool animated = true) {
  auto page = KPageDirectory::shared().makePage(pageClass);
  // Nothing is pushed for a class the directory can't make. The openers return nothing, so
  // routeOver still answers true: it reports that the route ran, not that a page appeared.
  if (!page) return nullptr;
  // Set before the push, so the page already carries the flag when the navigation controller takes
  // it.
  page->setHidesBottomBarWhenPushed(true);
  navigation.pushViewController(page, animated);
  return page;
}

using RouteOpener = void (*)(platform::NavigationController&);

// Selects the tab, then opens the page on the stack selected afterwards; false when there is no tab
// bar or the tab has no navigation controller.
bool routeOver(std::string_view tab, bool overModules, RouteOpener opener) {
  auto tabs = KTabBarControllerExtension::appTabBarController();
  if (!tabs) return false;
  // The outcome is not checked. Without such a tab the selection stays, and the page opens on the
  // stack selected at that moment.
  tabs->jumpToViewController(tab);
  auto navigation = tabs->currentSelectedNavigationController();
  if (!navigation) return false;
  // Unanimated, so the opener's own push is the one that animates: "setting" ends as state, more,
  // setting.
  if (overModules) KTabBarControllerExtension::intoMore(*navigation, false);
  opener(*navigation);
  return true;
}

struct RouteOverModules {
  std::string_view name;
  RouteOpener opener;
};

// Every row is hosted by the "state" tab. The size must match the rows: a larger one would add an
// empty name with a null opener.
constexpr std::array<RouteOverModules, 6> kRoutesOverModules{{
    {"dischargerank", &KTabBarControllerExtension::intoAppRank},
    {"setting", &KTabBarControllerExtension::intoSetting},
    {"maintenance", &KTabBarControllerExtension::intoHealth},
    {"deviceinfo", &KTabBarControllerExtension::intoDeviceInformation},
    {"chargeplan", &KTabBarControllerExtension::intoChargePlan},
    {"medals", &KTabBarControllerExtension::intoMedalsMgr},
}};

constexpr std::array<std::string_view, 12> kAllowedRouteNames{
    "history", "dischargerank", "clock", "setting", "maintenance", "deviceinfo",
    "chargeplan", "medals", "medals1", "weather", "stateClock", "more",
};

}  // namespace

std::shared_ptr<CvnTabBarController> KTabBarControllerExtension::appTabBarController() {
  const AppShellState* application = AppShellState::current();
  return application ? application->appTabBarController() : nullptr;
}

// True does not promise a route: "clock" passes here, yet jumpToViewController answers false for
// it.
bool KTabBarControllerExtension::canJumpToViewController(std::string_view name) {
  for (std::string_view allowed : kAllowedRouteNames) {
    if (allowed == name) return true;
  }
  return name == "wallpaper" && LanguageCheck::isChinese();
}

bool KTabBarControllerExtension::isOfferedInAnotherLanguage(std::string_view name) {
  return name == "wallpaper" && !LanguageCheck::isChinese();
}

// Can be called without canJumpToViewController, so the language condition for "wallpaper" is
// tested again here.
bool KTabBarControllerExtension::jumpToViewController(std::string_view name) {
  if (name == "history") return routeOver("charge", false, &intoHistory);
  for (const RouteOverModules& route : kRoutesOverModules) {
    if (route.name == name) return routeOver("state", true, route.opener);
  }
  if (name == "medals1") return routeOver("state", true, &intoMedalsMgr1);
  if (name == "weather") return routeOver("state", false, &intoWeather);
  if (name == "stateClock") return routeOver("state", false, &intoStateClock);
  if (name == "more") {
    // The lambda fixes the animation argument and captures nothing, which lets it convert to the
    // plain function pointer RouteOpener. overModules is false because intoMore already places the
    // module page.
    return routeOver("state", false, [](platform::NavigationController& navigation) { intoMore(navigation, true); });
  }
  if (name == "wallpaper" && LanguageCheck::isChinese()) return routeOver("market", false, &intoWallpaper);
  // The allow-list keeps the old alarm page's name ("clock"), which no route opens any more.
  return false;
}

// Popping first keeps the module page directly above the root: state, more, setting becomes state,
// then state, more.
void KTabBarControllerExtension::intoMore(platform::NavigationController& navigation, bool animated) {
  navigation.popToRootViewControllerAnimated(false);
  pushRoutedPage(navigation, "AppModulesViewController", animated);
}

void KTabBarControllerExtension::intoHistory(platform::NavigationController& navigation) {
  pushRoutedPage(navigation, "HistoryViewController");
}

void KTabBarControllerExtension::intoAppRank(platform::NavigationController& navigation) {
  pushRoutedPage(navigation, "AppRankViewController");
}

void KTabBarControllerExtension::intoMedalsMgr(platform::NavigationController& navigation) {
  auto page = pushRoutedPage(navigation, "MedalTableListViewController");
  // Sharing starts on the page once it is pushed, and is skipped when no page was made.
  if (page) medalListSharePort().get()->shareFirstMedal(*page);
}

void KTabBarControllerExtension::intoMedalsMgr1(platform::NavigationController& navigation) {
  pushRoutedPage(navigation, "MedalTableListViewController");
}

void KTabBarControllerExtension::intoChargePlan(platform::NavigationController& navigation) {
  pushRoutedPage(navigation, "ChargePlanViewController");
}

// Opens the same page as intoChargePlan; the difference lies in the route, which puts it straight
// on the home stack without the module page beneath.
void KTabBarControllerExtension::intoStateClock(platform::NavigationController& navigation) {
  pushRoutedPage(navigation, "ChargePlanViewController");
}

void KTabBarControllerExtension::intoSetting(platform::NavigationController& navigation) {
  pushRoutedPage(navigation, "SettingViewController");
}

void KTabBarControllerExtension::intoHealth(platform::NavigationController& navigation) {
  pushRoutedPage(navigation, "MaintainceViewController");
}

void KTabBarControllerExtension::intoDeviceInformation(platform::NavigationController& navigation) {
  pushRoutedPage(navigation, "DeviceInformationViewController");
}

void KTabBarControllerExtension::intoWallpaper(platform::NavigationController& navigation) {
  pushRoutedPage(navigation, "WallpaperViewController");
}

void KTabBarControllerExtension::intoWeather(platform::NavigationController& /*navigation*/) {
  std::shared_ptr<WeatherFacadePort> weather = weatherFacadePort().get();
  const std::string range = weather->getCurrentTemperatureRangeString();
  // The search is requested only when a network is reachable and the range is empty; "12/20℃" or
  // no network gives false.
  const bool showSearch = isNetworkAvailable() && range.empty();
  auto tabs = appTabBarController();
  auto selected = tabs ? tabs->currentSelectedNavigationController() : nullptr;
  if (!selected) return;
  auto root = CvnTabBarController::NavigationFindRootViewController(*selected);
  auto* home = dynamic_cast<KViewControllerProtocol*>(root.get());
  // The tab switch may have left another stack selected, so the root must answer "state" before
  // anything is popped.
  if (!home || home->name() != "state") return;
  CvnTabBarController::NavigationControllerPopToRootViewController(*selected);
  if (auto* presenter = dynamic_cast<KWeatherViewPresenter*>(root.get())) {
    presenter->willShowWeatherView(weather->isEnabled(), showSearch);
  }
}

bool KTabBarControllerExtension::isNetworkAvailable() {
  return platform::Reachability::systemStatus() != platform::NetworkStatus::NotReachable;
}
