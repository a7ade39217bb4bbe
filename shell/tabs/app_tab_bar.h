#pragma once
// The application's tab bar as every subsystem above the shell sees it: bring a tab page forward,
// ask whether a page can be jumped to, mark a tab with a badge and ask what is in front. It reaches
// the delegate's `CvnTabBarController` through the router (`KTabBarControllerExtension`); before the
// tabs are built every question answers NO and every change does nothing. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class CvnTabBarController;
namespace platform {
class View;
}

class AppTabBar {
 public:
  // The tab bar controller; null before the launch built the tabs.
  static std::shared_ptr<CvnTabBarController> controller();
  // Brings the tab page of that router name forward; NO when it has no tab or there are no tabs.
  static bool switchTo(std::string_view pageName);
  static bool canJumpTo(std::string_view pageName);
  static void jumpTo(std::string_view pageName);
  // A badge on the page's tab; nothing removes it.
  static void setBadge(std::string_view pageName, std::optional<std::string> badge);
  static bool isShowingBadge(std::string_view pageName);
  // The page is the selected tab's top page (and, through isRoot, its root page).
  static bool isVisible(std::string_view pageName, bool* isRoot = nullptr);
  // The tab bar controller's view; null before the tabs exist.
  static std::shared_ptr<platform::View> view();
};
