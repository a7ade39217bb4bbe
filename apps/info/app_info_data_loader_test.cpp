// The installed-app loader: its three passes over a fixture process table, duplicates, the cache
// file, the not-running pass's 30 s bound and the order of its lists.

#include <gtest/gtest.h>

#include "apps/apps_test_support.h"
#include "apps/info/app_info_data_loader.h"
#include "apps/info/app_info_manager.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/sandbox.h"
#include "platform/testing/settle.h"

namespace {

using platform::Value;
using platform::testing::Reply;

// Each entry plays one part against SetUp's process table and schemes: WeChat, QQ and Twin run and
// open, Notes opens but does not run, Gone does neither, and Gate runs but its scheme does not
// open. PPHelper has no entry with a URL and is known only through unique_appnames.
Value loaderLibrary() {
  auto entry = [](const char* url, const char* proname) {
    return Value::dictionary({{"url", url}, {"proname", proname}});
  };
  return Value::dictionary({{"version", "1"},
                            {"unique_appnames", Value::array({"PPHelper"})},
                            {"list", Value::array({entry("weixin", "WeChat"), entry("mqq", "QQ"), entry("twin", "Twin"),
                                                   entry("notes", "Notes"), entry("gone", "Gone"), entry("gate", "Gate")})}});
}

class AppInfoDataLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    appstest::useLibrary(loaderLibrary());
    platform::Value system = Value::dictionary({{"SpringBoard", Value(appstest::record("900", "Home Screen"))}});
    // The key must equal the process name in the table below, since the system pass pairs the two
    // by name. The file name is the one loadProc_System_Filter_lib asks the resources for.
    ASSERT_TRUE(platform::writePropertyList(system, platform::Resources::root() + "/sysproc_filter_to_show.plist"));
    nettest::pointHostsAt(server_.url(""));
    appstest::writeProcessTable({"SpringBoard", "WeChat", "QQ", "Twin", "Other", "PPHelper", "Gate"});
    appstest::installSchemes({"weixin", "mqq", "twin", "notes"});
    server_.route(appstest::recordPath("WeChat", "weixin"), Reply{200, {}, appstest::json(appstest::record("1", "WeChat", "5", "4.0"))});
    server_.route(appstest::recordPath("QQ", "mqq"), Reply{200, {}, appstest::json(appstest::record("2", "QQ", "3", "2.5"))});
    // Twin's record carries WeChat's id "1" on purpose, so one of the two must fall out as a
    // duplicate.
    server_.route(appstest::recordPath("Twin", "twin"), Reply{200, {}, appstest::json(appstest::record("1", "Twin", "5", "4.0"))});
    // The scheme is empty because PPHelper is found by its unique name alone.
    server_.route(appstest::recordPath("PPHelper", ""), Reply{200, {}, appstest::json(appstest::record("4", "PPHelper", "3", "1.0"))});
    // An app that does not run is only ever read from the cache.
    Value notes(appstest::record("5", "Notes", "1", "0.5", "notes"));
    notes.set("time", Value(platform::nowSince1970()));
    ASSERT_TRUE(AppInfoCache::WriteSrvDataToCache({{AppInfoCache::getAppInfoLoadUrl(Value::dictionary({{"proname", "Notes"}}), "notes"), notes}}));
    AppInfoDataLoader::setTimingSource(timing_);
  }

  // A finished installed-app list, so that the not-running pass looks at it once.
  static void finishInstalledList() {
    // The status returns to 0 only when the probe's result is published, so a settled, idle
    // manager has its list and time stored. With a list that fresh, the loader's question starts
    // no second probe.
    AppInfoManager::findCurrentInstance().startLoadInstalledApps();
    ASSERT_TRUE(platform::testing::settle());
    ASSERT_FALSE(AppInfoManager::findCurrentInstance().isRuning());
  }

  // The flags are set before start, so the run sees them from its first pass. The checks are
  // EXPECT because ASSERT needs a function that returns void.
  std::shared_ptr<AppInfoDataLoader> run(bool autoCache, bool notRunningPass = true) {
    auto loader = AppInfoDataLoader::create();
    loader->autoCache = autoCache;
    loader->isSynchronousRequestRuningInfo = true;
    loader->isloadNotRunningApps = notRunningPass;
    loader->start();
    EXPECT_TRUE(platform::testing::settle());
    EXPECT_FALSE(loader->isLoading());
    return loader;
  }

  // A missing list and an empty one both give no names here, so a test that must tell them apart
  // looks at the optional itself.
  static std::vector<std::string> names(const std::optional<std::vector<AppInfoItem>>& items) {
    std::vector<std::string> result;
    for (const AppInfoItem& item : items.value_or(std::vector<AppInfoItem>())) result.push_back(item.info["en"].text());
    return result;
  }

  platform::testing::HttpTestServer server_;
  // Shared with the loader, so a test can read the time and the number of pauses after a run.
  std::shared_ptr<appstest::StepTiming> timing_ = std::make_shared<appstest::StepTiming>();
};

TEST_F(AppInfoDataLoaderTest, ARunSortsTheTableIntoThreeListsAndCachesThem) {
  finishInstalledList();
  auto loader = run(true);
  std::optional<std::vector<AppInfoItem>> system = loader->getApps(AppInfoDataLoader::kRunningSystemApps, false);
  ASSERT_EQ(names(system), std::vector<std::string>{"Home Screen"});
  EXPECT_EQ((*system)[0].info["sys"].text(), "1");
  EXPECT_EQ((*system)[0].runningInfo["ProcessName"].text(), "SpringBoard");

  std::vector<std::string> running = names(loader->getApps(AppInfoDataLoader::kRunningApps, true));
  ASSERT_EQ(running.size(), 3u) << "WeChat and Twin share one id; Other is unknown";
  // Whichever of the two is met first takes id "1"; the test does not depend on the order of the
  // processes.
  EXPECT_TRUE(running[0] == "WeChat" || running[0] == "Twin");
  EXPECT_EQ(std::vector<std::string>(running.begin() + 1, running.end()), (std::vector<std::string>{"QQ", "PPHelper"}))
      << "higher level first, then the higher figure";
  EXPECT_EQ(names(loader->getApps(AppInfoDataLoader::kNotRunningApps, false)), std::vector<std::string>{"Notes"});
  // Type 3 has no list, which gives nothing rather than an empty list.
  EXPECT_FALSE(loader->getApps(3, false));

  Value file = platform::readPropertyList(AppInfoDataLoader::cacheFilePath());
  EXPECT_EQ(file["runningAppsCache"].count(), 3u);
  EXPECT_EQ(file["systemAppsCache"].count(), 1u);
  ASSERT_EQ(file["notRunningAppsCache"].count(), 1u);
  EXPECT_TRUE(file["notRunningAppsCache"][0]["runningInfo"].isNil());
  // Equality with the present time holds only while the test clock stands still between the run
  // and this line.
  EXPECT_DOUBLE_EQ(file["cacheDate"].doubleValue(), platform::nowSince1970());
  // This new loader is never started, so its answer can come only from the file.
  EXPECT_EQ(names(AppInfoDataLoader::create()->getAppsWithCache(AppInfoDataLoader::kNotRunningApps, false)),
            std::vector<std::string>{"Notes"});

  // A later run writes over the file and leaves nothing else beside it.
  platform::RunLoop::main().advanceBy(60);
  // The clock has moved 60 s, so the date check below fails if the first file was left in place.
  // The installed-app list is still far from a day old and is not probed again.
  run(true);
  EXPECT_DOUBLE_EQ(platform::readPropertyList(AppInfoDataLoader::cacheFilePath())["cacheDate"].doubleValue(),
                   platform::nowSince1970());
  for (const std::string& name : platform::files::list(platform::Sandbox::current().documentsPath())) {
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
  }
}

TEST_F(AppInfoDataLoaderTest, NoCacheIsWrittenWithoutTheNotRunningPassOrAfterAStop) {
  run(true, false);
  EXPECT_FALSE(platform::files::exists(AppInfoDataLoader::cacheFilePath()));
  // Without a cache file the list is there but empty, so reading through the optional is valid.
  EXPECT_TRUE(AppInfoDataLoader::create()->getAppsWithCache(AppInfoDataLoader::kRunningApps, false)->empty());

  appstest::ProbeGate gate;
  auto loader = AppInfoDataLoader::create();
  loader->autoCache = true;
  loader->start();
  // Waiting for the held probe makes the stop land in the middle of the run. Releasing the gate
  // before the stop would let the run end normally and write its cache.
  ASSERT_TRUE(appstest::spinUntil([&] { return gate.reached(); }));
  loader->stop();
  gate.release();
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_FALSE(loader->isLoading());
  EXPECT_FALSE(platform::files::exists(AppInfoDataLoader::cacheFilePath()));
  EXPECT_FALSE(AppInfoManager::findCurrentInstance().isRuning()) << "a stopped run never reaches the installed apps";
}

TEST_F(AppInfoDataLoaderTest, TheNotRunningPassGivesUpAfter30SecondsOfAListStillBeingBuilt) {
  // The gate holds the installed-app probe at Notes. No finished list was prepared, so each look
  // by the loader finds the list still being built.
  appstest::ProbeGate gate("notes://");
  auto loader = AppInfoDataLoader::create();
  loader->start();
  // This waits for the loader alone, because the probe's thread is still held at the gate.
  ASSERT_TRUE(appstest::spinUntil([&] { return !loader->isLoading(); }));
  EXPECT_GE(timing_->now(), AppInfoDataLoader::kNotRunningPassLimit);
  // With a limit of 30 s and pauses of 1 s about 30 pauses are due; 32 leaves a little room at the
  // ends.
  EXPECT_LE(timing_->pauses(), 32) << "about one look a second";
  EXPECT_TRUE(loader->getApps(AppInfoDataLoader::kNotRunningApps, false)->empty());
  // The probe must be let go before settling, since its status returns to 0 only after it has gone
  // through the library and published.
  gate.release();
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_FALSE(AppInfoManager::findCurrentInstance().isRuning());
}

TEST(AppInfoDataLoaderSortTest, LevelFirstThenFigureHigherFirst) {
  std::vector<AppInfoItem> items;
  for (auto [level, figure, name] : {std::tuple{"3", "9.0", "a"}, {"5", "0.1", "b"}, {"3", "1.0", "c"}, {"3", "2.5", "d"}}) {
    items.push_back(AppInfoItem{Value::dictionary({{"l", level}, {"ph", figure}, {"en", name}}), {}});
  }
  AppInfoDataLoader::sortItems(items);
  std::string order;
  for (const AppInfoItem& item : items) order += item.info["en"].text();
  // Level 5 puts b first in spite of its figure 0.1; the three of level 3 follow by figure: a 9.0,
  // d 2.5, c 1.0.
  EXPECT_EQ(order, "badc");
}

}  // namespace
