/*
 * Runs the counters against real property list files, saving or planting a file and then reading
 * it back both directly and through a simulated relaunch. After relaunchProcess(), the first
 * counters() call loads the file, so a test has to put its file in place before that call. Other
 * tests cover the separation of copies, the names rules may read and the restoring of a backup.
 */
#include "medals/engine/medal_environment_mgr.h"

#include <gtest/gtest.h>

#include "medals/engine/config_file_utility.h"
#include "medals/medals_test_support.h"
#include "platform/crypto/digest.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/predicate.h"
#include "platform/foundation/property_list.h"
#include "platform/testing/relaunch.h"

using platform::Value;

namespace {

using namespace medals_testing;
namespace key = medal_counter;

// Gives the tests the file's path and a reader that goes around the live counters, so what is on
// disk can be compared with what is in memory.
class MedalEnvironmentMgrTest : public MedalsTest {
 protected:
  const std::string path = documentsFile(MedalEnvironmentMgr::kFileName);

  // The counters the file holds, read through its check value.
  Value savedCounters() {
    Value container = platform::readPropertyList(path, platform::PropertyListRoot::Dictionary);
    // A container that fails its check gives nil here, so comparing a saved counter with its
    // expected value also proves that the check value holds.
    std::optional<std::string> contents = ConfigFileUtility::checkedContents(container);
    return contents ? platform::readPropertyListData(*contents) : Value();
  }
};

TEST_F(MedalEnvironmentMgrTest, SavedFileIsCheckedAndHoldsOnlyWhatOutlivesTheProcess) {
  counters().setSeconds(key::useTimes, 90);
  counters().setCount(key::useQuicken_All, 4);
  counters().setFlag(key::isUseStateFuction, true);
  counters().setCount(key::chargingTimes_week, 3);
  counters().setTime(key::theTimeOfLastUse, now());
  ASSERT_TRUE(counters().saveToFile());

  Value container = platform::readPropertyList(path, platform::PropertyListRoot::Dictionary);
  const platform::Data& data = container["data"].data();
  // Spells out the container's rule independently of the class: "c" is the hex MD5 of the bytes in
  // "data" followed by the salt.
  EXPECT_EQ(container["c"].text(),
            platform::crypto::md5Hex(std::string(data.begin(), data.end()) + ConfigFileUtility::medalSalt()));
  Value saved = savedCounters();
  EXPECT_EQ(saved["version"], Value(2));
  EXPECT_EQ(saved["ut"].doubleValue(), 90);
  EXPECT_EQ(saved["uqa"], Value(4));
  // One key from each of three process-only groups: a function flag, a recounted charge count and
  // the foreground stay.
  for (const char* process : {key::isUseStateFuction, key::chargingTimes_week, key::theTimeOfLastUse}) {
    EXPECT_TRUE(saved[process].isNil()) << process;
  }

  // Drops the in-memory counters, so the values below can only come from the file.
  platform::testing::relaunchProcess();
  CvnApp::currentApp().loadInfo();
  EXPECT_EQ(counters().count(key::useQuicken_All), 4);
  EXPECT_FALSE(counters().flag(key::isUseStateFuction));
  EXPECT_FALSE(counters().time(key::theTimeOfLastUse));
}

// The pass's save is written off the main thread: what it writes is the counters at the call, and a
// save at once made after it is what the file ends with.
TEST_F(MedalEnvironmentMgrTest, APassSaveWritesTheCountersOfItsCallAndASaveAtOnceLandsLast) {
  counters().setSeconds(key::useTimes, 10);
  counters().saveInBackground();
  // Changed after the background save was asked for. The file must still show 10, as the bytes
  // were taken at the call.
  counters().setSeconds(key::useTimes, 20);
  ASSERT_TRUE(settle());
  EXPECT_EQ(savedCounters()["ut"].doubleValue(), 10);

  // Queues twenty writes, holding 30 to 49, to give an older one the chance to land after the save
  // at once.
  for (int pass = 0; pass < 20; ++pass) {
    counters().setSeconds(key::useTimes, 30 + pass);
    counters().saveInBackground();
  }
  counters().setSeconds(key::useTimes, 90);
  ASSERT_TRUE(counters().saveToFile());
  EXPECT_EQ(savedCounters()["ut"].doubleValue(), 90);
  // Checked again once pending work has settled: a queued write finishing late would replace 90
  // with one of the older values.
  ASSERT_TRUE(settle());
  EXPECT_EQ(savedCounters()["ut"].doubleValue(), 90);
}

TEST_F(MedalEnvironmentMgrTest, PlainFilesOfOlderInstallsAreMigratedAndRewrittenChecked) {
  // The expected dictionary serves for both memory and file, so neither case may hold a
  // process-only key, which the file would lack.
  struct Case {
    const char* name;
    Value file;
    Value expected;  // the counters after loading
  };
  const Case cases[] = {
      {"version 1 moves its long keys",
       Value::dictionary({{"version", 1}, {"uesQuicken_All", 7}, {"useTimes", 3600.0}}),
       Value::dictionary({{"version", 2}, {"uqa", 7}, {"ut", 3600.0}})},
      {"without a version the keys stay", Value::dictionary({{"uesQuicken_All", 7}, {"ucd", 3}}),
       Value::dictionary({{"uesQuicken_All", 7}, {"ucd", 3}})},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    platform::testing::relaunchProcess();
    CvnApp::currentApp().loadInfo();
    // Planted after the relaunch but before the first counters() call, which is the one that loads
    // and migrates it.
    ASSERT_TRUE(platform::writePropertyList(test.file, path));
    EXPECT_EQ(Value(counters().toDictionary(false)), test.expected);
    // Loading alone has rewritten the file; the test never calls a save.
    EXPECT_EQ(savedCounters(), test.expected) << "rewritten as a checked container";
  }
}

TEST_F(MedalEnvironmentMgrTest, EditedCountIsMovedAsideAndCountingStartsOver) {
  counters().setCount(key::downloadCount_all, 3);
  ASSERT_TRUE(counters().saveToFile());
  Value container = platform::readPropertyList(path, platform::PropertyListRoot::Dictionary);
  Value edited = savedCounters();
  // Raises the count from 3 to 300 in the inner list only. The container keeps its old "c", which
  // no longer matches the new "data".
  edited.set("dca", Value(300));
  container.set("data", Value(platform::Data(
                            [&] { auto b = *platform::serializePropertyList(edited, platform::PropertyListFormat::Binary);
                                  return platform::Data(b.begin(), b.end()); }())));
  ASSERT_TRUE(platform::writePropertyList(container, path));

  platform::testing::relaunchProcess();
  CvnApp::currentApp().loadInfo();
  EXPECT_EQ(counters().count(key::downloadCount_all), 0);
  EXPECT_EQ(counters().version(), 2);
  // The fresh counters are not saved on loading, so the path stays empty after the move.
  EXPECT_FALSE(platform::files::exists(path));
  EXPECT_EQ(platform::readPropertyList(path + ".damaged"), container) << "the edited copy is kept";
}

TEST_F(MedalEnvironmentMgrTest, CopiesAreSeparateAndRulesReadOnlyTheirProperties) {
  counters().setSeconds(key::useTimes, 3600);
  std::shared_ptr<MedalEnvironmentMgr> copy = counters().duplicate();
  // Changes the original after copying; the copy must still answer 3600, and the rules below read
  // that copy.
  counters().setSeconds(key::useTimes, 7200);
  EXPECT_EQ(copy->seconds(key::useTimes), 3600);

  const Value object = Value::dictionary({{"environment", Value(copy)}});
  auto holds = [&object](const char* rule) {
    // Strict reading makes a name that is no property fail the rule, where a lenient nil could
    // pass for a value.
    return platform::Predicate::parse(rule)->tryEvaluate(object, {}, nullptr, platform::Predicate::KeyReading::Strict);
  };
  EXPECT_EQ(holds("environment.useTimes >= 3600"), true);
  EXPECT_EQ(holds("environment.isUseStateFuction != 0"), false);
  EXPECT_EQ(holds("environment.currentApp.isJailBreakDevice == 0"), true);
  // The copy does hold "ut" with 3600, which would satisfy the comparison, so the rule can fail
  // only because of the name.
  EXPECT_FALSE(holds("environment.ut >= 0")) << "the stored keys are no properties";
  EXPECT_FALSE(holds("environment.useTimes.foo == 1"));
  // Tries to reach the stored dictionary through a member-like name; readKey() has no such
  // property.
  EXPECT_FALSE(holds("environment.environments.ut == 1"));
}

TEST_F(MedalEnvironmentMgrTest, RestoredCountersKeepTotalsAndRecordsAndStartTheDayAfresh) {
  // Noon keeps the pass one hour earlier on the same day, and a fixed clock lets the elapsed stay
  // be compared with exactly 0.
  setClock(2024, 3, 13, 12);
  const double today = now().since1970();
  struct Case {
    std::optional<double> lastPass;
    int daysInARow;
  };
  const Case cases[] = {
      {std::nullopt, 0},             // no pass restored: the next one counts today
      {today - 3600, 1},             // a pass today: today is counted
      {today - 86400, 0},            // yesterday: the next pass continues the run with today
      {today - 3 * 86400, 1},        // days ago: the run starts over at today
  };
  for (const Case& test : cases) {
    // Mixes one long key with short ones under version 1: the long key has to move while the short
    // ones pass through unchanged. The daily and monthly values are not zero, so the resets below
    // show.
    Value restored = Value::dictionary({{"version", 1},
                                        {"useTimes", 7200.0},
                                        {"utd", 600.0},
                                        {"utdh", 3600.0},
                                        {"dca", 9},
                                        {"dcd", 4},
                                        {"uqwh", 5},
                                        {"uswm", 2},
                                        {"ucd", 12},
                                        {"ucdh", 30}});
    if (test.lastPass) restored.set("ttotre", Value(*test.lastPass));
    // Leaves 50 seconds of an earlier stay in the live counters, which the reload must not carry
    // over.
    counters().setSeconds(key::useTimes_once, 50);
    counters().reloadEnvironments(restored.dictionaryItems());
    const std::string row = test.lastPass ? std::to_string(today - *test.lastPass) + " s before" : "no pass";
    // The restored run of 12 days survives in no case; only the time of the last pass decides
    // between 0 and 1.
    EXPECT_EQ(counters().count(key::useContinous_day), test.daysInARow) << row;
    EXPECT_EQ(counters().seconds(key::useTimes), 7200) << "the old layout's key is migrated";
    EXPECT_EQ(counters().version(), 2);
    EXPECT_EQ(counters().count(key::downloadCount_all), 9);
    EXPECT_EQ(counters().seconds(key::useTimes_day_heighest), 3600);
    EXPECT_EQ(counters().count(key::useQuicken_week_heighest), 5);
    EXPECT_EQ(counters().count(key::useContinous_day_heighest), 30);
    EXPECT_EQ(counters().seconds(key::useTimes_day), 0);
    EXPECT_EQ(counters().count(key::downloadCount_day), 0);
    EXPECT_EQ(counters().count(key::useSweepora_month), 0);
    EXPECT_EQ(counters().useTimes_once(), 0) << "the stay in the foreground starts now";
    EXPECT_EQ(counters().time(key::theTimeOfLastUse), now());
  }
}

}  // namespace
