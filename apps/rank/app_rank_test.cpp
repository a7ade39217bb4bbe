// The power-drain rank's model: the shared instance, the sections and their indexing, the sort
// table, and the level scan other subsystems run from worker threads (its level test, its bound
// and its safety while the screen takes and drops the model).

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "apps/apps_test_support.h"
#include "apps/rank/app_rank_data_loader_ex.h"
#include "apps/rank/app_rank_data_mgr.h"
#include "apps/rank/rank_test_support.h"
#include "apps/info/app_info_data_loader.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/testing/settle.h"

namespace {

using platform::Value;
using platform::testing::Reply;

// Only "en" is filled and the running info is nil, which is enough for tests that tell items apart
// by name.
AppRankItemPtr item(const char* name) {
  return std::make_shared<const AppRankItem>(Value::dictionary({{"en", name}}), Value());
}

AppRankViewSectionPtr section(std::vector<AppRankItemPtr> items, const char* title = "") {
  return AppRankViewSection::sectionWithAppRankItems(std::move(items), title);
}

// The manager keeps all three sections in sections(), but its indexes count only those with items:
// "A" stands second in the list given and answers at index 0. Indexes past the end give null.
TEST(AppRankSections, EmptySectionsDropOutOfEveryIndex) {
  AppRankViewSectionPtr apps = section({item("a"), item("b")}, "A");
  AppRankViewSectionManager manager({section({}), apps, section({})});
  EXPECT_EQ(manager.sections().size(), 3u);
  ASSERT_EQ(manager.getSectionCount(), 1u);
  EXPECT_EQ(manager.getSectionAtIndex(0), apps);
  EXPECT_EQ(manager.getSectionAtIndex(1), nullptr);
  EXPECT_EQ(manager.getAppRankItemAtSectionIndex(0, 1)->info()["en"].text(), "b");
  EXPECT_EQ(manager.getAppRankItemAtSectionIndex(0, 2), nullptr);
  EXPECT_EQ(manager.getAppRankItemAtSectionIndex(1, 0), nullptr);
  using platform::IndexPath;
  // forRow takes the row first and the section second, the reverse of
  // getAppRankItemAtSectionIndex(section, row) above.
  EXPECT_EQ(manager.getAppRankItemAtIndexPath(IndexPath::forRow(1, 0))->info()["en"].text(), "b");
  // In turn: a row past the end, a section past the end, a negative row and a negative section.
  for (IndexPath outside : {IndexPath::forRow(2, 0), IndexPath::forRow(0, 1), IndexPath::forRow(-1, 0),
                            IndexPath::forRow(0, -1)}) {
    EXPECT_EQ(manager.getAppRankItemAtIndexPath(outside), nullptr) << outside.section << "," << outside.row;
  }
  EXPECT_TRUE(AppRankViewSectionManager({section({}), section({})}).isEmpty());
}

TEST(AppRankSections, CountUsingFilterSumsTheAcceptedSections) {
  AppRankViewSectionManager manager({section({item("a"), item("b"), item("c")}), section({}),
                                     section({item("d"), item("e"), item("f"), item("g")})});
  // The sections hold 3, 0 and 4 items. Index 0 alone gives 3.
  EXPECT_EQ(manager.getAppCountUsingFilter([](const AppRankViewSection&, size_t index) { return index == 0; }), 3u);
  // The 4-item section has index 1 because the empty one is skipped, so "below 2" gives 3 + 4 = 7;
  // counting the empty section would give 3.
  EXPECT_EQ(manager.getAppCountUsingFilter([](const AppRankViewSection&, size_t index) { return index < 2; }), 7u)
      << "the empty section is not counted as an index";
  EXPECT_EQ(manager.getAppCountUsingFilter(nullptr), 0u);
}

// Each test gets the rank fixture's server and its own timing source. The source is set on the
// loader class, so it also reaches the loaders that the model makes for itself, and it must be in
// place before a run starts.
class AppRankDataMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ranktest::installRankFixture(server_);
    AppInfoDataLoader::setTimingSource(timing_);
  }

  static std::vector<std::string> names(const AppRankViewSectionPtr& section) {
    std::vector<std::string> result;
    for (const AppRankItemPtr& app : section->appRankItems()) result.push_back(app->info()["en"].text());
    return result;
  }

  platform::testing::HttpTestServer server_;
  std::shared_ptr<ranktest::ScanTiming> timing_ = std::make_shared<ranktest::ScanTiming>(0);
};

TEST_F(AppRankDataMgrTest, OneLiveInstanceWhileHeldAndAFreshOneAfter) {
  // A weak pointer watches the instance without keeping it alive; `a` and `b` are its only holders
  // and both go at the end of the block.
  std::weak_ptr<AppRankDataMgr> first;
  {
    std::shared_ptr<AppRankDataMgr> a = AppRankDataMgr::create();
    std::shared_ptr<AppRankDataMgr> b = AppRankDataMgr::create();
    EXPECT_EQ(a, b);
    first = a;
    EXPECT_TRUE(a->getSectionManager({})->isEmpty()) << "no run yet";
    EXPECT_FALSE(a->isLoading());
  }
  EXPECT_TRUE(first.expired()) << "the class keeps no reference of its own";
  // The new instance may land at the old address, so comparing the two pointers would prove
  // nothing.
  EXPECT_NE(AppRankDataMgr::create(), nullptr);
}

TEST_F(AppRankDataMgrTest, SectionsFollowTheSortTable) {
  std::shared_ptr<AppRankDataMgr> mgr = AppRankDataMgr::create();
  mgr->StartLoadData();
  // StartLoadData() returns while the run still works, so the lists are complete only after
  // settling.
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_FALSE(mgr->isLoading());
  std::shared_ptr<const AppRankViewSectionManager> sorted = mgr->getSectionManager({});
  ASSERT_EQ(sorted->getSectionCount(), 1u) << "no installed-only and no system apps here";
  EXPECT_EQ(sorted->getSectionAtIndex(0)->title(), platform::localizedString("usage_left_title_history"));
  // The order fits a falling "l": by the level tests below, Heavy has at least 5, mid 3 or 4,
  // Light 1 or 2, and Blank has no level and comes last.
  EXPECT_EQ(names(sorted->getSectionAtIndex(0)), (std::vector<std::string>{"Heavy", "mid", "Light", "Blank"}));
  // No new run is started: the same finished lists are read again, this time unsorted. A type
  // missing from the table would still be sorted.
  std::shared_ptr<const AppRankViewSectionManager> found = mgr->getSectionManager({{AppInfoDataLoader::kRunningApps, false}});
  EXPECT_EQ(names(found->getSectionAtIndex(0)), (std::vector<std::string>{"Blank", "Heavy", "Light", "mid"}))
      << "the order the run found them in";
}

// The rank's wrapper of the loader: types 1 and 2 pass through, any other type reads as the running
// apps, and the items come back as rank items with both parts.
TEST_F(AppRankDataMgrTest, TheRanksLoaderReadsUnknownTypesAsTheRunningApps) {
  AppRankDataLoaderEx loader;
  loader.setIsSynchronousRequestRuningInfo(true);
  loader.start();
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_FALSE(loader.isLoading());
  // Wraps the items in a section so that names() can read them.
  const auto section = [&loader](int type) {
    return AppRankViewSection::sectionWithAppRankItems(loader.getApps(type, true), "");
  };
  const std::vector<std::string> running{"Heavy", "mid", "Light", "Blank"};
  EXPECT_EQ(names(section(0)), running);
  EXPECT_EQ(names(section(3)), running) << "type 3 reads as the running apps";
  EXPECT_EQ(names(section(-1)), running);
  // Known types are not turned into the running apps: with nothing in these two lists the answer
  // is empty.
  EXPECT_TRUE(loader.getApps(AppInfoDataLoader::kNotRunningApps, true).empty());
  EXPECT_TRUE(loader.getApps(AppInfoDataLoader::kRunningSystemApps, true).empty());
  EXPECT_FALSE(loader.getApps(0, true).front()->runningInfo().isNil()) << "a running app keeps its process";
}

// Asked from a worker, each record step is done on the main thread and answers under "r"; the
// worker waits for it, so everything is answered once the worker's job is done.
TEST(AppRankDataLoaderExMainThread, RecordStepsAskedFromAWorkerAnswerUnderR) {
  // This loader is never started, so its lists hold only what the calls below add.
  AppRankDataLoaderEx loader;
  // "p" carries the record and "p3" the list it goes to: 2 is the installed apps that do not run,
  // while 9 below names no list.
  platform::Dictionary added{{"p", Value::dictionary({{"id", Value("7")}, {"n", Value("Notes")}})}, {"p3", Value(2)}};
  platform::Dictionary unknownType{{"p", Value::dictionary({{"id", Value("8")}})}, {"p3", Value(9)}};
  platform::Dictionary first{{"p", Value::dictionary({{"id", Value("7")}})}};
  // A copy, so that each call writes its "r" into a dictionary of its own.
  platform::Dictionary again = first;
  platform::Dictionary noId{{"p", Value::dictionary({{"n", Value("Nameless")}})}};
  platform::Dictionary mail{{"p", Value("Mail")}};
  platform::Dictionary mailAgain{{"p", Value("MAIL")}};
  platform::Dictionary noScheme{{"p", Value::dictionary({{"n", Value("Notes")}})}, {"p2", Value(false)}};
  // Starts as true, so the check below passes only if the job really ran, and ran off the main
  // thread.
  std::atomic<bool> onMain = true;
  // The job uses the local dictionaries by reference, so the test must not go on to read them, or
  // return, before it has settled.
  platform::DispatchQueue::global().async([&] {
    onMain = platform::RunLoop::isMainThread();
    loader.addAppOnMainThread(added);
    loader.addAppOnMainThread(unknownType);
    // Id "7" was already added above, yet this first question answers false: adding a record does
    // not mark its id as seen, asking does. The order of `first` and `again` therefore matters.
    loader.isDuplicateAppOnMainThread(first);
    loader.isDuplicateAppOnMainThread(again);
    loader.isDuplicateAppOnMainThread(noId);
    loader.isDuplicateAppByNameOnMainThread(mail);
    loader.isDuplicateAppByNameOnMainThread(mailAgain);
    loader.getAppInfoByLibOnMainThread(noScheme);
  });
  // Settling lets the main thread do the steps the worker waits for; blocking the main thread on
  // the worker would leave both waiting.
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_FALSE(onMain) << "the calls came from a worker";
  const std::vector<AppRankItemPtr> notRunning = loader.getApps(AppInfoDataLoader::kNotRunningApps, false);
  ASSERT_EQ(notRunning.size(), 1u) << "a type the loader has no list for adds nothing";
  EXPECT_TRUE(loader.getApps(AppInfoDataLoader::kRunningApps, false).empty());
  EXPECT_EQ(first["r"], Value(false)) << "a new id";
  EXPECT_EQ(again["r"], Value(true)) << "seen before";
  EXPECT_EQ(noId["r"], Value(false)) << "a record without an id is new every time";
  EXPECT_EQ(mail["r"], Value(false));
  EXPECT_EQ(mailAgain["r"], Value(true)) << "names in any case";
  // The key is checked before its value, since a nil answer under "r" is not the same as no
  // answer.
  ASSERT_TRUE(noScheme.contains("r"));
  EXPECT_TRUE(noScheme["r"].isNil()) << "no scheme opened and not running: no record";
}

TEST_F(AppRankDataMgrTest, RunningAppsAboveLevelMatchNamesInAnyCase) {
  std::shared_ptr<AppRankDataMgr> mgr = AppRankDataMgr::create();
  struct Case {
    int level;
    std::vector<std::string> names;
  };
  // Level 5 keeps Heavy alone, level 3 adds mid and level 0 adds Light. Blank stays out even at 0,
  // as a missing level counts as -1. The scan reads the list unsorted, so Light stands before mid.
  for (const Case& c : {Case{5, {"Heavy"}}, Case{3, {"Heavy", "mid"}}, Case{0, {"Heavy", "Light", "mid"}}}) {
    std::vector<std::string> found;
    for (const Value& record : mgr->getRunningAppsAboveLevel(c.level)) found.push_back(record["en"].text());
    EXPECT_EQ(found, c.names) << "level " << c.level << "; an empty \"l\" never passes";
  }
  // Both a nil record and a record without "l" give -1.
  EXPECT_EQ(AppRankDataMgr::getAppLevel(Value()), -1);
  EXPECT_EQ(AppRankDataMgr::getAppLevel(Value::dictionary({})), -1);
}

TEST_F(AppRankDataMgrTest, AScanWhoseRunNeverEndsReturnsAfterItsBound) {
  // Zgate comes last in the run's name order, after Blank, Heavy, Light and Mid.
  appstest::writeProcessTable({"Light", "Heavy", "Mid", "Blank", "Zgate"});
  // Holds the run at a probe, so isLoading() stays true and only the time bound can end the scan.
  appstest::ProbeGate gate;
  auto bounded = std::make_shared<ranktest::ScanTiming>(AppRankDataMgr::kFilterScanPause, gate.reachedTest());
  // Must be set before the scan, which fetches the timing source once, after starting its loader.
  AppInfoDataLoader::setTimingSource(bounded);
  platform::Array found = AppRankDataMgr::create()->getRunningAppsAboveLevel(1);
  EXPECT_GT(bounded->now(), AppRankDataMgr::kFilterScanLimit);
  // The scan pauses for 1 and then tests for more than 60. After 60 pauses the elapsed time is
  // exactly 60, which is not over the limit, so it takes the 61st to end the loop.
  EXPECT_EQ(bounded->pauses(), 61);
  // Heavy, Light and mid reach level 1; Blank has no level, and Zgate had not been found yet.
  ASSERT_EQ(found.size(), 3u) << "what the run found before it was held";
  EXPECT_EQ(found[0]["en"].text(), "Heavy");
  // The run the scan gave up on ends once its probe is answered.
  gate.release();
  ASSERT_TRUE(platform::testing::settle());
}

// Workers and the main thread call create() at the same time while the screen's reference comes
// and goes. Each scan uses a loader of its own, so the screen's restarts must not change what a
// scan finds.
TEST_F(AppRankDataMgrTest, ScansOnWorkersWhileTheScreenTakesAndDropsTheModel) {
  std::atomic<int> scans = 0;
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i) {
    workers.emplace_back([&] {
      for (int round = 0; round < 3; ++round) {
        // The pointer from create() lives until the whole condition is evaluated, so the instance
        // lasts through the scan even if the screen drops it meanwhile. Only Heavy reaches level
        // 5, hence one record.
        if (AppRankDataMgr::create()->getRunningAppsAboveLevel(5).size() == 1) ++scans;
      }
    });
  }
  std::shared_ptr<AppRankDataMgr> screen;
  for (int round = 0; round < 20; ++round) {
    // This may be an instance a worker holds at that moment or a fresh one; both must work.
    screen = AppRankDataMgr::create();
    screen->StartLoadData();
    screen->getSectionManager({});
    platform::RunLoop::main().runUntilIdle();
    // Even rounds drop the model. The last round is 19, an odd one, so `screen` is still set for
    // the check at the end.
    if (round % 2 == 0) screen.reset();
  }
  for (std::thread& worker : workers) worker.join();
  // 4 workers with 3 rounds each make 12 scans; the count is final only after the joins above.
  EXPECT_EQ(scans.load(), 12);
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_FALSE(screen->isLoading());
}

}  // namespace
