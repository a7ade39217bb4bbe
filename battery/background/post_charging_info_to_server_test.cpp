/*
 * These tests run the charge report against a test HTTP server while a scripted battery supplies
 * level and charging state. start() puts the application in the background with the report
 * allowed, and a test may then write a made-up last report into the user defaults. The tests ask
 * whether a report is due or send one, let the answer settle, and check the server's hits and the
 * stored time and level.
 */
#include "battery/background/post_charging_info_to_server.h"

#include <gtest/gtest.h>

#include <memory>

#include "battery/core/battery_test_support.h"
#include "net/config/remote_switch_config.h"
#include "platform/foundation/log.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/server_hosts.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "shell/context/cvn_app.h"

namespace {

using platform::Value;

constexpr const char* kReportPath = "/rpc/ios/active";

// Call start() first: it sets up the battery script, the switch, the push host and the default
// reply that the other helpers and the tests build on.
class ChargeReportTest : public ::testing::Test {
 protected:
  // Nothing the test started may still talk to the server when it goes.
  void TearDown() override { platform::testing::settle(); }
  // Charging in the background, with the switches that allow the report.
  void start(const std::string& script) {
    // A script line reads second, level, state: "100 0.45 charging" puts the level at 0.45 from
    // second 100 on.
    battery_testing::useBatteryScript(script);
    battery_testing::activateApplication();
    // With "i.s.c" true the report may become due; the first test turns it false and expects the
    // opposite.
    RemoteSwitchConfigManager::sharedSingleton()._doUpdateWithConfig(
        std::make_shared<const RemoteSwitchConfig>(Value::dictionary({{"i.s.c", Value(true)}})));
    t0 = platform::nowSince1970();
    machine = &BatteryCharging::sharedInstance();
    machine->appControlWillResume(nullptr, {});
    setApplicationActive(false);
    platform::ServerHosts::shared().set("push", server.url(""));
    // Success is the default answer. The failure test replaces this route after start() has run.
    server.route(kReportPath, platform::testing::Reply{200});
  }
  void setApplicationActive(bool active) {
    if (active) {
      platform::Application::shared().enterForeground();
    } else {
      platform::Application::shared().enterBackground();
    }
    // Runs what the switch queued on the main loop, so the caller sees the application already
    // settled in its new state.
    platform::RunLoop::main().runUntilIdle();
  }
  // Fakes an earlier report by writing both keys directly. The time counts back from the present
  // moment, so move the clock first: at second 101, a report 900 s ago is stored as about t0 -
  // 799.
  void storeLastReport(double secondsAgo, float level) {
    platform::UserDefaults::standard().setObject(
        Value(platform::Date::fromSince1970(platform::nowSince1970() - secondsAgo)), "userDefaultSaveTime");
    platform::UserDefaults::standard().setFloat(level, "userDefaultSaveBatteryLevel");
  }
  // Lets the report's answer arrive and be handled: it moved the last report or logged its failure.
  void waitForTheAnswer(const platform::LogCapture& log) {
    ASSERT_TRUE(platform::testing::settle());
    // A stored time means success and the log text means failure. The stored time only proves this
    // answer when none was stored before the call, and the log capture must begin before the
    // report is sent.
    ASSERT_TRUE(PostChargingInfoToServer::getPostTimeFromDefault() || log.contains("charge report"));
  }

  platform::testing::HttpTestServer server;
  double t0 = 0;
  BatteryCharging* machine = nullptr;
};

TEST_F(ChargeReportTest, AReportIsDueByTheTimeAndTheLevelMovedSinceTheLastOne) {
  // The two levels lie on either side of the 0.2 step from a stored 0.30: 0.55 is 0.25 away, 0.45
  // only 0.15.
  start("0 0.55 charging\n100 0.45 charging\n");
  EXPECT_TRUE(PostChargingInfoToServer::isNeedPostChargingInfoToServer()) << "the first report goes out at once";
  // A move of 0.25 shortens the wait to 600 s, so 900 s is enough and 599 s is not. A move of 0.15
  // keeps the wait at 3600 s. A stored 0 or 7 counts as no level, so the difference to it does not
  // shorten the wait.
  struct Case {
    const char* what;
    double atSecond;
    double lastAgo;
    float lastLevel;
    bool due;
  } cases[] = {
      {"900 s after 0.30, now 0.55: the level moved", 0, 900, 0.30f, true},
      {"599 s after 0.30, now 0.55", 0, 599, 0.30f, false},
      {"900 s after 0.30, now 0.45", 101, 900, 0.30f, false},
      {"3600 s after 0.30, now 0.45", 101, 3600, 0.30f, true},
      {"900 s after a report without a level", 101, 900, 0, false},
      {"900 s after a level no battery has, now 0.55: as without one", 0, 900, 7, false},
  };
  for (const Case& c : cases) {
    platform::RunLoop::main().runUntilDate(t0 + c.atSecond);
    storeLastReport(c.lastAgo, c.lastLevel);
    EXPECT_EQ(PostChargingInfoToServer::isNeedPostChargingInfoToServer(), c.due) << c.what;
  }

  // Without a stored time the report is due again, so the two refusals below come from the
  // foreground and from the switch, not from the interval.
  platform::UserDefaults::standard().removeObjectForKey("userDefaultSaveTime");
  setApplicationActive(true);
  EXPECT_FALSE(PostChargingInfoToServer::isNeedPostChargingInfoToServer()) << "not while the application is in front";
  // Back to the background first, or the foreground alone would explain the next refusal.
  setApplicationActive(false);
  RemoteSwitchConfigManager::sharedSingleton()._doUpdateWithConfig(
      std::make_shared<const RemoteSwitchConfig>(Value::dictionary({{"i.s.c", Value(false)}})));
  EXPECT_FALSE(PostChargingInfoToServer::isNeedPostChargingInfoToServer()) << "the background alert is cancelled";
}

TEST_F(ChargeReportTest, TheReportCarriesEachValueEscapedAndMovesTheLastReportOnSuccess) {
  start("0 0.50 charging\n");
  // The "&", "=" and space would split or alter the field if the token went into the query
  // unescaped.
  platform::UserDefaults::standard().setObject(Value("tok&en=1 2"), "General.DeviceToken");
  platform::LogCapture log;
  PostChargingInfoToServer::startPostChargingInfoToServer();
  waitForTheAnswer(log);

  ASSERT_EQ(server.hits(kReportPath), 1);
  CvnApp& app = CvnApp::currentApp();
  // "expired" is the time left plus 600 s, so 7500 stands for 6900 s still to charge from 0.50.
  EXPECT_EQ(server.lastRequest().formFields(), (platform::testing::HeaderList{{"appflag", "corvane"},
                                                                              {"devicetoken", "tok&en=1 2"},
                                                                              {"expired", "7500"},
                                                                              {"deviceuid", app.deviceID()},
                                                                              {"idfa", ""},
                                                                              {"version", app.appVersion()},
                                                                              {"devicemodel", app.deviceModel()},
                                                                              {"deviceversion", app.systemVersion()}}))
      << server.lastRequest().query;
  EXPECT_EQ(PostChargingInfoToServer::getPostTimeFromDefault(),
            platform::Date::fromSince1970(platform::nowSince1970()));
  EXPECT_FLOAT_EQ(PostChargingInfoToServer::getBatteryLebelFromDefault(), 0.5f);
  EXPECT_FALSE(PostChargingInfoToServer::isNeedPostChargingInfoToServer()) << "the next one waits an hour";
}

TEST_F(ChargeReportTest, AFailedReportLeavesTheLastReportWhereItWas) {
  start("0 0.50 charging\n");
  struct Case {
    const char* what;
    bool refused;
  } cases[] = {{"the server answers with an error", false}, {"the connection is refused", true}};
  // Replaces the 200 that start() installed; the first case is answered by this error.
  server.route(kReportPath, platform::testing::Reply{500});
  for (const Case& c : cases) {
    // The host stays redirected from here on, which is why the refused connection is the last
    // case.
    if (c.refused) platform::ServerHosts::shared().set("push", server.refusingUrl(""));
    // A new capture for each case, so the failure logged by the first cannot end the wait of the
    // second.
    platform::LogCapture log;
    // Called directly, past the check for a due report and a charging stage, so that each case
    // really makes an attempt.
    PostChargingInfoToServer::postChargingInfoToServer();
    waitForTheAnswer(log);
    EXPECT_FALSE(PostChargingInfoToServer::getPostTimeFromDefault()) << c.what;
    EXPECT_TRUE(PostChargingInfoToServer::isNeedPostChargingInfoToServer()) << c.what << ": tried again next time";
  }
}

TEST_F(ChargeReportTest, NothingIsSentOutsideTheChargingStages) {
  start("0 0.99 charging\n20 1.00 charging\n");
  platform::RunLoop::main().runUntilDate(t0 + 2500);
  ASSERT_EQ(machine->State(), ChargingState::Complete);
  // Shows that time and switch would allow a report, which leaves the charging stage as the reason
  // why nothing is sent.
  ASSERT_TRUE(PostChargingInfoToServer::isNeedPostChargingInfoToServer());
  PostChargingInfoToServer::startPostChargingInfoToServer();
  // A report sent now goes after anything the call above would have queued.
  platform::LogCapture log;
  PostChargingInfoToServer::postChargingInfoToServer();
  waitForTheAnswer(log);
  // The one hit is the direct report just above; had the guarded call sent its own, there would be
  // two.
  EXPECT_EQ(server.hits(kReportPath), 1);
}

}  // namespace
