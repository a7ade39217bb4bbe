#include "net/stats/tqm_stat_v5_base.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "net/stats/stat_test_server.h"
#include "net/stats/v5_names.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/property_list.h"
#include "platform/testing/settle.h"
#include "platform/ui/application.h"

namespace {

using platform::testing::settleFor;
using platform::Value;

constexpr const char* kBasePageRecord = "page_times";

class TqmStatBaseTest : public ::testing::Test {
 protected:
  void SetUp() override { base = makeBase(); }

  std::shared_ptr<TqmStatV5Base> makeBase() {
    std::shared_ptr<TqmStatV5Base> made = TqmStatV5Base::create();
    made->uploader().setKeyFiller(stattest::kTestKeyFiller);
    made->addAccumulationActionForName(kBasePageRecord, "times", "page");
    return made;
  }

  void addPage(std::string_view page) {
    base->addRecordWithName(kBasePageRecord, {{"page", Value(page)}, {"times", Value(1)}});
  }

  // Moves the clock, letting each upload thread a tick starts finish before it moves on.
  void advance(double seconds) {
    settleFor(seconds);
    ASSERT_FALSE(base->isUploading());
  }

  static std::string pageFile() { return TqmStatV5RecordCollection::cachePath(kBasePageRecord); }
  static bool cacheIsEmpty() { return platform::files::list(TqmStatV5RecordCollection::cacheDirectory()).empty(); }
  static platform::Array storedRecords() { return platform::readPropertyList(pageFile())["records"].arrayItems(); }

  stattest::StatTestServer stat;
  std::shared_ptr<TqmStatV5Base> base;
};

TEST_F(TqmStatBaseTest, FirstTickUploadsWhatAnEarlierRunCached) {
  addPage("view.charge");
  ASSERT_TRUE(base->save());
  const platform::Date aged = platform::Date::fromSince1970(platform::nowSince1970() - 8 * 86400.0);
  ASSERT_TRUE(platform::writePropertyList(
      Value::dictionary({{"records", Value::array({Value::dictionary({{"actiontime", Value(aged)}})})}}),
      TqmStatV5RecordCollection::cachePath("aged")));
  base = makeBase();  // the next launch

  advance(29);
  EXPECT_TRUE(stat.uploads().empty());
  advance(1);
  ASSERT_EQ(stat.uploads().size(), 1u);
  ASSERT_EQ(stat.uploads()[0].lines.size(), 1u);
  EXPECT_NE(stat.uploads()[0].lines[0].find("page=view.charge"), std::string::npos);
  EXPECT_TRUE(cacheIsEmpty());
  EXPECT_TRUE(base->recorder().allRecords().empty());
}

TEST_F(TqmStatBaseTest, RecordsReachTheDiskAtTheTickTheirFirstRecordArmed) {
  advance(30);  // the first tick: nothing to save or send
  advance(10);
  addPage("a");
  advance(5);
  addPage("b");  // arms no second tick
  advance(24.9);
  EXPECT_FALSE(platform::files::exists(pageFile()));
  advance(0.1);
  EXPECT_EQ(storedRecords().size(), 2u);
  EXPECT_TRUE(stat.uploads().empty());
}

TEST_F(TqmStatBaseTest, UploadsComeAtMostHourly) {
  addPage("a");
  advance(30);  // T: the first upload
  ASSERT_EQ(stat.uploads().size(), 1u);
  advance(600);
  addPage("b");
  advance(30);
  EXPECT_EQ(stat.uploads().size(), 1u);
  EXPECT_EQ(storedRecords().size(), 1u);
  advance(3600 - 660 - 10);
  addPage("c");
  advance(30);  // T + 3590: still within the hour
  EXPECT_EQ(stat.uploads().size(), 1u);
  addPage("d");
  advance(30);  // the first tick at or after T + 3600
  ASSERT_EQ(stat.uploads().size(), 2u);
  EXPECT_EQ(stat.uploads()[1].lines.size(), 3u);
  EXPECT_TRUE(cacheIsEmpty());
}

TEST_F(TqmStatBaseTest, ServerErrorLosesNothing) {
  stat.setUploadStatus(500);
  addPage("a");
  addPage("b");
  advance(30);
  ASSERT_EQ(stat.uploads().size(), 1u);
  EXPECT_EQ(storedRecords().size(), 2u);
  EXPECT_EQ(base->recorder().allRecords().size(), 2u);

  stat.setUploadStatus(200);
  advance(3600);  // no record, no tick: nothing is tried
  EXPECT_EQ(stat.uploads().size(), 1u);
  addPage("a");  // still merges into the record that was not delivered
  advance(30);
  ASSERT_EQ(stat.uploads().size(), 2u);
  EXPECT_EQ(stat.uploads()[1].lines.size(), 2u);
  EXPECT_NE(stat.uploads()[1].lines[0].find("times=2"), std::string::npos);
  EXPECT_TRUE(cacheIsEmpty());
}

TEST_F(TqmStatBaseTest, RecordsAddedDuringAnUploadStayForTheNext) {
  addPage("view.charge");
  addPage("view.charge");
  stat.setDuringUpload([this] { addPage("view.charge"); });
  advance(30);
  ASSERT_EQ(stat.uploads().size(), 1u);
  EXPECT_NE(stat.uploads()[0].lines[0].find("times=2"), std::string::npos);

  // The late record was not merged into the one on its way, and its file no longer holds what went.
  const std::vector<TqmStatV5Record> left = base->recorder().allRecords();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].valueForKey("times"), Value(1));
  ASSERT_EQ(storedRecords().size(), 1u);
  EXPECT_EQ(storedRecords()[0]["times"], Value(1));
}

TEST_F(TqmStatBaseTest, HeldOffSavingArmsNoTick) {
  advance(30);
  base->setReadyToSave(true);
  addPage("a");
  advance(120);
  EXPECT_FALSE(platform::files::exists(pageFile()));
  base->setReadyToSave(false);
  addPage("b");
  advance(30);
  EXPECT_EQ(storedRecords().size(), 2u);
}

TEST_F(TqmStatBaseTest, BackgroundAndTerminationSaveAtOnce) {
  for (const char* notice :
       {platform::kApplicationDidEnterBackgroundNotification, platform::kApplicationWillTerminateNotification}) {
    SCOPED_TRACE(notice);
    addPage(notice);
    platform::NotificationCenter::defaultCenter().post(notice);
    bool found = false;
    for (const Value& record : storedRecords()) found = found || record["page"] == Value(notice);
    EXPECT_TRUE(found);
  }
}

// What nothing in the application calls yet: the tracking forms register their action only for a
// name that has none, and the other registrations merge as their names say.
TEST_F(TqmStatBaseTest, TrackingRegistersAnActionOnlyForANameWithoutOne) {
  base->addAccumulationActionForNameWithSuffix("suffixed", "_times");
  base->addMaxOneActionForName("most_by_page", "level", "page");
  base->addMaxOneActionForName("most_of_day", "level");
  for (int round = 1; round <= 2; ++round) {
    base->trackWithName("appended", {{"n", Value(round)}});
    base->trackOnlyOneWithName("newest", {{"n", Value(round)}});
    for (const char* page : {"p", "q"}) {
      base->trackWithName("by_page", {{"page", Value(page)}, {"times", Value(1)}}, "times",
                          std::vector<std::string>{"page"});
      base->trackWithName("by_one_page", {{"page", Value(page)}, {"times", Value(1)}}, "times", "page");
    }
    base->trackWithName(kBasePageRecord, {{"page", Value("p")}, {"times", Value(1)}});  // keeps its own
    base->addRecordWithName("suffixed", {{"a_times", Value(round)}, {"b_times", Value(1)}, {"other", Value(5)}});
    base->addRecordWithName("most_by_page", {{"page", Value("p")}, {"level", Value(3 - round)}});
    base->addRecordWithName("most_of_day", {{"level", Value(round * 10)}});
  }
  std::map<std::string, std::vector<TqmStatV5Record>> byName;
  for (const TqmStatV5Record& record : base->recorder().allRecords()) byName[record.recordName()].push_back(record);
  ASSERT_EQ(byName["appended"].size(), 2u);
  ASSERT_EQ(byName["newest"].size(), 1u);
  EXPECT_EQ(byName["newest"][0].valueForKey("n"), Value(2));
  for (const char* merged : {"by_page", "by_one_page", kBasePageRecord}) {
    ASSERT_EQ(byName[merged].size(), std::string_view(merged) == kBasePageRecord ? 1u : 2u) << merged;  // one a page
    for (const TqmStatV5Record& record : byName[merged]) EXPECT_EQ(record.valueForKey("times"), Value(2)) << merged;
  }
  ASSERT_EQ(byName["suffixed"].size(), 1u);
  EXPECT_EQ(byName["suffixed"][0].valueForKey("a_times"), Value(3));
  EXPECT_EQ(byName["suffixed"][0].valueForKey("b_times"), Value(2));
  EXPECT_EQ(byName["suffixed"][0].valueForKey("other"), Value(5));
  ASSERT_EQ(byName["most_by_page"].size(), 1u);
  EXPECT_EQ(byName["most_by_page"][0].valueForKey("level"), Value(2));
  ASSERT_EQ(byName["most_of_day"].size(), 1u);
  EXPECT_EQ(byName["most_of_day"][0].valueForKey("level"), Value(20));

  ASSERT_TRUE(base->save());
  base->clear();
  EXPECT_TRUE(base->recorder().allRecords().empty());
  EXPECT_TRUE(cacheIsEmpty());
}

// A delegate hears of every upload attempt, on the upload thread, until it is removed.
class CountingStatDelegate final : public TqmStatV5Delegate {
 public:
  void v5_onBeforeUpload(TqmStatV5Base&) override { ++heard; }
  std::atomic<int> heard = 0;
};

TEST_F(TqmStatBaseTest, DelegatesHearOfEachUploadAttemptUntilRemoved) {
  CountingStatDelegate delegate;
  base->addDelegate(&delegate);
  base->addDelegate(nullptr);
  addPage("a");
  advance(30);
  ASSERT_EQ(stat.uploads().size(), 1u);
  EXPECT_EQ(delegate.heard, 1);
  base->removeDelegate(&delegate);
  advance(3600);
  addPage("b");
  advance(30);
  ASSERT_EQ(stat.uploads().size(), 2u);
  EXPECT_EQ(delegate.heard, 1);
}

}  // namespace

// The older names are the kit in use: a recorder made under them files through the same actions
// into the same cache.
TEST(StatsOlderNames, TheOlderNamesRecordThroughTheOneKit) {
  static_assert(std::is_same_v<V5Base, TqmStatV5Base>);
  static_assert(std::is_base_of_v<V5RecordAddAction, AccumulationV5RecordAddActionEx>);
  std::shared_ptr<V5Base> older = V5Base::create();
  older->addDefaultActionForName("older_names");
  EXPECT_TRUE(older->hasActionOfName("older_names"));
  EXPECT_EQ(V5RecordCollection::cachePath("older_names"), TqmStatV5RecordCollection::cachePath("older_names"));
}
