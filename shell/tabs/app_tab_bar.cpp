/*
 * Forwards tab bar requests to the one controller that the router knows. It keeps no state: the
 * controller is looked up again on every call, so callers need not wait for the tabs or hold a
 * pointer to them.
 */
#include "shell/tabs/app_tab_bar.h"

#include "shell/tabs/cvn_page_jumps.h"
#include "shell/tabs/cvn_tab_bar_controller.h"
#include "shell/tabs/k_tab_bar_controller_extension.h"

std::shared_ptr<CvnTabBarController> AppTabBar::controller() {
  return KTabBarControllerExtension::appTabBarController();
}

bool AppTabBar::switchTo(std::string_view pageName) { return CvnPageJumps::switchTo(pageName); }

bool AppTabBar::canJumpTo(std::string_view pageName) {
  std::shared_ptr<CvnTabBarController> tabs = controller();
  return tabs && tabs->canJumpToViewController(pageName);
}

// Gives no sign of a refusal, as the controller checks permission itself and just returns;
// switchTo reports it.
void AppTabBar::jumpTo(std::string_view pageName) {
  if (std::shared_ptr<CvnTabBarController> tabs = controller()) tabs->jumpToViewController(pageName);
}

void AppTabBar::setBadge(std::string_view pageName, std::optional<std::string> badge) {
  if (std::shared_ptr<CvnTabBarController> tabs = controller()) tabs->setBadgeValue(std::move(badge), pageName);
}

bool AppTabBar::isShowingBadge(std::string_view pageName) {
  std::shared_ptr<CvnTabBarController> tabs = controller();
  return tabs && tabs->isShowBadgeForController(pageName);
}

// isRoot is written only when the answer is true, so callers should give it a starting value.
bool AppTabBar::isVisible(std::string_view pageName, bool* isRoot) {
  std::shared_ptr<CvnTabBarController> tabs = controller();
  return tabs && tabs->isViewControllerVisible(pageName, isRoot);
}

std::shared_ptr<platform::View> AppTabBar::view() {
  std::shared_ptr<CvnTabBarController> tabs = controller();
  return tabs ? tabs->view() : nullptr;
}
