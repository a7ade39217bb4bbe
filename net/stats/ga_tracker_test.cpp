/*
 * Checks how the tracker wrapper reports under different channels, tracking ids and remote option
 * values. Each test starts the app, calls startTrackerWithAccountID() on the shared tracker, and
 * reads the outcome from return values, the tracker's state and the calls noted in the service
 * journal. A remote option travels as a property list in the caches folder followed by a reload,
 * so a test that needs a value at launch writes the file before startApp().
 */
#include "net/stats/ga_tracker.h"

#include <gtest/gtest.h>

#include "net/net_test_support.h"
#include "platform/foundation/sandbox.h"
#include "platform/services/analytics.h"
#include "platform/services/service_journal.h"

namespace {

using platform::Value;

void writeRemoteOption(const Value& enabled) {
  const std::string folder = platform::Sandbox::current().cachesPath() + "/com.vantrel.ios.remoteconfig";
  platform::files::createDirectories(folder);
  platform::Dictionary options;
  // A nil value leaves the key out while the options dictionary is still written, which keeps
  // "option missing" distinct from "option false".
  if (!enabled.isNil()) options[kGATracker::kEnableOption] = enabled;
  ASSERT_TRUE(
      platform::writePropertyList(Value::dictionary({{"options", Value(options)}}), folder + "/remoteconfig.plist"));
}

// The remote options are reloaded at most every 120 s.
void reloadRemoteOptions() {
  platform::testing::clock().advance(121);
  CvnApp::currentApp().remoteConfig_TryLoad();
}

std::size_t sentViews() { return platform::ServiceJournal::shared().calls("analytics", "sendView").size(); }

TEST(GATrackerTest, ReportedVersionCarriesTheChannel) {
  struct Case {
    int channel;
    std::string version;
  };
  // Channel 0 adds no suffix, while channel 7 turns "4.2.1" into "4.2.1_7".
  for (const Case& c : {Case{0, "4.2.1"}, Case{7, "4.2.1_7"}}) {
    SCOPED_TRACE(c.channel);
    nettest::relaunchProcess();
    nettest::startApp({{"appchannel", c.channel}, {"appversion", "4.2.1"}});
    kGATracker& tracker = kGATracker::sharedTracker();
    tracker.startTrackerWithAccountID(kGATracker::kApplicationTrackingId);
    ASSERT_TRUE(tracker.isRunning());
    EXPECT_EQ(tracker.tracker()->appVersion(), c.version);
    EXPECT_EQ(platform::Analytics::shared().dispatchInterval(), 10);
    EXPECT_TRUE(tracker.trackEvent("Operation", "按钮点击", "设置", 1));
    const auto events = platform::ServiceJournal::shared().calls("analytics", "sendEvent");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(platform::valueFor(events.back().arguments, "label"), Value("设置"));
  }
}

TEST(GATrackerTest, RemoteOptionSwitchesReportsOffAndOn) {
  writeRemoteOption(Value());  // option missing: tracking is on
  nettest::startApp();
  kGATracker& tracker = kGATracker::sharedTracker();
  EXPECT_FALSE(tracker.trackPageview("home"));  // not started yet
  tracker.startTrackerWithAccountID(kGATracker::kApplicationTrackingId);
  EXPECT_TRUE(tracker.trackPageview("home"));

  writeRemoteOption(false);
  reloadRemoteOptions();
  EXPECT_FALSE(tracker.trackPageview("home"));
  writeRemoteOption(true);
  reloadRemoteOptions();
  EXPECT_TRUE(tracker.trackPageview("home"));
  // The two views are the one before the option went off and the one after it came back; the calls
  // that returned false added none.
  EXPECT_EQ(sentViews(), 2u);

  tracker.stopTracker();
  EXPECT_FALSE(tracker.trackPageview("home"));
  EXPECT_TRUE(tracker.tracker()->isClosed());
}

// A tracking id the analytics service refuses still starts the wrapper; nothing is sent.
TEST(GATrackerTest, ARefusedTrackingIdRunsAndReportsNothing) {
  nettest::startApp();
  kGATracker& tracker = kGATracker::sharedTracker();
  tracker.startTrackerWithAccountID("");
  EXPECT_TRUE(tracker.isRunning());
  // A running wrapper can hold a null tracker, so isRunning() alone does not allow a call through
  // tracker().
  EXPECT_EQ(tracker.tracker(), nullptr);
  EXPECT_FALSE(tracker.trackPageview("home"));
  EXPECT_FALSE(tracker.trackEvent("Operation", "按钮点击", "设置", 1));
  EXPECT_EQ(sentViews(), 0u);
  tracker.stopTracker();
  EXPECT_FALSE(tracker.isRunning());
}

TEST(GATrackerTest, DisabledAtLaunchNeverStartsATracker) {
  writeRemoteOption(false);
  nettest::startApp();
  kGATracker& tracker = kGATracker::sharedTracker();
  tracker.startTrackerWithAccountID(kGATracker::kApplicationTrackingId);
  EXPECT_FALSE(tracker.isRunning());
  EXPECT_EQ(platform::Analytics::shared().defaultTracker(), nullptr);

  // Turning the option on later does not make up for the start that was refused at launch, so the
  // page view is still turned down.
  writeRemoteOption(true);
  reloadRemoteOptions();
  EXPECT_FALSE(tracker.trackPageview("home"));
  EXPECT_EQ(sentViews(), 0u);
}

}  // namespace
