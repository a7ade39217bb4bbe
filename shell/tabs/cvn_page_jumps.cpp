/*
 * Carries out page jumps on the application's tab bar controller, which each operation looks up
 * afresh. Both jump operations ask canJumpToViewController first, so a refused jump leaves the
 * screen as it was.
 */
#include "shell/tabs/cvn_page_jumps.h"

#include "platform/ui/view.h"
#include "shell/tabs/cvn_tab_bar_controller.h"
#include "shell/tabs/k_tab_bar_controller_extension.h"

bool CvnPageJumps::switchTo(std::string_view name) {
  auto tabs = KTabBarControllerExtension::appTabBarController();
  if (!tabs || !tabs->canJumpToViewController(name)) return false;
  tabs->jumpToViewController(name);
  return true;
}

void CvnPageJumps::willJumpToTargetPage(std::string_view name) {
  auto tabs = KTabBarControllerExtension::appTabBarController();
  if (!tabs || !tabs->canJumpToViewController(name)) return;
  auto navigation = tabs->currentSelectedNavigationController();
  if (!navigation) return;
  // Only what the root page presents is dismissed here; pages pushed above it go with the pop
  // below.
  if (auto root = CvnTabBarController::NavigationFindRootViewController(*navigation)) {
    root->dismissViewController(false);
  }
  CvnTabBarController::NavigationControllerPopToRootViewController(*navigation);
}

void CvnPageJumps::removeAppDetailView() {
  auto tabs = KTabBarControllerExtension::appTabBarController();
  if (!tabs || !tabs->isViewLoaded()) return;
  for (const auto& subview : tabs->view()->subviews()) {
    if (subview->tag() == kAppDetailViewTag) {
      subview->removeFromSuperview();
      // Ends at the first match, so the loop does not step on after the removal.
      return;
    }
  }
}
