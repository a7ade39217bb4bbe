/*
 * Drives the statistics front through its track calls and checks what comes out at three ends: the
 * records its recorder holds, the calls noted in the service journal, and the lines a test upload
 * server receives. Every test creates its own instance before tracking anything. Calls without
 * OnlyV5 in their name may also reach analytics and the event log, which the second test checks
 * against the journal. Journal entries pile up during that test, so its later checks compare
 * totals or the last entry.
 */
#include "net/stats/tqm_stat.h"

#include <gtest/gtest.h>

#include "net/net_test_support.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/stat_test_server.h"
#include "platform/services/service_journal.h"
#include "platform/testing/settle.h"

namespace {

using platform::testing::settleFor;
using platform::Value;

// Picks one argument out of each journaled call and keeps journal order and repeats, so comparing
// the whole vector also proves that no extra call was made.
std::vector<std::string> frontServiceNames(std::string_view service, std::string_view call, std::string_view key) {
  std::vector<std::string> names;
  for (const auto& entry : platform::ServiceJournal::shared().calls(service, call)) {
    names.push_back(platform::valueFor(entry.arguments, key).stringValue());
  }
  return names;
}

// Compares the full name, so asking for ios_battery_func_using does not also gather
// ios_battery_func_using_times. The vector is filled at the time of the call; records filed later
// need another call.
std::vector<TqmStatV5Record> frontRecordsNamed(TqmStat& stat, std::string_view name) {
  std::vector<TqmStatV5Record> named;
  for (const TqmStatV5Record& record : stat.recorder().allRecords()) {
    if (record.recordName() == name) named.push_back(record);
  }
  return named;
}

TEST(TqmStatTest, TrackingOperationsFileTheirRecords) {
  std::shared_ptr<TqmStat> stat =
      TqmStat::initSharedInstanceWithArgsEnviroment(TqmStatInitArgs::argsWithEnviroment({}));
  ASSERT_EQ(TqmStat::sharedInstance(), stat);

  // Neither call may file a record or log an event, which also means the counts below start from
  // zero.
  stat->trackPageview("");
  stat->trackFuncUsing("");
  EXPECT_TRUE(stat->recorder().allRecords().empty());
  EXPECT_TRUE(platform::ServiceJournal::shared().calls("events").empty());

  // Three calls for one page have to end as one record with times 3, not as three records, so
  // merging is tested along with recording.
  for (int i = 0; i < 3; ++i) stat->trackPageviewOnlyV5("view.charge");
  std::vector<TqmStatV5Record> pages = frontRecordsNamed(*stat, "ios_battery_func_enter_times");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].valueForKey("page"), Value("view.charge"));
  EXPECT_EQ(pages[0].valueForKey("times").integerValue(), 3);

  // A round makes one call with arguments and one with an empty dictionary. Over two rounds the
  // first kind leaves two separate records, both with times 1 and their size, while the second
  // kind is summed under the _times name into one record with times 2.
  for (int i = 0; i < 2; ++i) {
    stat->trackFuncUsing("clean", platform::Dictionary{{"size", Value("3MB")}});
    stat->trackFuncUsing("clean", platform::Dictionary{});
  }
  std::vector<TqmStatV5Record> withArgs = frontRecordsNamed(*stat, "ios_battery_func_using");
  ASSERT_EQ(withArgs.size(), 2u);
  for (const TqmStatV5Record& record : withArgs) {
    EXPECT_EQ(record.valueForKey("func"), Value("clean"));
    EXPECT_EQ(record.valueForKey("times"), Value(1));
    EXPECT_EQ(record.valueForKey("size"), Value("3MB"));
  }
  std::vector<TqmStatV5Record> counted = frontRecordsNamed(*stat, "ios_battery_func_using_times");
  ASSERT_EQ(counted.size(), 1u);
  EXPECT_EQ(counted[0].valueForKey("times").integerValue(), 2);

  stat->trackUserActivityOnlyV5();
  stat->trackUserActivityOnlyV5();
  ASSERT_EQ(frontRecordsNamed(*stat, "ios_battery_user_activity").size(), 1u);
  EXPECT_EQ(frontRecordsNamed(*stat, "ios_battery_user_activity")[0].valueForKey("times").integerValue(), 2);
}

TEST(TqmStatTest, EventsGoToTheTrackerKeptAtCreationAndToEventAnalytics) {
  nettest::startApp();
  // Started before the instance is created, since creation is the moment the instance takes hold
  // of a tracker.
  kGATracker::sharedTracker().startTrackerWithAccountID(kGATracker::kApplicationTrackingId);
  std::shared_ptr<TqmStat> stat =
      TqmStat::initSharedInstanceWithArgsEnviroment(TqmStatInitArgs::argsWithEnviroment({}));

  stat->trackPageview("charge");
  // Without an argument the action is using and the event share-using; with weibo the argument
  // takes that place, giving weibo and share-weibo.
  stat->trackFuncUsing("share", std::nullopt);
  stat->trackFuncUsing("share", std::string_view("weibo"));
  // Must show up in neither service: quiet is absent from the three actions and the four event
  // names expected below.
  stat->trackFuncUsingOnlyV5("quiet");
  stat->trackOpenTimes();

  EXPECT_EQ(frontServiceNames("analytics", "sendView", "screen"), std::vector<std::string>{"charge"});
  EXPECT_EQ(frontServiceNames("analytics", "sendEvent", "action"),
            (std::vector<std::string>{"using", "weibo", "openTimes"}));
  EXPECT_EQ(frontServiceNames("events", "logEvent", "name"),
            (std::vector<std::string>{"page.charge", "share-using", "share-weibo", "operation.openTimes"}));

  // The alarm forms name their records by the action; an empty time records and sends nothing.
  stat->trackAlarmFuncUsing("", "alarm.set", Value(5));
  stat->trackAlarmFuncUsing("7:30", "alarm.set", Value(5));
  stat->trackAlarmFuncUsingOnlyV5(Value(1), "alarm.switch", Value("plan"));
  const std::vector<TqmStatV5Record> set = frontRecordsNamed(*stat, "alarm.set");
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0].valueForKey("Time"), Value("7:30"));
  EXPECT_EQ(set[0].valueForKey("internal"), Value(5));
  const std::vector<TqmStatV5Record> switched = frontRecordsNamed(*stat, "alarm.switch");
  ASSERT_EQ(switched.size(), 1u);
  EXPECT_EQ(switched[0].valueForKey("switchStatus"), Value(1));
  EXPECT_EQ(switched[0].valueForKey("type"), Value("plan"));
  EXPECT_EQ(frontServiceNames("analytics", "sendEvent", "label").back(), "Time7:30,Interval5");
  EXPECT_EQ(frontServiceNames("events", "logEvent", "name").back(), "alarm.set");
  // Four events came before the alarm calls and the one with a time adds the fifth; the OnlyV5
  // form adds none.
  EXPECT_EQ(frontServiceNames("events", "logEvent", "name").size(), 5u);

  // Without a session id the older creation takes no tracker; with one it does.
  stat = TqmStat::initSharedInstanceWithArgs(TqmStatInitArgs::argsWithEnviroment({}));
  stat->trackPageview("home");
  // The total stays at the one view sent for charge, so home did not reach analytics from this
  // instance.
  EXPECT_EQ(frontServiceNames("analytics", "sendView", "screen").size(), 1u);
  stat = TqmStat::initSharedInstanceWithArgs(TqmStatInitArgs(std::nullopt, "session", {}));
  EXPECT_EQ(stat->initArgs().gSessionId(), std::optional<std::string>("session"));
  stat->trackPageview("home");
  EXPECT_EQ(frontServiceNames("analytics", "sendView", "screen").size(), 2u);
}

TEST(TqmStatTest, CommonInfosComeFromTheLaunchValues) {
  // The channel goes in as the number 7 and is expected back as the text 7, so the conversion is
  // covered along with the lookup.
  nettest::startApp({{"appchannel", 7}, {"appversion", "4.2.1"}});
  const platform::Dictionary environment = TqmStat::launchEnvironment();
  EXPECT_EQ(environment.size(), 12u);
  std::shared_ptr<TqmStat> stat =
      TqmStat::initSharedInstanceWithArgsEnviroment(TqmStatInitArgs::argsWithEnviroment(environment));
  const platform::Dictionary infos = stat->onGetCommonInfos();
  EXPECT_EQ(infos.size(), 12u);
  EXPECT_EQ(platform::valueFor(infos, "did"), Value(CvnApp::currentApp().udid()));
  EXPECT_EQ(platform::valueFor(infos, "channel"), Value("7"));
  EXPECT_EQ(platform::valueFor(infos, "idfa"), Value(""));

  stat = TqmStat::initSharedInstanceWithArgsEnviroment(TqmStatInitArgs::argsWithEnviroment({}));
  EXPECT_EQ(platform::valueFor(stat->onGetCommonInfos(), "appVersion"), Value(""));
}

TEST(TqmStatTest, RecordsBeforeCreationAreLostAndTheFirstTickUploadsTheRest) {
  stattest::StatTestServer server;
  EXPECT_EQ(TqmStat::sharedInstance(), nullptr);  // nothing to report to yet
  std::shared_ptr<TqmStat> stat =
      TqmStat::initSharedInstanceWithArgsEnviroment(TqmStatInitArgs::argsWithEnviroment({{"udid", Value("device-1")}}));
  // Set before any time is settled, so the first upload already runs with the test's filler.
  stat->uploader().setKeyFiller(stattest::kTestKeyFiller);

  // The waits of 1 and 29 add up to 30, within which exactly one upload has to start and finish.
  // The record is tracked between them and must still travel with that upload.
  settleFor(1);
  stat->trackPageviewOnlyV5("view.charge");
  settleFor(29);
  // Asserted before the server is read, because an upload still under way could leave the list
  // incomplete.
  ASSERT_FALSE(stat->isUploading());
  const auto uploads = server.uploads();
  ASSERT_EQ(uploads.size(), 1u);
  ASSERT_EQ(uploads[0].lines.size(), 1u);
  EXPECT_NE(uploads[0].lines[0].find("page=view.charge"), std::string::npos);
  EXPECT_NE(uploads[0].query.find("did=device-1"), std::string::npos);
}

TEST(TqmStatTest, ShippedInformationFileCarriesAKeyFiller) {
  std::shared_ptr<TqmStat> stat =
      TqmStat::initSharedInstanceWithArgsEnviroment(TqmStatInitArgs::argsWithEnviroment({}));
  // No filler is set on this uploader, unlike in the upload test, so the length seen is that of
  // the one it came with; the content is not compared.
  EXPECT_EQ(stat->uploader().keyFiller().size(), TqmStatV5RecordUploader::kKeyFillerLength);
}

}  // namespace
