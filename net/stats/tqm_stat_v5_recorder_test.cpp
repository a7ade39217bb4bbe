/*
 * Tests the recorder through its public calls and the property list files it leaves in the cache
 * folder, then the record searches and the join, mapping, byte and main-thread helpers by
 * themselves. Fixture tests build records with make(), send them through recorder and read them
 * back with recordsNamed(), or open the file itself where the stored form matters. Times are fixed
 * instants or taken from the test clock, so results do not hang on the day of the run. Tests that
 * list the whole folder or expect no records at all need a cache folder empty of other tests'
 * files.
 */
#include "net/stats/tqm_stat_v5_recorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/stats/tqm_stat_extensions.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/member_timer.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/time_zone.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"

namespace {

using platform::Date;
using platform::Value;

// 2023-11-15 00:00 in Shanghai (UTC+8).
constexpr double kRecorderShanghaiMidnight = 1699977600;

// Plain arithmetic is enough, as the zone is taken at a fixed offset. Day 1 at 0:10 gives
// 1699977600 + 86400 + 600 = 1700064600, ten past midnight on 16 November.
Date recorderShanghaiTime(int day, int hour, int minute) {
  return Date::fromSince1970(kRecorderShanghaiMidnight + day * 86400.0 + hour * 3600.0 + minute * 60.0);
}

class RecorderObject : public platform::ValueObject {
 public:
  std::string description() const override { return "Asia/Shanghai (GMT+8)"; }
};

class TqmStatRecorderTest : public ::testing::Test {
 protected:
  // Merging by local day depends on the default zone: 23:50 and 00:10 in Shanghai are 15:50 and
  // 16:10 UTC, one UTC day but two local ones.
  void SetUp() override { platform::TimeZone::setDefault(*platform::TimeZone::named("Asia/Shanghai")); }

  TqmStatV5RecordPtr make(std::string_view name, Date time, platform::Dictionary values = {}) {
    auto record = std::make_shared<TqmStatV5Record>(nullptr, name, time);
    record->addValues(values);
    return record;
  }

  // allRecords() loads the cache files too, so records are found even after a save has dropped
  // their collection from memory.
  std::vector<TqmStatV5Record> recordsNamed(std::string_view name) {
    std::vector<TqmStatV5Record> named;
    for (const TqmStatV5Record& record : recorder.allRecords()) {
      if (record.recordName() == name) named.push_back(record);
    }
    return named;
  }

  // Must stand before recorder, since members are initialised in this order and recorder takes the
  // pointer. Both share one manager, so an action that a test adds later is still found.
  std::shared_ptr<TqmStatV5RecordActionManager> actions = std::make_shared<TqmStatV5RecordActionManager>();
  TqmStatV5Recorder recorder{actions};
};

TEST_F(TqmStatRecorderTest, RecordsMergeByTheirDayAndKeyFields) {
  // Both actions add up "times": the first for the same page on the same local day, the second for
  // the same UTC day.
  actions->addAction(TqmStatAccumulationV5RecordAddActionEx::actionWithKeyField("page", "times"), "ADD", "byPage");
  actions->addAction(TqmStatAccumulationV5RecordAddAction::actionWithAccumulationName("times"), "ADD", "byUtcDay");
  // The size of times is the number of records expected once both are added, and its entries are
  // their sums in order.
  struct Case {
    const char* what;
    const char* name;
    Date first;
    Date second;
    platform::Dictionary firstValues;
    std::vector<std::int64_t> times;
  };
  const platform::Dictionary charge{{"page", Value("view.charge")}, {"times", Value(1)}};
  // 07:00 local on the 15th is 23:00 UTC on the 14th and 09:00 is 01:00 UTC on the 15th, so the
  // UTC action keeps two records with 1 each. A record without "page" has no key to match, so that
  // pair stays apart as well.
  const Case cases[] = {
      {"10:00 and 18:00 local, one day",
       "byPage",
       recorderShanghaiTime(0, 10, 0),
       recorderShanghaiTime(0, 18, 0),
       charge,
       {2}},
      {"23:50 and 00:10 local",
       "byPage",
       recorderShanghaiTime(0, 23, 50),
       recorderShanghaiTime(1, 0, 10),
       charge,
       {1, 1}},
      {"one record without its key field",
       "byPage",
       recorderShanghaiTime(0, 9, 0),
       recorderShanghaiTime(0, 11, 0),
       {{"times", Value(1)}},
       {1, 1}},
      {"07:00 and 09:00 in UTC+8 are two UTC days",
       "byUtcDay",
       recorderShanghaiTime(0, 7, 0),
       recorderShanghaiTime(0, 9, 0),
       charge,
       {1, 1}},
      {"10:00 and 18:00 are one UTC day",
       "byUtcDay",
       recorderShanghaiTime(0, 10, 0),
       recorderShanghaiTime(0, 18, 0),
       charge,
       {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Several cases share a name, so records left by one case could merge into the next.
    recorder.clearAllRecords();
    recorder.addRecord(make(c.name, c.first, c.firstValues));
    recorder.addRecord(make(c.name, c.second, charge));
    std::vector<TqmStatV5Record> records = recordsNamed(c.name);
    ASSERT_EQ(records.size(), c.times.size());
    for (std::size_t i = 0; i < records.size(); ++i)
      EXPECT_EQ(records[i].valueForKey("times").integerValue(), c.times[i]);
    EXPECT_EQ(records[0].time(), c.first);  // the merged record keeps the first "actiontime"
  }
}

TEST_F(TqmStatRecorderTest, MaxOneKeepsTheLargerValueAndOnlyOneTheNewestRecord) {
  actions->addAction(TqmStatMaxOneV5RecordAddAction::actionWithKeyField("page", "level"), "ADD", "max");
  actions->addAction(TqmStatOnlyOneV5RecordAddAction::action(), "ADD", "newest");
  recorder.addRecord(make("max", recorderShanghaiTime(0, 8, 0), {{"page", Value("p")}, {"level", Value(5)}}));
  // The level here is the text "3", not a number, and the stored 5 must still win.
  recorder.addRecord(make("max", recorderShanghaiTime(0, 9, 0), {{"page", Value("p")}, {"level", Value("3")}}));
  ASSERT_EQ(recordsNamed("max").size(), 1u);
  EXPECT_EQ(recordsNamed("max")[0].valueForKey("level").integerValue(), 5);

  recorder.addRecord(make("newest", recorderShanghaiTime(0, 8, 0), {{"n", Value(1)}}));
  // A file has to exist first, or its absence after the next record would prove nothing.
  recorder.saveAll();
  const std::string path = TqmStatV5RecordCollection::cachePath("newest");
  ASSERT_TRUE(platform::files::exists(path));
  recorder.addRecord(make("newest", recorderShanghaiTime(0, 9, 0), {{"n", Value(2)}}));
  EXPECT_FALSE(platform::files::exists(path));  // no file until the next save
  ASSERT_EQ(recordsNamed("newest").size(), 1u);
  EXPECT_EQ(recordsNamed("newest")[0].valueForKey("n"), Value(2));
}

TEST_F(TqmStatRecorderTest, NameAfterHashIsDroppedForCollectionAndFile) {
  recorder.addRecord(make("ios_battery_func_using#with_args", recorderShanghaiTime(0, 8, 0), {{"func", Value("f")}}));
  ASSERT_TRUE(recorder.saveAll());
  const Value stored = platform::readPropertyList(TqmStatV5RecordCollection::cachePath("ios_battery_func_using"));
  ASSERT_EQ(stored["records"].count(), 1u);
  EXPECT_EQ(stored["records"][0]["actionname"], Value("ios_battery_func_using"));
  // 08:00 in Shanghai is 00:00 UTC, so the day text is 20231115 in either zone, beside the full
  // date kept in "actiontime".
  EXPECT_EQ(stored["records"][0]["actiondate"], Value("20231115"));
  EXPECT_TRUE(stored["records"][0]["actiontime"].isDate());
}

TEST_F(TqmStatRecorderTest, LoadDropsRecordsSevenDaysOldAndSkipsMalformedOnes) {
  const double now = platform::testing::clock().now();
  auto recordAt = [](double since1970) {
    return Value::dictionary({{"actionname", Value("aged")}, {"actiontime", Value(Date::fromSince1970(since1970))}});
  };
  // Four elements, two survivors: exactly 7 days old is already too old, 6.9 days is not, a text
  // is no record, and a time one hour ahead is kept.
  const Value file =
      Value::dictionary({{"records", Value::array({recordAt(now - 7 * 86400.0), recordAt(now - 6.9 * 86400.0),
                                                   Value("not a record"), recordAt(now + 3600)})}});
  ASSERT_TRUE(platform::writePropertyList(file, TqmStatV5RecordCollection::cachePath("aged")));
  ASSERT_TRUE(platform::files::writeFile(TqmStatV5RecordCollection::cachePath("broken"), "not a property list"));

  const std::vector<TqmStatV5Record> records = recorder.allRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].time()->since1970(), now - 6.9 * 86400.0);
  EXPECT_EQ(records[1].time()->since1970(), now + 3600);

  // The unreadable file is kept aside whole, once, and a later save of that name starts afresh.
  const std::string broken = TqmStatV5RecordCollection::cachePath("broken");
  EXPECT_EQ(platform::files::readText(broken + ".damaged"), "not a property list");
  EXPECT_FALSE(platform::files::exists(broken));
  // A second load must not set anything aside again; names with ".damaged" are skipped when the
  // folder is listed.
  recorder.allRecords();
  EXPECT_EQ(platform::files::list(TqmStatV5RecordCollection::cacheDirectory()),
            (std::vector<std::string>{"aged", "broken.damaged"}));
}

TEST_F(TqmStatRecorderTest, ARecordWhoseKeyIsNoTextIsKeptRepairedAndTheCollectionStillSaves) {
  // As a planted file may hold it: a key that is no UTF-8 text. It reads with U+FFFD in place of the
  // bad byte, so the record is kept and the collection can be written back.
  const std::string planted =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>records</key><array>"
      "<dict><key>actionname</key><string>odd</string><key>act\xf8ontime</key><integer>1</integer></dict>"
      "<dict><key>actionname</key><string>odd</string><key>n</key><integer>3</integer></dict>"
      "</array></dict></plist>";
  const std::string path = TqmStatV5RecordCollection::cachePath("odd");
  ASSERT_TRUE(platform::files::writeFile(path, planted));
  std::shared_ptr<TqmStatV5RecordCollection> loaded = TqmStatV5RecordCollection::fromCache("odd");
  ASSERT_TRUE(loaded);
  // Neither stored record has "actiontime" under its proper key, and loading keeps both all the
  // same.
  ASSERT_EQ(loaded->all().size(), 2u);
  // EF BF BD is U+FFFD in UTF-8. The last hex escape ends before the o, which is not a hex digit.
  EXPECT_EQ(loaded->all()[0]->valueForKey("act\xef\xbf\xbdontime"), Value(1));
  EXPECT_EQ(loaded->all()[1]->valueForKey("n"), Value(3));
  loaded->setModified(true);
  EXPECT_TRUE(loaded->save());
  EXPECT_EQ(TqmStatV5RecordCollection::fromCache("odd")->all().size(), 2u);
}

TEST_F(TqmStatRecorderTest, RecordLineWritesDatesInWholeMillisecondsAndEscapesValues) {
  auto record = TqmStatV5Record::fromDictionary(
      {{"at", Value(Date::fromSince1970(1700000000.75))}, {"text", Value("a b&c=d/é")}, {"n", Value(3)}});
  // The .75 s is cut before scaling, giving 1700000000000 and not 1700000000750. Keys appear in
  // sorted order, the space becomes %20, and é its two UTF-8 bytes C3 A9.
  EXPECT_EQ(record->description(), "at=1700000000000&n=3&text=a%20b%26c%3Dd%2F%C3%A9");
  // A date far past what 64-bit milliseconds hold is written at the limit, not overflowed.
  EXPECT_EQ(NSDictionary_TqmStatV5::tqmStat_valueText(Value(Date::fromSince1970(1e300))), "9200000000000000000");
  // The limit of 9.2e18 lies just under the largest signed 64-bit integer, about 9.223e18, and
  // holds on the negative side too.
  EXPECT_EQ(NSDictionary_TqmStatV5::tqmStat_valueText(Value(Date::fromSince1970(-1e300))), "-9200000000000000000");
  // Of these characters only - . _ and ~ pass unescaped, the unreserved marks of URI syntax; tab
  // and newline become %09 and %0A.
  EXPECT_EQ(NSString_TqmStat::tqmStat_urlEncode("-._~!$'()*+,;@?:#\"<>\t\n"),
            "-._~%21%24%27%28%29%2A%2B%2C%3B%40%3F%3A%23%22%3C%3E%09%0A");
}

TEST_F(TqmStatRecorderTest, ValuesAPropertyListCannotHoldAreKeptAsTextOrLeftOut) {
  platform::LogCapture log;
  TqmStatV5RecordPtr record = make("odd", recorderShanghaiTime(0, 8, 0));
  record->addValues({{"zone", Value(std::make_shared<RecorderObject>())},
                     {"none", Value::null()},
                     {"far", Value(Date{1e10})},
                     {"kept", Value(1)}});
  // The object is stored as its description, null adds no entry, and the far date turns into text,
  // so what remains can be written.
  EXPECT_EQ(record->valueForKey("zone"), Value("Asia/Shanghai (GMT+8)"));
  EXPECT_TRUE(record->valueForKey("none").isNil());
  EXPECT_TRUE(record->valueForKey("far").isText());
  EXPECT_TRUE(log.contains("left out"));
  EXPECT_TRUE(log.contains("kept as text"));

  recorder.addRecord(record);
  EXPECT_TRUE(recorder.saveAll());
  EXPECT_EQ(platform::readPropertyList(TqmStatV5RecordCollection::cachePath("odd"))["records"][0]["zone"],
            Value("Asia/Shanghai (GMT+8)"));
}

TEST_F(TqmStatRecorderTest, FailedWriteKeepsRecordsInMemoryAndModified) {
  // A folder where the file should be makes every write fail.
  const std::string path = TqmStatV5RecordCollection::cachePath("blocked");
  ASSERT_TRUE(platform::files::createDirectories(path + "/inside"));
  recorder.addRecord(make("blocked", recorderShanghaiTime(0, 8, 0), {{"n", Value(1)}}));

  platform::LogCapture log;
  EXPECT_FALSE(recorder.saveAll());  // the first save also drops what is saved from memory
  // The collection is still marked as modified, so the drop after the save passed it over and its
  // record is there for a retry.
  EXPECT_TRUE(recorder.modified());
  EXPECT_TRUE(log.contains("could not save the statistics of \"blocked\""));

  ASSERT_TRUE(platform::files::remove(path + "/inside"));
  ASSERT_TRUE(platform::files::remove(path));
  // No record is added again: success here, and the count of 1 below, show that the record
  // outlived the failed write in memory.
  EXPECT_TRUE(recorder.saveAll());
  EXPECT_FALSE(recorder.modified());
  EXPECT_EQ(platform::readPropertyList(path)["records"].count(), 1u);
}

TEST_F(TqmStatRecorderTest, NamesThatCannotNameAFileAreIgnored) {
  platform::LogCapture log;
  // One name would lead out of the cache folder, the other is the parent folder itself;
  // addRecord() refuses both before it asks for a collection.
  recorder.addRecord(make("../escape", recorderShanghaiTime(0, 8, 0)));
  recorder.addRecord(make("..", recorderShanghaiTime(0, 8, 0)));
  EXPECT_TRUE(recorder.allRecords().empty());
  EXPECT_TRUE(log.contains("cannot name a statistics file"));
}

}  // namespace

// The three searches of a collection: the first record passing a test, at that very time, or on that
// UTC day.
TEST(TqmStatRecordSearch, TheFirstRecordByTestByTimeAndByUtcDay) {
  TqmStatV5RecordCollection collection("search");
  const platform::Date morning = platform::Date::fromSince1970(1700006400);  // 2023-11-15 00:00 UTC
  const platform::Date noon = platform::Date::fromSince1970(1700049600);     // 12:00 the same day
  const platform::Date nextDay = platform::Date::fromSince1970(1700092800);  // 2023-11-16 00:00 UTC
  auto first = std::make_shared<TqmStatV5Record>(nullptr, "search", noon);
  auto second = std::make_shared<TqmStatV5Record>(nullptr, "search", nextDay);
  second->addValue("page", Value("home"));
  collection.addRecord(first);
  collection.addRecord(second);
  EXPECT_EQ(collection.searchByTime(noon), first);
  EXPECT_EQ(collection.searchByTime(morning), nullptr) << "the very time only";
  EXPECT_EQ(collection.searchByDate(morning), first) << "the same UTC day";
  // 1700092800 + 86399 is 23:59:59 UTC on the 16th, the last second of that day. 1700006399 below
  // is the last second of the 14th, just before the day of the first record begins.
  EXPECT_EQ(collection.searchByDate(platform::Date::fromSince1970(1700092800 + 86399)), second);
  EXPECT_EQ(collection.searchByDate(platform::Date::fromSince1970(1700006399)), nullptr) << "the day before";
  EXPECT_EQ(collection.searchByCondition([](const TqmStatV5Record& r) { return r.toDictionary().contains("page"); }),
            second);
}

// The join helpers: a list's texts with a limit and its postfix, null elements left out on asking;
// a dictionary's pieces by a converter, with pairs of no text skipped on asking.
TEST(TqmStatJoins, ListsAndDictionariesJoinByTheirSeparator) {
  using NSArray_TqmStat::tqmStat_joinBy;
  const platform::Array items{Value("a"), Value::null(), Value(3), Value("d")};
  EXPECT_EQ(tqmStat_joinBy(items, ","), "a," + Value::null().description() + ",3,d") << "null as its text";
  EXPECT_EQ(tqmStat_joinBy(items, ",", true), "a,3,d");
  // Nulls left out do not count towards the limit: a and 3 fill the 2 places, and the postfix
  // shows that d was cut.
  EXPECT_EQ(tqmStat_joinBy(items, ",", true, 2, "..."), "a,3...");
  EXPECT_EQ(tqmStat_joinBy(items, ",", true, 3, "..."), "a,3,d") << "nothing left out, no postfix";
  EXPECT_EQ(tqmStat_joinBy(platform::Array{}, ","), "");

  const platform::Dictionary pairs{{"a", Value(1)}, {"b", Value::null()}, {"c", Value(3)}};
  const auto converter = [](const std::string& key, const Value& value) -> std::optional<std::string> {
    if (value.isNull()) return std::nullopt;
    return key + "=" + value.description();
  };
  EXPECT_EQ(NSDictionary_TqmStat::tqmStat_joinBy(pairs, "&", converter, true), "a=1&c=3");
  // Without skipping, b still takes its place as an empty piece, hence the two separators in a
  // row.
  EXPECT_EQ(NSDictionary_TqmStat::tqmStat_joinBy(pairs, "&", converter), "a=1&&c=3");
}

// Filling a dictionary: keyed elements only, later ones replacing earlier, a missing value as null.
TEST(TqmStatJoins, ADictionaryIsFilledByTheElementsKeys) {
  const platform::Array items{Value::dictionary({{"k", Value("x")}, {"v", Value(1)}}),
                              Value::dictionary({{"v", Value(2)}}),
                              Value::dictionary({{"k", Value("y")}}),
                              Value::dictionary({{"k", Value("x")}, {"v", Value(3)}})};
  const auto keyOf = [](const Value& item) -> std::optional<std::string> {
    return item["k"].isText() ? std::optional<std::string>(item["k"].text()) : std::nullopt;
  };
  const auto valueOf = [](const Value& item) -> std::optional<Value> {
    return item["v"].isNil() ? std::nullopt : std::optional<Value>(item["v"]);
  };
  // x is first 1 and then 3 from the last element; y has a key but no "v", so it is entered as
  // null. The element without "k" is passed over.
  const platform::Dictionary values = NSArray_TqmStat::tqmStat_fillDictionary(items, keyOf, valueOf);
  EXPECT_EQ(values, (platform::Dictionary{{"x", Value(3)}, {"y", Value::null()}}));
  // With no value function the element itself is the value, so x holds the whole of items[3].
  const platform::Dictionary whole = NSArray_TqmStat::tqmStat_fillDictionary(items, keyOf);
  EXPECT_EQ(whole.at("x"), items[3]);
}

// The list, dictionary and byte helpers: maps that skip what converts to nothing, values made
// empty by kind, pairs copied into another dictionary, and bytes read as signed characters.
TEST(TqmStatJoins, ListsMapDictionariesFillByKindAndBytesReadSigned) {
  const platform::Array numbers{Value(1), Value(2), Value(3), Value("x")};
  const auto oddDoubled = [](const Value& item) -> std::optional<Value> {
    if (!item.isNumber() || item.integerValue() % 2 == 0) return std::nullopt;
    return Value(item.integerValue() * 2);
  };
  EXPECT_EQ(NSArray_TqmStat::tqmStat_selectUsingConverter(numbers, oddDoubled), (platform::Array{Value(2), Value(6)}));
  // A number n becomes a list of n copies, and the lists are strung together: one 1, two 2s, three
  // 3s.
  const auto copies = [](const Value& item) {
    if (!item.isNumber()) return item;  // no list: adds nothing
    return Value(platform::Array(static_cast<std::size_t>(item.integerValue()), item));
  };
  EXPECT_EQ(NSArray_TqmStat::tqmStat_selectAllUsingConverter(numbers, copies),
            (platform::Array{Value(1), Value(2), Value(2), Value(3), Value(3), Value(3)}));

  platform::Dictionary target{{"a", Value(0)}, {"b", Value(2)}};
  NSDictionary_TqmStat::tqmStat_copyToDictionary({{"a", Value(1)}}, &target);
  EXPECT_EQ(target, (platform::Dictionary{{"a", Value(1)}, {"b", Value(2)}}));
  // Copying a dictionary into itself and copying to a null target must both do nothing, so the two
  // entries stay.
  NSDictionary_TqmStat::tqmStat_copyToDictionary(target, &target);
  NSDictionary_TqmStat::tqmStat_copyToDictionary(target, nullptr);
  EXPECT_EQ(target.size(), 2u);

  platform::Dictionary params{{"index_dict", Value("not a dictionary")}, {"kept", Value::dictionary({{"k", 1}})}};
  using Kind = Value::Kind;
  // The result refers to the entry inside params, so set() changes params itself. A value of the
  // wrong kind is first replaced by an empty dictionary, while an existing dictionary keeps its
  // entries.
  NSMutableDictionary_TqmStat::tqmStat_objectForKey(params, "index_dict", Kind::Dictionary).set("day", Value(1));
  NSMutableDictionary_TqmStat::tqmStat_objectForKey(params, "kept", Kind::Dictionary).set("more", Value(2));
  EXPECT_EQ(params.at("index_dict"), Value::dictionary({{"day", 1}}));
  EXPECT_EQ(params.at("kept"), Value::dictionary({{"k", 1}, {"more", 2}}));
  // Unlike the calls above, this one does not keep what is there: the dictionary under "kept"
  // gives way to an empty array.
  const Value& made = NSMutableDictionary_TqmStat::tqmStat_setObjectWithType(params, Kind::Array, "kept");
  EXPECT_EQ(made, Value(platform::Array()));
  EXPECT_EQ(params.at("kept"), Value(platform::Array()));

  const platform::Data bytes{0x32, 0xFF};
  // 0x32 is the character 2; 0xFF has its top bit set and reads as -1 when signed; index 2 is past
  // the end of two bytes and gives no value.
  EXPECT_EQ(NSData_TqmStatV5::tqmStat_characterAtIndex(bytes, 0), std::int8_t{'2'});
  EXPECT_EQ(NSData_TqmStatV5::tqmStat_characterAtIndex(bytes, 1), std::int8_t{-1});
  EXPECT_EQ(NSData_TqmStatV5::tqmStat_characterAtIndex(bytes, 2), std::nullopt);
}

// The main-thread timer helper: started from a worker, the caller's timer is the main loop's and
// fires there on the clock; from the main thread it starts at once.
TEST(TqmStatMainThreadTimer, AWorkersTimerFiresOnTheMainLoop) {
  int fired = 0;
  bool firedOnMain = true;
  platform::MemberTimer fromWorker;
  platform::DispatchQueue::global().async([&] {
    NSTimer_TqmStat::tqmStat_scheduledTimerWithTimeIntervalOnMainThread(
        fromWorker, 2,
        [&](platform::Timer&) {
          ++fired;
          firedOnMain = firedOnMain && platform::RunLoop::isMainThread();
        },
        true);
  });
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_TRUE(fromWorker) << "started before the worker went on";
  // Over 5 seconds a repeating 2-second timer comes due at 2 and at 4, so twice.
  ASSERT_TRUE(platform::testing::settleFor(5, 1));
  EXPECT_EQ(fired, 2);
  EXPECT_TRUE(firedOnMain);
  fromWorker.stop();
  int once = 0;
  platform::MemberTimer fromMain;
  NSTimer_TqmStat::tqmStat_scheduledTimerWithTimeIntervalOnMainThread(
      fromMain, 1, [&once](platform::Timer&) { ++once; }, false);
  // Checked with no settle() between: on the main thread the timer exists as soon as the call
  // returns.
  ASSERT_TRUE(fromMain);
  ASSERT_TRUE(platform::testing::settleFor(3, 1));
  EXPECT_EQ(once, 1);
}

// A block handed to the main loop from a worker runs there after its delay, one without a delay at
// the loop's next turn.
TEST(TqmStatMainThreadTimer, AWorkersBlockRunsOnTheMainLoopAfterItsDelay) {
  std::vector<std::string> ran;
  bool allOnMain = true;
  platform::DispatchQueue::global().async([&] {
    // "later" is handed over first, so the order in ran comes from the delays and not from the
    // order of the calls.
    for (const auto& [name, delay] : {std::pair<const char*, double>{"later", 2}, {"next turn", 0}}) {
      // The block may run after the loop is over, so it owns a copy of the name as a string.
      NSObject_TqmStat::tqmStat_performBlockOnMainThread(
          [&ran, &allOnMain, name = std::string(name)] {
            ran.push_back(name);
            allOnMain = allOnMain && platform::RunLoop::isMainThread();
          },
          delay);
    }
    // A null block is accepted and adds nothing to ran.
    NSObject_TqmStat::tqmStat_performBlockOnMainThread(nullptr, 0);
  });
  ASSERT_TRUE(platform::testing::settle());
  // settle() does not carry the clock to the 2-second delay, so only the block without one has
  // run.
  EXPECT_EQ(ran, std::vector<std::string>{"next turn"});
  ASSERT_TRUE(platform::testing::settleFor(2, 1));
  EXPECT_EQ(ran, (std::vector<std::string>{"next turn", "later"}));
  EXPECT_TRUE(allOnMain);
}

