// The home tab's operations that no row or button calls: the new free apps' tab, the kept index, the
// folder's closing and the time text.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/helpers/k_folder.h"
#include "net/stats/ga_tracker.h"
#include "platform/foundation/run_loop.h"
#include "platform/services/service_journal.h"
#include "platform/testing/settle.h"
#include "platform/ui/view_controller.h"
#include "shell/home/home_test_support.h"
#include "shell/home/new_state_view_controller.h"
#include "shell/ports/shell_ports.h"
#include "shell/tabs/tabs_test_support.h"

namespace {

using home_testing::HomeTabFixture;

// The market's root as a counter of the back buttons it is asked to show.
class BackButtonCountingMarket final : public MarketPagesPort {
 public:
  void showBackButton() override { ++backButtons; }
  int backButtons = 0;
};

std::vector<std::string> analyticsActions() {
  std::vector<std::string> actions;
  for (const auto& call : platform::ServiceJournal::shared().calls("analytics", "sendEvent")) {
    actions.push_back(platform::valueFor(call.arguments, "action").stringValue());
  }
  return actions;
}

// The fourth tab comes forward without the tab bar being asked, after the market root was told to
// show its back button, and the press is recorded as the free-apps row records it.
TEST(NewStatePageActionsTest, TheNewFreeAppsSelectTheFourthTabDirectly) {
  auto market = std::make_shared<BackButtonCountingMarket>();
  marketPagesPort().install(market);
  HomeTabFixture tab("en", false, "0 0.60 unplugged\n");
  tabs_testing::ShownTabs shown = home_testing::showJumpTabs();
  tabs_testing::TabNotificationRecorder jumps;
  ASSERT_EQ(home_testing::frontTab(shown), "state");
  kGATracker::sharedTracker().startTrackerWithAccountID("UA-1-1");
  tab.home->showNewFreeApps();
  EXPECT_EQ(shown.tabs->selectedIndex(), NewStateViewController::kNewFreeAppsTabIndex);
  EXPECT_EQ(home_testing::frontTab(shown), "market");
  for (const std::string& event : jumps.events) EXPECT_FALSE(event.starts_with("will:")) << "the tab bar's jump is not asked";
  EXPECT_EQ(market->backButtons, 1);
  const std::vector<std::string> actions = analyticsActions();
  ASSERT_FALSE(actions.empty());
  EXPECT_EQ(actions.back(), "新增免费应用");
}

TEST(NewStatePageActionsTest, TheIndexAskedForIsKeptAndTheTimeTextIsTheLabelsOwn) {
  HomeTabFixture tab("en", false, "0 0.60 unplugged\n");
  EXPECT_EQ(tab.home->switchToViewIndex(), 0);
  tab.home->switchToViewAtIndex(2);
  EXPECT_EQ(tab.home->switchToViewIndex(), 2);
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {{3725, "01  02"}, {40000, "11  06"}, {35999.9, "09  59"}, {0, "00  00"}};
  for (const Case& c : cases) EXPECT_EQ(NewStateViewController::formateTime(c.seconds), c.text) << c.seconds;
}

// An open folder on the page closes on the close button's call, or when the page goes out of
// sight, and is then taken off the page and let go.
TEST(NewStatePageActionsTest, TheFolderClosesOnItsButtonOrWhenThePageGoes) {
  HomeTabFixture tab("en", false, "0 0.60 unplugged\n");
  for (const bool byButton : {true, false}) {
    SCOPED_TRACE(byButton ? "the button" : "the page goes");
    auto folder = KFolder::folderWithBaseView(tab.home->view(), std::make_shared<platform::View>(platform::Rect(0, 0, 320, 80)),
                                              {0, 150}, 80);
    tab.home->view()->addSubview(folder);
    tab.home->setFolder(folder);
    folder->open();
    platform::RunLoop::main().advanceBy(KFolder::kDuration + 0.1);
    ASSERT_TRUE(folder->isOpen());
    if (byButton) {
      tab.home->closeFolderButtonPressed();
    } else {
      tab.navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
    }
    EXPECT_EQ(tab.home->folder(), folder) << "kept while it closes";
    platform::RunLoop::main().advanceBy(KFolder::kDuration + 0.1);
    EXPECT_FALSE(folder->isOpen());
    EXPECT_FALSE(folder->superview());
    EXPECT_FALSE(tab.home->folder());
    EXPECT_EQ(folder->delegate(), nullptr);
    tab.navigation->popToRootViewControllerAnimated(false);
    ASSERT_TRUE(platform::testing::settleFor(1));
  }
  tab.home->closeFolderButtonPressed();  // no folder: nothing to close
}

}  // namespace
