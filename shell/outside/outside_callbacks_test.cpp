/*
 * Drives the URL opening and the share callbacks through their process-wide instances and checks
 * what shows outside them: the run loop's next wake, visible alerts, opened links, stored
 * defaults, tracked names and posted notifications. Time is stepped with advance instead of waited
 * for. Because the instances are shared, a case first puts the state it depends on in place, such
 * as the stored version or an ended sharing, and installs its forwarding functions before the call
 * that needs them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "common/ports/usage_statistics_test_support.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/settle.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/url_opener.h"
#include "platform/ui/window.h"
#include "shell/context/app_shell_state.h"
#include "shell/context/cvn_app.h"
#include "shell/outside/cvn_share_callbacks.h"
#include "shell/outside/cvn_url_opening.h"
#include "shell/ports/share_kit_test_support.h"

namespace {

using platform::Value;

class OutsideCallbacksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The alert title is compared below as literal English text, so the language has to be fixed.
    platform::Languages::setPreferred({"en"});
    CvnApp::currentApp().initialize();
  }
  static void advance(double seconds) { platform::RunLoop::main().advanceBy(seconds); }
};

// Handling a URL does nothing to be seen, so what shows is the run loop's wake: a URL during the
// launch waits 3 s for its handling, one after it none.
TEST_F(OutsideCallbacksTest, AURLDuringTheLaunchIsHandledThreeSecondsLater) {
  // openURL delays only while there is a current application whose launch is unfinished; this
  // local object plays that part until its flag is set below.
  AppShellState application;
  auto& loop = platform::RunLoop::main();
  ASSERT_TRUE(platform::testing::settle());
  const double idleWake = loop.nextWakeDate();
  EXPECT_TRUE(CvnUrlOpening::shared().openURL("corvane://open", "com.example.other"));
  // The loop wakes for whichever comes first: with the idle wake 10 s off, the pending URL pulls
  // it to 3 s, while a nearer idle wake would stay.
  EXPECT_DOUBLE_EQ(loop.nextWakeDate(), std::min(idleWake, platform::nowSince1970() + 3));
  advance(3.1);
  // Back at the idle wake, so the delayed step has run and left nothing scheduled.
  EXPECT_DOUBLE_EQ(loop.nextWakeDate(), idleWake);

  application.setIsFinishLaunchingWithOptions(true);
  EXPECT_TRUE(CvnUrlOpening::shared().openURL("corvane://again", ""));
  EXPECT_DOUBLE_EQ(loop.nextWakeDate(), idleWake);
}

TEST_F(OutsideCallbacksTest, ANewVersionIsAnnouncedOnceAndOnlyAGreaterOneAgain) {
  std::vector<std::string> tracked;
  forwardUsageStatistics([&](std::string_view name) { tracked.emplace_back(name); });
  auto window = std::make_shared<platform::Window>();
  window->makeKeyAndVisible();
  auto& opening = CvnUrlOpening::shared();
  // As text 4.2 would sort after 4.10, but as numbers 2 is below 10, so this pair shows that the
  // parts are compared as numbers.
  platform::UserDefaults::standard().setObject(Value("4.10"), CvnUrlOpening::kLastCheckVersionKey);
  opening.CvnAppNewVersionAvailable("4.2", "notes", "https://example.com/update");
  EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
  EXPECT_FALSE(opening.isUpgradeAlertShown());

  opening.CvnAppNewVersionAvailable("4.11", "Faster charging", "https://example.com/update");
  auto alerts = platform::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts.front()->title(), "Version 4.11 is available");
  EXPECT_EQ(alerts.front()->message(), "Faster charging");
  EXPECT_TRUE(opening.isUpgradeAlertShown());
  EXPECT_EQ(platform::UserDefaults::standard().stringForKey(CvnUrlOpening::kLastCheckVersionKey), "4.11");
  EXPECT_TRUE(platform::UserDefaults::standard().objectForKey(CvnUrlOpening::kLastCheckUpdateKey).isDate());
  advance(1);
  platform::TouchDispatcher::shared().tap(*alerts.front()->buttonAtIndex(1));
  advance(1);
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs().back(), "https://example.com/update");
  // Exactly two names: the refused 4.2 counted nothing, the show was counted on queuing and the
  // click on the tap.
  EXPECT_EQ(tracked, (std::vector<std::string>{"update_show_times", "update_click_times"}));

  // Equal to the version just stored, so it is refused; the empty list also shows that the tap
  // closed the first alert.
  opening.CvnAppNewVersionAvailable("4.11", "again", "https://example.com/update");
  EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());

  // A link that is neither a web nor an App Store link is not opened; the click still counts.
  const std::size_t opened = platform::UrlOpener::shared().openedURLs().size();
  // The version must rise to 4.12, or the call would return before reaching the alert and its
  // link.
  opening.CvnAppNewVersionAvailable("4.12", "notes", "javascript:alert(1)");
  alerts = platform::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  advance(1);
  platform::TouchDispatcher::shared().tap(*alerts.front()->buttonAtIndex(1));
  advance(1);
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs().size(), opened);
  EXPECT_EQ(tracked.back(), "update_click_times");
}

TEST_F(OutsideCallbacksTest, AChatContentRequestShowsTheSharePageUntilTheSharingEnds) {
  auto& share = CvnShareCallbacks::shared();
  // A new instance starts with canJump false, so the check below shows that ending a sharing
  // allows jumps even when no page was laid.
  share.finishSharing();
  EXPECT_FALSE(share.isSharing());
  EXPECT_TRUE(share.canJump());

  auto window = std::make_shared<platform::Window>();
  window->makeKeyAndVisible();
  auto page = std::make_shared<platform::ViewController>();
  forwardWeixinSharePages([page] { return page; });
  AppShellState application;
  application.setWindow(window);
  share.chatAppRequestsContent({});
  EXPECT_TRUE(share.isSharing());
  EXPECT_FALSE(share.canJump());
  ASSERT_TRUE(share.weixinShareNav());
  // The same page object the function handed out is the root, and the controller's view lies
  // directly in the application's window.
  EXPECT_EQ(share.weixinShareNav()->topViewController(), page);
  EXPECT_EQ(share.weixinShareNav()->view()->superview(), window);

  share.finishSharing();
  EXPECT_FALSE(share.weixinShareNav());
  EXPECT_FALSE(page->view()->window());
  EXPECT_TRUE(share.canJump());
}

TEST_F(OutsideCallbacksTest, MicroblogResultsGoOutAsANotification) {
  std::vector<std::string> seen;
  // The observer writes to the local list by reference and is therefore removed before the test
  // returns.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, CvnShareCallbacks::kWeiboNotification, nullptr, [&](const platform::Notification& n) {
        seen.push_back(platform::valueFor(n.userInfo, CvnShareCallbacks::kWeiboClassKey).stringValue() + ":" +
                       (platform::valueFor(n.userInfo, CvnShareCallbacks::kWeiboStatusKey).boolValue() ? "ok" : "no"));
      });
  auto& share = CvnShareCallbacks::shared();
  share.sendWeiboSucceeded();
  share.sendWeiboFailed();
  share.authWeiboSucceeded();
  share.authWeiboFailed();
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  // The loop is not advanced between the posts and this check, so the notifications must be
  // delivered within the calls, in their order.
  EXPECT_EQ(seen, (std::vector<std::string>{"2:ok", "2:no", "1:ok", "1:no"}));
}

}  // namespace
