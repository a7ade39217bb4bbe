/*
 * Checks the delegate's tab building, its jumps between tabs and the calls it hands on to the
 * push, sharing and URL handlers. No application launch runs here: the tests call the delegate's
 * methods directly on a fresh object, and first store the remote switches where the tab set
 * matters. Jumps that push pages need the main run loop to be advanced before the navigation
 * stacks are read. The handlers and the page directory are shared objects, while the delegate is
 * new for each test.
 */
#include <gtest/gtest.h>

#include "app/launch/corvane_app_launch.h"
#include "common/ports/usage_statistics_test_support.h"
#include "net/config/remote_switch_config.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "shell/context/cvn_app.h"
#include "shell/delegate/app_control_observer.h"
#include "shell/outside/cvn_share_callbacks.h"
#include "shell/push/cvn_remote_push.h"
#include "shell/tabs/cvn_tab_bar_controller.h"
#include "shell/tabs/k_page_directory.h"
#include "shell/tabs/k_placeholder_page.h"
#include "shell/tabs/k_tab_bar_controller_extension.h"

namespace {

// The remote switches as an earlier run stored them: the cleaning module and the market shown or not.
void storeSwitches(bool cleaning, bool market) {
  const std::string documents = platform::Sandbox::current().documentsPath();
  platform::files::createDirectories(documents);
  // A failed assertion leaves this helper alone, not the calling test, which would then go on with
  // the switches loaded before.
  ASSERT_TRUE(platform::writePropertyList(platform::Value::dictionary({{"i.s.c", cleaning}, {"i.s.a", market}}),
                                          documents + "/remote_cfg.cfg"));
  // The manager holds what it loaded last, so a newly written file has no effect on the tab set
  // until it is loaded here.
  RemoteSwitchConfigManager::sharedSingleton().loadCurrentConfig();
}

// A charging page that follows the application's life, as the real one does.
class ObservingChargingPage : public KPlaceholderPage, public AppControlObserver {
 public:
  // The description is dereferenced, so the name has to be one the directory knows.
  ObservingChargingPage() : KPlaceholderPage(*KPageDirectory::describe("ChargingViewController")) {}
  void appControlWillSuspend(const void*, const platform::Value&) override {}
  void appControlWillResume(const void*, const platform::Value&) override {}
};

class DelegateTabsTest : public ::testing::Test {
 protected:
  // Each test starts with a delegate that has built no tabs, which the checks made before
  // createTabBarController rely on.
  void SetUp() override {
    platform::Languages::setPreferred({"zh-Hans"});
    CvnApp::currentApp().initialize();
    delegate_ = std::make_unique<CorvaneAppLaunch>();
  }
  std::vector<std::string> tabNames() const {
    std::vector<std::string> names;
    auto tabs = delegate_->appTabBarController();
    // Without a tab bar the loop does not start and the list is empty, so the helper can be used
    // before the tabs exist.
    for (std::size_t i = 0; tabs && i < tabs->viewControllers().size(); ++i) names.push_back(tabs->tabName(i));
    return names;
  }

  std::unique_ptr<CorvaneAppLaunch> delegate_;
};

TEST_F(DelegateTabsTest, TheTabsAreBuiltFromTheSwitchesAndTheirPagesRegistered) {
  // The page has to be registered before the tabs are built, because createTabBarController asks
  // the directory for it by class name. It derives from AppControlObserver, so the cast there
  // succeeds and the count goes up by one.
  KPageDirectory::shared().registerPage("ChargingViewController", [] { return std::make_shared<ObservingChargingPage>(); });
  storeSwitches(true, true);
  EXPECT_FALSE(delegate_->appTabBarController());
  const std::size_t observersBefore = delegate_->appControlObserverCount();
  delegate_->createTabBarController();
  EXPECT_TRUE(delegate_->isCreateTabbarController());
  EXPECT_EQ(tabNames(), (std::vector<std::string>{"state", "charge", "storage", "clear", "market"}));
  EXPECT_EQ(delegate_->appControlObserverCount(), observersBefore + 1) << "only the page that observes is added";
  EXPECT_EQ(KTabBarControllerExtension::appTabBarController(), delegate_->appTabBarController());
}

// The switches are not stored here, and the tab set has a maintenance tab that the set with
// cleaning and market switched on does not have.
TEST_F(DelegateTabsTest, SwitchToAnswersWhetherTheTabBarAllowedTheJump) {
  EXPECT_FALSE(delegate_->switchTo("charge")) << "no tabs yet";
  delegate_->createTabBarController();
  // No launch has made a window, so the test puts the tab bar into one of its own.
  auto window = std::make_shared<platform::Window>();
  window->setRootViewController(delegate_->appTabBarController());
  window->makeKeyAndVisible();
  EXPECT_FALSE(delegate_->switchTo("shortcut"));
  EXPECT_FALSE(delegate_->switchTo("Instruction"));
  delegate_->onBtnShortcut();
  delegate_->onBtnInstruction();
  // Both refused names leave the first tab selected, also when their buttons are pressed.
  EXPECT_EQ(delegate_->appTabBarController()->selectedIndex(), 0u);
  CvnTabBarController& tabs = *delegate_->appTabBarController();
  delegate_->switchToTipView();
  EXPECT_EQ(tabs.tabName(tabs.selectedIndex()), "maintenance");
  delegate_->switchToChargeView();
  EXPECT_EQ(tabs.tabName(tabs.selectedIndex()), "charge");
  delegate_->switchToHistoryView();
  // The history page is pushed with a delay; after one second the charge tab holds its root and
  // the history page, hence two controllers.
  platform::RunLoop::main().advanceBy(1);
  auto charge = delegate_->appTabBarController()->currentSelectedNavigationController();
  EXPECT_EQ(delegate_->appTabBarController()->tabName(delegate_->appTabBarController()->selectedIndex()), "charge");
  EXPECT_EQ(charge->viewControllers().size(), 2u);

  // A push payload reaches the page through the delegate, and the delegate reads the push flag.
  delegate_->willJumpToTargetPage("setting");
  EXPECT_EQ(charge->viewControllers().size(), 1u) << "the selected tab went back to its root";
  platform::Application& application = platform::Application::shared();
  delegate_->didReceiveRemoteNotification(
      application, {{"u", platform::Value::dictionary({{"t", 6}, {"tag", "setting"}})}});
  // The flag is up as soon as the payload is handled, before the jump itself, which is checked
  // after another second: the state tab with two pages above its root.
  EXPECT_TRUE(delegate_->remotePushJump());
  platform::RunLoop::main().advanceBy(1);
  EXPECT_EQ(delegate_->appTabBarController()->tabName(delegate_->appTabBarController()->selectedIndex()), "state");
  EXPECT_EQ(delegate_->appTabBarController()->currentSelectedNavigationController()->viewControllers().size(), 3u);
}

TEST_F(DelegateTabsTest, SharingFlagsAndTheUpgradeAlertAreTheHandlersOwn) {
  EXPECT_FALSE(delegate_->canJump());
  delegate_->setCanJump(true);
  EXPECT_TRUE(delegate_->canJump());
  // A content request from the chat application starts sharing and takes the permission to jump
  // away; finishSharing gives it back.
  CvnShareCallbacks::shared().chatAppRequestsContent({});
  EXPECT_TRUE(delegate_->isSharing());
  EXPECT_FALSE(delegate_->canJump());
  delegate_->finishSharing();
  EXPECT_FALSE(delegate_->isSharing());
  EXPECT_TRUE(delegate_->canJump());

  std::vector<std::string> tracked;
  forwardUsageStatistics([&tracked](std::string_view name) { tracked.push_back("track " + std::string(name)); });
  delegate_->CvnAppNewVersionAvailable("99.0", "notes", "https://example.com/u");
  EXPECT_TRUE(delegate_->isUpgradeAlertShown());
  // One alert files one count, and nothing else is tracked on the way.
  EXPECT_EQ(tracked, std::vector<std::string>{"track update_show_times"});
}

}  // namespace
