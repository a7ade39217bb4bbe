#include <gtest/gtest.h>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/services/analytics.h"
#include "platform/services/conversion_tracker.h"
#include "platform/services/event_analytics.h"
#include "platform/services/service_journal.h"

namespace platform {
namespace {

TEST(Analytics, HitsCarryTheTrackerAndWaitForADispatch) {
  Analytics& analytics = Analytics::shared();
  std::shared_ptr<AnalyticsTracker> tracker = analytics.trackerWithTrackingId("UA-12345678-01");
  ASSERT_TRUE(tracker);
  EXPECT_EQ(analytics.defaultTracker(), tracker);
  EXPECT_FALSE(analytics.trackerWithTrackingId(""));
  tracker->setAppVersion("4.2.1_7");

  EXPECT_TRUE(tracker->sendView("/成就"));
  EXPECT_TRUE(tracker->sendEvent("Operation", "按钮点击", "成就.分享成就", 1));
  EXPECT_TRUE(tracker->sendEvent("Data", "count", "none", std::nullopt));
  EXPECT_TRUE(tracker->sendException("boom", true));
  EXPECT_EQ(analytics.pendingHitCount(), 4u);

  const auto events = ServiceJournal::shared().calls("analytics", "sendEvent");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].arguments, (Dictionary{{"category", "Operation"},
                                             {"action", "按钮点击"},
                                             {"label", "成就.分享成就"},
                                             {"value", 1},
                                             {"trackingId", "UA-12345678-01"},
                                             {"appVersion", "4.2.1_7"}}));
  EXPECT_FALSE(valueFor(events[1].arguments, "value"));
  EXPECT_EQ(valueFor(ServiceJournal::shared().calls("analytics", "sendException")[0].arguments, "fatal"), Value(true));

  EXPECT_EQ(analytics.dispatch(), 4u);
  EXPECT_EQ(analytics.pendingHitCount(), 0u);
  tracker->close();
  EXPECT_FALSE(tracker->sendView("after close"));
  EXPECT_EQ(analytics.pendingHitCount(), 0u);
}

TEST(Analytics, DispatchIntervalRunsOnTheMainLoopClock) {
  Analytics& analytics = Analytics::shared();
  auto tracker = analytics.trackerWithTrackingId("UA-1-1");
  analytics.setDispatchInterval(10);
  tracker->sendView("a");
  tracker->sendView("b");
  RunLoop::main().advanceBy(9.9);
  EXPECT_EQ(analytics.pendingHitCount(), 2u);
  RunLoop::main().advanceBy(0.1);
  EXPECT_EQ(analytics.pendingHitCount(), 0u);
  RunLoop::main().advanceBy(30);  // idle intervals dispatch nothing and record nothing
  tracker->sendView("c");
  analytics.setDispatchInterval(0);
  RunLoop::main().advanceBy(60);
  EXPECT_EQ(analytics.pendingHitCount(), 1u);

  const auto dispatches = ServiceJournal::shared().calls("analytics", "dispatch");
  ASSERT_EQ(dispatches.size(), 1u);
  EXPECT_EQ(valueFor(dispatches[0].arguments, "hits"), Value(2));
}

TEST(EventAnalytics, EventsNeedASessionAndErrorsDoNot) {
  EventAnalytics& events = EventAnalytics::shared();
  EXPECT_FALSE(events.logEvent("early"));
  events.logError("UncaughtException", "stack", "reason");
  EXPECT_FALSE(events.startSession(""));
  events.setAppVersion("4.2_3");
  EXPECT_TRUE(events.startSession("KEY1"));
  EXPECT_FALSE(events.startSession("KEY2"));
  EXPECT_EQ(events.sessionKey(), "KEY1");
  EXPECT_TRUE(events.logEvent("livemessage.7", {{"choice", "1"}}));
  EXPECT_TRUE(events.logEvent("page.settings"));

  const auto logged = ServiceJournal::shared().calls("events", "logEvent");
  ASSERT_EQ(logged.size(), 3u);
  EXPECT_EQ(valueFor(logged[0].arguments, "session"), Value(false));
  EXPECT_EQ(valueFor(logged[1].arguments, "parameters")["choice"], Value("1"));
  EXPECT_FALSE(valueFor(logged[2].arguments, "parameters"));
  EXPECT_EQ(ServiceJournal::shared().calls("events", "logError").size(), 1u);
  EXPECT_EQ(valueFor(ServiceJournal::shared().calls("events", "startSession")[1].arguments, "appVersion"),
            Value("4.2_3"));
}

TEST(ConversionTracker, NonRepeatablePingsGoOncePerInstallation) {
  ConversionTracker& conversion = ConversionTracker::shared();
  EXPECT_TRUE(conversion.ping("123456789", "AbCdEfGhIjKlMnOpQrS", "0", false));
  EXPECT_FALSE(conversion.ping("123456789", "AbCdEfGhIjKlMnOpQrS", "0", false));
  EXPECT_TRUE(conversion.ping("123456789", "other-label", "0", false));
  EXPECT_TRUE(conversion.ping("123456789", "AbCdEfGhIjKlMnOpQrS", "0", true));
  EXPECT_TRUE(conversion.ping("123456789", "AbCdEfGhIjKlMnOpQrS", "0", true));
  EXPECT_FALSE(conversion.ping("", "label", "0", true));
  EXPECT_EQ(ServiceJournal::shared().calls("conversion", "ping").size(), 6u);
}

TEST(ConversionTracker, DamagedRecordIsMovedAsideAndThePingGoes) {
  const std::string record = Sandbox::current().libraryPath() + "/ConversionPings.plist";
  ASSERT_TRUE(files::writeFile(record, "damaged"));
  EXPECT_TRUE(ConversionTracker::shared().ping("1", "l", "0", false));
  EXPECT_EQ(files::readText(record + ".damaged"), "damaged");
  EXPECT_FALSE(ConversionTracker::shared().ping("1", "l", "0", false));
}

}  // namespace
}  // namespace platform
