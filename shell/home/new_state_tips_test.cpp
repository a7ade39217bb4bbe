// The home tab's tip checks, market badge and review prompt.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "market/data/market_data_test_fixtures.h"
#include "market/data/older/check_free_limited_count.h"
#include "net/config/remote_switch_config.h"
#include "net/net_test_support.h"
#include "platform/device/reachability.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/url_opener.h"
#include "shell/context/cvn_app.h"
#include "shell/home/home_test_support.h"
#include "shell/settings/c_app_setting.h"
#include "shell/tabs/app_tab_bar.h"
#include "shell/tabs/cvn_tab_bar_controller.h"

namespace {

using home_testing::HomeTabFixture;
using platform::Value;

constexpr double kTipsTestDay = 86400;

// The text of the market tab's badge; empty without one.
std::string marketBadge(const tabs_testing::ShownTabs& shown) {
  const std::size_t market = 3;  // the jump tabs' fourth
  EXPECT_EQ(shown.tabs->tabName(market), "market");
  auto badge = shown.tabs->customIconArray()[market]->viewWithTag(CvnTabBarController::kBadgeTag);
  if (!badge) return "";
  for (const auto& subview : badge->subviews()) {
    if (auto text = std::dynamic_pointer_cast<platform::Label>(subview)) return text->text();
  }
  return "?";
}

Value daysAgo(double days) { return Value(platform::Date::fromSince1970(platform::nowSince1970() - days * kTipsTestDay)); }

TEST(NewStateTipsTest, KeepOpenTipIsDueTenDaysAfterItsStampOrWhenTheStampLiesAhead) {
  HomeTabFixture tab("en", false, "0 0.60 unplugged\n");
  auto& defaults = platform::UserDefaults::standard();
  defaults.removeObjectForKey("TopTipView.CheckLastLaunchDate");
  EXPECT_FALSE(tab.home->needOpenTip());  // the first check stores the stamp
  EXPECT_FALSE(defaults.objectForKey("TopTipView.CheckLastLaunchDate").isNil());
  struct Case {
    double days;
    bool due;
  } cases[] = {{9.9, false}, {10, true}, {-1, true}};
  for (const Case& c : cases) {
    defaults.setObject(daysAgo(c.days), "TopTipView.CheckLastLaunchDate");
    EXPECT_EQ(tab.home->needOpenTip(), c.due) << c.days;
  }
}

TEST(NewStateTipsTest, FullChargeTipWithoutAFullCycleFollowsItsCheckDate) {
  HomeTabFixture tab("en", false, "0 0.60 unplugged\n");
  auto& defaults = platform::UserDefaults::standard();
  defaults.removeObjectForKey("TopTipView.CheckFullChargeDate");
  EXPECT_FALSE(tab.home->needFullChargeTip());
  EXPECT_FALSE(defaults.objectForKey("TopTipView.CheckFullChargeDate").isNil());
  struct Case {
    double days;
    bool due;
  } cases[] = {{29, false}, {30, true}, {-2, true}};
  for (const Case& c : cases) {
    defaults.setObject(daysAgo(c.days), "TopTipView.CheckFullChargeDate");
    EXPECT_EQ(tab.home->needFullChargeTip(), c.due) << c.days;
  }
}

TEST(NewStateTipsTest, TipChecksRunAtMostEveryTenSecondsAndNeverAskTheMarketInJapanese) {
  for (const char* language : {"en", "ja"}) {
    HomeTabFixture tab(language, false, "0 0.60 unplugged\n");
    // No list on the server: every count fails.
    platform::testing::HttpTestServer server;
    nettest::pointHostsAt(server.url(""));
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
    // The requests that reached the server once the ones sent have gone out.
    const auto requests = [&server] {
      EXPECT_TRUE(platform::testing::settle());
      return server.hits("/data/lf-0.json");
    };
    platform::testing::settleFor(10);
    tab.home->customTopTip();
    platform::testing::settleFor(5);
    tab.home->customTopTip();
    const int english = std::string(language) == "en" ? 1 : 0;
    EXPECT_EQ(requests(), english) << language;
    platform::testing::settleFor(5);
    tab.home->customTopTip();
    EXPECT_EQ(requests(), 2 * english) << language;
  }
}

TEST(NewStateTipsTest, NewLimitedFreeAppsBadgeTheMarketTabAndAnnounceThemselves) {
  HomeTabFixture tab("en", false, "0 0.60 unplugged\n");
  tabs_testing::ShownTabs shown = home_testing::showJumpTabs();
  std::vector<platform::Dictionary> announced;
  platform::NotificationCenter::defaultCenter().addObserver(
      &announced, "onNewFreeLimited.notification", nullptr,
      [&announced](const platform::Notification& n) { announced.push_back(n.userInfo); });
  struct Case {
    bool succeeded;
    int count;
    bool marketShown;
    const char* badge;  // null: no badge
    bool announces;
  } cases[] = {{true, 9, true, "9", true},   {true, 10, true, "10+", true},
               {true, 3, false, nullptr, true},     {false, 5, true, nullptr, false},
               {true, 0, true, nullptr, false}};
  for (const Case& c : cases) {
    AppTabBar::setBadge("market", std::nullopt);
    announced.clear();
    RemoteSwitchConfigManager::sharedSingleton()._doUpdateWithConfig(std::make_shared<RemoteSwitchConfig>(
        Value::dictionary({{"i.s.c", 1}, {"i.s.a", c.marketShown ? 1 : 0}})));
    tab.home->CheckFreeLimitedCount(c.succeeded, c.count, "Puzzle");
    platform::testing::settle();
    EXPECT_EQ(marketBadge(shown), c.badge ? c.badge : "") << c.count;
    ASSERT_EQ(announced.size(), c.announces ? 1u : 0u) << c.count;
    if (c.announces) {
      EXPECT_EQ(announced[0]["NewAddedApps"], Value(c.count));
      EXPECT_EQ(announced[0]["oneNewAppName"], Value("Puzzle"));
    }
  }
  platform::NotificationCenter::defaultCenter().removeObserver(&announced);
}

// The newer market's index counts 15 apps the device has not seen: the market tab gets "10+" and the
// market remembers that it has news.
TEST(NewStateTipsTest, TheMarketsCountOfNewAppsBadgesTheMarketTab) {
  HomeTabFixture tab("zh-Hans", false, "0 0.60 unplugged\n");
  tabs_testing::ShownTabs shown = home_testing::showJumpTabs();
  RemoteSwitchConfigManager::sharedSingleton()._doUpdateWithConfig(
      std::make_shared<RemoteSwitchConfig>(Value::dictionary({{"i.s.c", 1}, {"i.s.a", 1}})));
  platform::testing::HttpTestServer server;
  nettest::pointHostsAt(server.url(""));
  platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
  server.route("/data/v3-index.json", platform::testing::Reply{.body = marketfixture::json(marketfixture::marketIndex())});
  platform::testing::settleFor(10);
  tab.home->customTopTip();
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(server.hits("/data/v3-index.json"), 1);
  EXPECT_EQ(marketBadge(shown), "10+");
  EXPECT_TRUE(CheckFreeLimitedCount::marketHasNew());
}

TEST(NewStateTipsTest, ReviewPromptComesOnceFromTheThirdLaunchThreeDaysOn) {
  HomeTabFixture tab("en", false, "0 0.60 unplugged\n");
  CvnApp& app = CvnApp::currentApp();
  app.initialize();
  for (int launch = 0; launch < 3; ++launch) app.finishLaunching();
  ASSERT_EQ(app.launchCount(), 3u);
  CAppSetting::sharedInstance().setBRemindWriteAReview(true);
  tab.home->updateBatteryInfo();
  EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());  // not three days yet
  platform::testing::clock().advance(3 * kTipsTestDay);  // the wall clock jumps; no days of timers run
  tab.home->updateBatteryInfo();
  auto alerts = platform::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_FALSE(CAppSetting::sharedInstance().bRemindWriteAReview());
  EXPECT_EQ(alerts[0]->title(), platform::localizedString("msg_write_a_review$title"));
  platform::testing::settleFor(0.5);  // the alert has come in
  ASSERT_TRUE(platform::TouchDispatcher::shared().tap(*alerts[0]->buttonAtIndex(1)));
  platform::testing::settleFor(0.5);
  const auto opened = platform::UrlOpener::shared().openedURLs();
  ASSERT_FALSE(opened.empty());
  EXPECT_TRUE(opened.back().starts_with("itms-apps://")) << opened.back();
  tab.home->updateBatteryInfo();
  EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
}

}  // namespace
