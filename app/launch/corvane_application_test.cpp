#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "app/launch/corvane_application.h"
#include "battery/core/battery_test_support.h"
#include "battery/core/charging_history.h"
#include "market/data/newer/function_state_market_data.h"
#include "net/fixture_servers.h"
#include "platform/device/reachability.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/string_table.h"
#include "platform/net/bandwidth_throttle.h"
#include "platform/testing/settle.h"
#include "platform/ui/application.h"
#include "platform/ui/screen.h"
#include "shell/context/cvn_app.h"

namespace {

// The whole launch with the real subsystems under the manual clock: plugged in at 20 % with the
// screen locked in the background, the charge-complete alert is shown to the person as a banner: the
// charging tab's own, which takes the place of the background task's.
TEST(CorvaneApplication, ChargeCompleteAlertIsShownWhileInTheBackground) {
  std::vector<std::string> shown;
  platform::setLogSink([&shown](std::string_view area, std::string_view message) {
    if (area == "app" && message.rfind("notification: ", 0) == 0) shown.emplace_back(message);
  });
  battery_testing::useBatteryScript(
      "0 0.20 unplugged\n30 0.20 charging\n600 0.60 charging\n1200 0.90 charging\n1800 1.00 full\n");
  CvnApp::currentApp().initialize();
  auto application = std::make_shared<CorvaneApplication>(false);
  platform::Application::shared().setDelegate(application);
  battery_testing::activateApplication();
  // Plugged in at 30 s; the charging screen draws every frame while in front, so it leaves soon after.
  platform::RunLoop::main().advanceBy(35);
  // A locked screen shows as the screen going dark before the application leaves.
  platform::Screen::main().setBrightness(0);
  platform::Application::shared().enterBackground();
  // Full at half an hour, complete once the trickle stage has run, near seventy minutes: every
  // second in the background fires the charging screen's timers, so the wait ends with room past that.
  platform::RunLoop::main().advanceBy(90 * 60);
  platform::setLogSink(nullptr);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), "notification: " + platform::localizedString("notice_charging_complete"));
  EXPECT_EQ(platform::Application::shared().deliveredWhileInBackground().front().alertBody,
            platform::localizedString("notice_charging_complete"));
}

// The launch holds transfers back on the cellular network, and not over Wi-Fi.
TEST(CorvaneApplication, TheLaunchSwitchesTheCellularThrottleOn) {
  battery_testing::useBatteryScript("0 0.40 unplugged\n");
  CvnApp::currentApp().initialize();
  auto application = std::make_shared<CorvaneApplication>(false);
  platform::Application::shared().setDelegate(application);
  ASSERT_FALSE(platform::BandwidthThrottle::isThrottlingOnCellular());
  battery_testing::activateApplication();
  EXPECT_TRUE(platform::BandwidthThrottle::isThrottlingOnCellular());
  platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWWAN);
  EXPECT_EQ(platform::BandwidthThrottle::limitForNewTransfer(), platform::BandwidthThrottle::kMaxCellularBytesPerSecond);
  platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
  EXPECT_EQ(platform::BandwidthThrottle::limitForNewTransfer(), 0);
  platform::Reachability::setOverride(std::nullopt);
}

// A charge history damaged beyond reading would keep every later charge from being recorded: it is
// kept aside and a new history records the next charge.
TEST(CorvaneApplication, ADamagedChargeHistoryIsKeptAsideAndTheNextChargeRecorded) {
  const std::string path = platform::Sandbox::current().documentsPath() + "/history.dat";
  std::mt19937 random(93);
  std::string damaged(64 * 1024, '\0');
  for (char& byte : damaged) byte = static_cast<char>(random() & 0xff);
  ASSERT_TRUE(platform::files::createDirectories(platform::Sandbox::current().documentsPath()));
  ASSERT_TRUE(platform::files::writeFile(path, damaged));
  // A short charge: the charging screen redraws as the clock moves, which costs real time.
  battery_testing::useBatteryScript("0 0.20 unplugged\n30 0.20 charging\n90 0.25 charging\n120 0.26 unplugged\n");
  CvnApp::currentApp().initialize();
  auto application = std::make_shared<CorvaneApplication>(false);
  platform::Application::shared().setDelegate(application);
  battery_testing::activateApplication();
  platform::RunLoop::main().advanceBy(150);

  const std::optional<platform::Array> records = ChargingHistory::sharedInstance().selectAllRecords();
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 1u);
  EXPECT_FLOAT_EQ((*records)[0]["startlevel"].floatValue(), 0.20f);
  EXPECT_EQ(platform::files::readText(path + ".damaged"), damaged);
}

// A Chinese launch with the market switch on asks the configuration host for the promoted market
// entry 5 s after its deferred part, and the home tab's row may show it; another language asks not.
class PromotedEntryLaunch : public ::testing::TestWithParam<const char*> {};

TEST_P(PromotedEntryLaunch, AsksForThePromotedEntryFiveSecondsAfterTheLaunch) {
  const bool chinese = std::string(GetParam()) == "zh-Hans";
  platform::Languages::setPreferred({GetParam()});
  platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
  // The market switch as the remote switches left it at an earlier launch.
  ASSERT_TRUE(platform::writePropertyList(platform::Value(platform::Dictionary{{"i.s.a", 1}}),
                                          platform::Sandbox::current().documentsPath() + "/remote_cfg.cfg"));
  std::mutex logMutex;
  std::vector<std::string> log;
  std::string error;
  auto servers = startFixtureServers({.logSink =
                                          [&](const std::string& line) {
                                            std::lock_guard lock(logMutex);
                                            log.push_back(line);
                                          }},
                                     &error);
  ASSERT_TRUE(servers) << error;
  const auto asked = [&] {
    std::lock_guard lock(logMutex);
    return std::any_of(log.begin(), log.end(), [](const std::string& line) {
      return line.find("/corvane/OptimizeLinkConfig.php") != std::string::npos;
    });
  };
  battery_testing::useBatteryScript("0 0.40 unplugged\n");
  CvnApp::currentApp().initialize();
  auto application = std::make_shared<CorvaneApplication>(false);
  platform::Application::shared().setDelegate(application);
  battery_testing::activateApplication();
  // Every request sent by then has had its answer.
  ASSERT_TRUE(platform::testing::settleFor(4.5));
  EXPECT_FALSE(asked()) << "not before 5 s";
  ASSERT_TRUE(platform::testing::settleFor(1));
  EXPECT_EQ(asked(), chinese);
  EXPECT_EQ(FunctionStateMarketData::sharedSingleton().isNeedShowPushMarketAppInfo(), chinese);
  platform::Reachability::setOverride(std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Languages, PromotedEntryLaunch, ::testing::Values("zh-Hans", "en"));

}  // namespace
