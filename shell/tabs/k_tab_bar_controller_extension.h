#pragma once
// The page router: how a page name that is no tab is reached. It selects a host tab through the
// application's tab bar controller and pushes the page (most over the app-module page of the home
// tab, so the back button leads to the module grid and then home). Names are compared exactly.
//
// The tab bar controller is the application's (AppShellState); without one the router reaches no
// tab (every route does nothing and answers false). The medal list's sharing and the weather route
// go through their ports (shell/ports/shell_ports.h, shell/ports/weather_facade_port.h),
// which do nothing while unlinked. Pages come from KPageDirectory.
//
// Class operations only; main thread only.

#include <memory>
#include <string>
#include <string_view>

namespace platform {
class NavigationController;
class ViewController;
}  // namespace platform

class CvnTabBarController;

class KTabBarControllerExtension {
 public:
  // The application's tab bar controller, null until the tabs are built (or without an application).
  static std::shared_ptr<CvnTabBarController> appTabBarController();

  static bool canJumpToViewController(std::string_view name);
  // The name has a page, but not in the interface's language (the wallpapers outside Chinese).
  static bool isOfferedInAnotherLanguage(std::string_view name);
  // Runs the route of the name; false for a name without one ("clock" included).
  static bool jumpToViewController(std::string_view name);

  static void intoMore(platform::NavigationController& navigation, bool animated);
  static void intoHistory(platform::NavigationController& navigation);
  static void intoAppRank(platform::NavigationController& navigation);
  static void intoMedalsMgr(platform::NavigationController& navigation);
  static void intoMedalsMgr1(platform::NavigationController& navigation);
  static void intoChargePlan(platform::NavigationController& navigation);
  static void intoSetting(platform::NavigationController& navigation);
  static void intoHealth(platform::NavigationController& navigation);
  static void intoDeviceInformation(platform::NavigationController& navigation);
  static void intoWeather(platform::NavigationController& navigation);
  static void intoStateClock(platform::NavigationController& navigation);
  static void intoWallpaper(platform::NavigationController& navigation);

  static bool isNetworkAvailable();
};
