/*
 * Drives both switch managers against a local server and the files in Documents. Most tests start
 * the application, route a reply, trigger a check, let the request settle and then compare the set
 * in memory, the file and the number of requests the server saw. The table tests instead write
 * files first and look at what a manager makes of them. Because the managers are singletons that
 * read their file on construction, the files have to be in place before the first access, or be
 * loaded explicitly afterwards.
 */
#include <gtest/gtest.h>

#include "net/config/real_time_switch_config.h"
#include "net/config/remote_switch_config.h"
#include "net/net_test_support.h"
#include "net/request/in_flight.h"
#include "net/request/net_request_test_support.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/sandbox.h"
#include "platform/testing/settle.h"

namespace {

using platform::testing::settle;
using platform::Value;
using platform::testing::Reply;

std::string documents(const std::string& name) { return platform::Sandbox::current().documentsPath() + "/" + name; }

void writeSet(const std::string& name, const Value& set) {
  // A failed assertion leaves only this helper, not the test that called it; the test goes on and
  // reports the failure at its end.
  ASSERT_TRUE(platform::writePropertyList(set, documents(name)));
}

class SwitchConfigTest : public nettest::ServerTest {
 protected:
  // Without this the managers' own addresses would not lead to the test server, and its hit counts
  // would say nothing.
  void SetUp() override { nettest::pointHostsAt(server.url("")); }

  static constexpr const char* kRemotePath = "/corvane/options/t/remoteconfig.php";
  static constexpr const char* kRealTimePath = "/corvane/options/t/remoteproconfig.php";
};

// Covers both defaults of the gate: with the cleaning switch off or missing, nothing is
// recommended and both reminders read as cancelled, whatever the real-time file holds. With it on,
// the file decides, and a missing file gives three times false.
TEST_F(SwitchConfigTest, RealTimeSwitchesCountOnlyWhileCleaningSwitchIsOn) {
  struct Case {
    std::string name;
    Value remote;    // nil: no file
    Value realTime;  // nil: no file
    bool recommendJD, cancelRemind, cancelAlert;
  };
  // One value each as a boolean, a number and a numeric text, so that the table also covers the
  // three forms boolForKey has to read.
  const Value allOn = Value::dictionary({{"i.s.j", true}, {"i.b.r", 1}, {"i.b.c", "1"}});
  const Value allOff = Value::dictionary({{"i.s.j", false}, {"i.b.r", 0}, {"i.b.c", "0"}});
  const Case cases[] = {
      {"no files", Value(), Value(), false, true, true},
      {"cleaning off, real-time on", Value::dictionary({{"i.s.c", false}}), allOn, false, true, true},
      {"cleaning off, real-time off", Value::dictionary({{"i.s.c", 0}}), allOff, false, true, true},
      {"cleaning on, real-time on", Value::dictionary({{"i.s.c", true}}), allOn, true, true, true},
      {"cleaning on, real-time off", Value::dictionary({{"i.s.c", "1"}}), allOff, false, false, false},
      {"cleaning on, real-time missing", Value::dictionary({{"i.s.c", 1}}), Value(), false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs managers built anew, since their constructors read the files. The files are
    // removed and written before the first sharedSingleton() call for the same reason.
    nettest::relaunchProcess();
    platform::files::remove(documents("remote_cfg.cfg"));
    platform::files::remove(documents("realtime_remote_cfg.cfg"));
    if (!c.remote.isNil()) writeSet("remote_cfg.cfg", c.remote);
    if (!c.realTime.isNil()) writeSet("realtime_remote_cfg.cfg", c.realTime);
    // This builds only the real-time manager; the remote one is reached through the switch readers
    // below, by which time its file is already written.
    auto realTime = RealTimeSwitchConfigManager::sharedSingleton().config();
    EXPECT_EQ(realTime->isRecommendJDVersion(), c.recommendJD);
    EXPECT_EQ(realTime->isCancelBackgroundRemind(), c.cancelRemind);
    EXPECT_EQ(realTime->isCancelBackgroundChargingAlert(), c.cancelAlert);
    // The market switch is missing in every case: it reads NO.
    EXPECT_FALSE(RemoteSwitchConfigManager::sharedSingleton().config()->isShowAppMarketModule());
  }
}

// The move happens inside the remote manager's constructor, so each case lays out its files,
// touches the singleton once and then checks both the set read and the files left.
TEST_F(SwitchConfigTest, OlderRemoteFileMovesInOnlyWhenNoCurrentFileExists) {
  struct Case {
    std::string name;
    std::vector<std::string> present;
    std::string expectedMarket;  // which file's set is read: its "i.s.a" names it
    std::vector<std::string> remaining;
  };
  const Case cases[] = {
      {"only 4.1", {"remote_4.1.11725.343.cfg"}, "4.1", {"remote_cfg.cfg"}},
      {"4.1 and 4.2",
       {"remote_4.1.11725.343.cfg", "remote_4.2.12151.346.cfg"},
       "4.2",
       {"remote_4.1.11725.343.cfg", "remote_cfg.cfg"}},
      {"current and 4.2",
       {"remote_cfg.cfg", "remote_4.2.12151.346.cfg"},
       "current",
       {"remote_4.2.12151.346.cfg", "remote_cfg.cfg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nettest::relaunchProcess();
    for (const std::string& name : platform::files::list(platform::Sandbox::current().documentsPath())) {
      platform::files::remove(documents(name));
    }
    for (const std::string& file : c.present) {
      // Skips the seven characters of "remote_" and takes three: "remote_4.2.12151.346.cfg" gives
      // "4.2".
      const std::string tag = file == "remote_cfg.cfg" ? "current" : file.substr(7, 3);
      // The market switch carries a text naming its file instead of a yes or no, so the set read
      // shows where it came from.
      writeSet(file, Value::dictionary({{"i.s.a", tag}}));
    }
    // Must come before the listing below, because this first access is what moves the file.
    EXPECT_EQ(RemoteSwitchConfigManager::sharedSingleton().config()->dictionary()["i.s.a"].text(), c.expectedMarket);
    std::vector<std::string> remaining;
    for (const std::string& name : platform::files::list(platform::Sandbox::current().documentsPath())) {
      if (name.starts_with("remote")) remaining.push_back(name);
    }
    // The vectors are compared in order, so the expected names are sorted: "remote_4..." stands
    // before "remote_cfg.cfg", as digits come before letters.
    EXPECT_EQ(remaining, c.remaining);
  }
}

TEST_F(SwitchConfigTest, RemoteSwitchesAreFetchedWithTheQueryTailAndStored) {
  nettest::startApp();
  // The delay keeps the first request in flight while the second check is made. The unknown key
  // shows that the whole object is stored, not just the switches the application reads.
  server.route(kRemotePath, Reply{.body = R"({"i.s.c":1,"i.s.a":true,"x.future":"kept"})", .delaySeconds = 0.2});
  RemoteSwitchConfigManager& manager = RemoteSwitchConfigManager::sharedSingleton();
  manager.checkUpdateRemoteSwitchConfig(true);
  EXPECT_TRUE(manager.isConfigEmptyAndLoading());
  manager.checkUpdateRemoteSwitchConfig(true);  // in flight: nothing more is sent
  settle();
  ASSERT_FALSE(manager.isCheckUpdateIng());

  EXPECT_EQ(server.hits(kRemotePath), 1);
  EXPECT_EQ(server.lastRequest().query, "ver=4.2.1.0&lang=en&product=corvane&token=&channel=0&jb=0");
  EXPECT_TRUE(manager.config()->isShowClearModule());
  EXPECT_TRUE(manager.config()->isShowAppMarketModule());
  const Value stored = platform::readPropertyList(documents("remote_cfg.cfg"));
  EXPECT_EQ(stored["x.future"], Value("kept"));
  // The number 1 comes back as a number: the set is stored as it was answered, and turned into a
  // boolean only when read.
  EXPECT_EQ(stored["i.s.c"], Value(1));

  // A stored set is never asked for again, in this process or the next.
  manager.checkUpdateRemoteSwitchConfig(true);
  nettest::relaunchProcess();
  // Pointed at the server again after the relaunch, so that a request sent by mistake would reach
  // it and raise the hit count.
  nettest::pointHostsAt(server.url(""));
  RemoteSwitchConfigManager::sharedSingleton().checkUpdateRemoteSwitchConfig(true);
  EXPECT_FALSE(RemoteSwitchConfigManager::sharedSingleton().isCheckUpdateIng());
  EXPECT_TRUE(RemoteSwitchConfigManager::sharedSingleton().config()->isShowClearModule());
  EXPECT_EQ(server.hits(kRemotePath), 1);
}

// An empty object passes the dictionary test, so it is accepted and written. It still has no keys,
// which is why the second check sends another request and the count reaches 2.
TEST_F(SwitchConfigTest, EmptyAnswerIsStoredAndAskedForAgain) {
  nettest::startApp();
  server.route(kRemotePath, Reply{.body = "{}"});
  RemoteSwitchConfigManager& manager = RemoteSwitchConfigManager::sharedSingleton();
  manager.checkUpdateRemoteSwitchConfig(true);
  settle();
  ASSERT_FALSE(manager.isCheckUpdateIng());
  EXPECT_TRUE(platform::files::exists(documents("remote_cfg.cfg")));
  manager.checkUpdateRemoteSwitchConfig(true);
  settle();
  ASSERT_FALSE(manager.isCheckUpdateIng());
  EXPECT_EQ(server.hits(kRemotePath), 2);
}

TEST_F(SwitchConfigTest, UnusableAnswersLeaveTheStoredSetAsItWas) {
  nettest::startApp();
  // The answers below that do carry switches hold the opposite values, so a set taken by mistake
  // would show in the comparison.
  const Value kept = Value::dictionary({{"i.s.c", true}, {"i.s.a", false}});
  struct Case {
    std::string name;
    Reply reply;
    std::int32_t tag;
  };
  // The cases stop at different points: status 500 fails the range test, the page and the array
  // fail the dictionary test, and tag 7 differs from the manager's own tag 1.
  const Case cases[] = {
      {"error page with JSON", Reply{.status = 500, .body = R"({"i.s.c":0,"i.s.a":1})"}, 1},
      {"not JSON", Reply{.body = "<html>maintenance</html>"}, 1},
      {"JSON array", Reply{.body = "[1,2]"}, 1},
      {"another tag", Reply{.body = R"({"i.s.c":0,"i.s.a":1})"}, 7},
      {"connection cut", Reply{.raw = ""}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeSet("remote_cfg.cfg", kept);
    RemoteSwitchConfigManager& manager = RemoteSwitchConfigManager::sharedSingleton();
    // The manager lives on through all cases, so the file just written has to be loaded by hand.
    manager.loadCurrentConfig();
    server.route(kRemotePath, c.reply);
    // Called directly because a check with onlyWhenEmpty would return at once on the stored set,
    // and because a check cannot be given another tag.
    manager.downloadUrl(server.url(kRemotePath), c.tag, Value());
    settle();
    // downloadUrl does not raise isCheckUpdateIng_, so that flag cannot tell whether the request
    // is over; the list of requests in flight can.
    ASSERT_TRUE(InFlight<httpRequestWithASI>::empty());
    EXPECT_EQ(manager.config()->dictionary(), kept);
    EXPECT_EQ(platform::readPropertyList(documents("remote_cfg.cfg")), kept);
  }
}

TEST_F(SwitchConfigTest, ChannelBuildNeverAsksAndShowsBothFeatures) {
  nettest::startApp({{"appchannel", 3}});
  RemoteSwitchConfigManager& manager = RemoteSwitchConfigManager::sharedSingleton();
  manager.checkUpdateRemoteSwitchConfig(true);
  EXPECT_FALSE(manager.isCheckUpdateIng());
  EXPECT_TRUE(manager.config()->isShowClearModule());
  EXPECT_TRUE(manager.config()->isShowAppMarketModule());
  EXPECT_TRUE(platform::readPropertyList(documents("remote_cfg.cfg"))["i.s.c"].boolValue());
  // Counts requests of every path, so a request sent to another address would fail the test too.
  EXPECT_EQ(server.requests().size(), 0u);
}

// The reply takes 5 s and the wait allows 2 s, so the wait has to end by its deadline with the
// request still in flight.
TEST_F(SwitchConfigTest, LaunchWaitEndsAfterTwoSecondsWithoutAnAnswer) {
  nettest::startApp();
  server.route(kRemotePath, Reply{.body = R"({"i.s.c":1})", .delaySeconds = 5});
  RemoteSwitchConfigManager& manager = RemoteSwitchConfigManager::sharedSingleton();
  manager.checkUpdateRemoteSwitchConfig(true);
  const double start = platform::nowSince1970();
  EXPECT_FALSE(manager.waitWhileConfigEmptyAndLoading(2.0));
  EXPECT_DOUBLE_EQ(platform::nowSince1970() - start, 2.0);
  // The reduced form is what the tabs are built with.
  EXPECT_FALSE(manager.config()->isShowClearModule());

  // The request is still in flight here, so it is the set loaded from the file that ends the wait.
  // The loop condition is false from the outset, and the clock does not move.
  writeSet("remote_cfg.cfg", Value::dictionary({{"i.s.c", true}}));
  manager.loadCurrentConfig();
  const double later = platform::nowSince1970();
  EXPECT_TRUE(manager.waitWhileConfigEmptyAndLoading(2.0));
  EXPECT_EQ(platform::nowSince1970(), later);
}

TEST_F(SwitchConfigTest, RealTimeSwitchesAreAskedAtMostOnceADay) {
  nettest::startApp();
  server.route(kRealTimePath, Reply{.body = R"({"i.b.r":1})"});
  RealTimeSwitchConfigManager& manager = RealTimeSwitchConfigManager::sharedSingleton();
  // True only when the requests have settled and the manager's flag is down again, so each step
  // starts with nothing in flight.
  auto check = [&] {
    manager.checkUpdateRemoteSwitchConfig();
    return settle() && !manager.isCheckUpdateIng();
  };
  ASSERT_TRUE(check());
  EXPECT_EQ(server.hits(kRealTimePath), 1);
  EXPECT_EQ(server.lastRequest().query, "ver=4.2.1.0&lang=en&product=corvane&token=&channel=0&jb=0");
  EXPECT_TRUE(platform::readPropertyList(documents("realtime_remote_cfg.cfg"))["i.b.r"].boolValue());

  // 23 hours are 82800 s, under the 86400 s interval, so the check returns without a request.
  platform::testing::clock().advance(23 * 3600);
  ASSERT_TRUE(check());
  EXPECT_EQ(server.hits(kRealTimePath), 1);
  // Now 25 hours, or 90000 s, after the first check. The skipped one did not restart the interval,
  // otherwise only 2 hours would count and no request would go out.
  platform::testing::clock().advance(2 * 3600);
  ASSERT_TRUE(check());
  EXPECT_EQ(server.hits(kRealTimePath), 2);
}

// What nothing in the application calls yet: each manager's direct save, which its next load reads,
// the real-time default set, and the real-time manager's empty-and-loading question.
TEST_F(SwitchConfigTest, ADirectSaveIsWhatTheNextLoadReadsAndTheRealTimeDefaultsCancelNothing) {
  nettest::startApp();
  writeSet("remote_cfg.cfg", Value::dictionary({{"i.s.c", true}}));
  platform::files::remove(documents("realtime_remote_cfg.cfg"));
  RemoteSwitchConfigManager& remote = RemoteSwitchConfigManager::sharedSingleton();
  RealTimeSwitchConfigManager& realTime = RealTimeSwitchConfigManager::sharedSingleton();
  ASSERT_TRUE(remote.saveToCurrentConfig(Value::dictionary({{"i.s.c", true}, {"i.s.a", true}})));
  ASSERT_TRUE(realTime.saveToCurrentConfig(Value::dictionary({{"i.s.j", true}})));
  EXPECT_FALSE(remote.config()->isShowAppMarketModule()) << "saved, not yet loaded";
  remote.loadCurrentConfig();
  realTime.loadCurrentConfig();
  EXPECT_TRUE(remote.config()->isShowAppMarketModule());
  // Needs both saves: the cleaning switch from the remote file and "i.s.j" from the real-time one.
  EXPECT_TRUE(realTime.config()->isRecommendJDVersion());

  const auto defaults = RealTimeSwitchConfig::defaultConfig();
  EXPECT_FALSE(defaults->isEmpty());
  EXPECT_FALSE(defaults->isRecommendJDVersion());
  // False only because the remote set loaded above has the cleaning switch on; with it off the
  // same defaults would read as cancelled.
  EXPECT_FALSE(defaults->isCancelBackgroundRemind());
  EXPECT_FALSE(defaults->isCancelBackgroundChargingAlert());

  // Without the file the reload gives an empty set, which isConfigEmptyAndLoading() needs in order
  // to answer true. No check has been made by this manager yet, so the daily interval does not
  // hold the request back.
  platform::files::remove(documents("realtime_remote_cfg.cfg"));
  realTime.loadCurrentConfig();
  server.route(kRealTimePath, Reply{.body = R"({"i.b.c":1})"});
  realTime.checkUpdateRemoteSwitchConfig();
  EXPECT_TRUE(realTime.isConfigEmptyAndLoading());
  settle();
  EXPECT_FALSE(realTime.isConfigEmptyAndLoading());
  EXPECT_TRUE(realTime.config()->isCancelBackgroundChargingAlert());
}

}  // namespace
