// The older rank layer that nothing in the application reaches: its unique-URL list, its record
// fetch with the 404 "empty" record, its cache reads, its installed-app list and its library update.

#include <gtest/gtest.h>

#include "apps/apps_test_support.h"
#include "apps/info/app_info_url_scheme_libs.h"
#include "apps/rank_legacy/app_manager.h"
#include "apps/rank_legacy/app_rank_app_info_manager.h"
#include "apps/rank_legacy/app_rank_cache_helper.h"
#include "apps/rank_legacy/app_rank_helper.h"
#include "apps/rank_legacy/app_rank_unique_url.h"
#include "common/foundation/feed_versions_test_support.h"
#include "net/request/http_quest_hepler.h"
#include "platform/codec/zip_writer.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/log.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/settle.h"

namespace {

using platform::Value;
using platform::testing::Reply;

// Builds a two-app library. With valid false it leaves out "unique_appnames", which is enough for
// the update to refuse the library.
Value rankLibrary(const std::string& version, bool valid = true) {
  Value lib = Value::dictionary({{"version", Value(version)},
                                 {"list", Value::array({Value::dictionary({{"url", "mqq"}, {"proname", "QQ"}}),
                                                        Value::dictionary({{"url", "absent"}, {"proname", "Absent"}})})}});
  if (valid) lib.set("unique_appnames", Value::array({"PPHelper"}));
  return lib;
}

// Every test starts with library version 5, with the hosts pointed at the local server and with
// only the scheme "mqq" installed. So version 6 or 9 counts as newer, and the "absent" entry of
// the library is never found on the device.
class RankLegacyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    appstest::useLibrary(rankLibrary("5"));
    nettest::pointHostsAt(server_.url(""));
    appstest::installSchemes({"mqq"});
  }
  platform::testing::HttpTestServer server_;
};

TEST_F(RankLegacyTest, AUniqueUrlExpiresAfterSevenDaysAndTheListRoundTrips) {
  // The entry's age equals the lifetime exactly, which is the last moment it is still valid; the
  // one-second step below crosses the limit.
  AppRankUniqueUrl seen("mqq", "QQ", platform::nowSince1970() - AppRankUniqueUrl::kLifetimeSeconds);
  EXPECT_FALSE(seen.hasExpired()) << "exactly seven days";
  platform::testing::clock().advance(1);
  EXPECT_TRUE(seen.hasExpired());

  AppRankUniqueUrlManager& list = AppRankUniqueUrlManager::instance();
  list.update(Value(appstest::record("1", "QQ", "3", "1.0", "mqq")));
  // This record has no "ou", so update() ignores it and it does not add to the count checked
  // below.
  list.update(Value(appstest::record("2", "NoScheme")));
  list.updateWithUrl("weixin", "WeChat");
  // No url is a request to delete nothing; the entries must survive it.
  list.deleteByUrl(std::nullopt);
  // Only the "ou" of the record matters for the deletion: it removes "weixin" and leaves "mqq" as
  // the single stored entry.
  list.deleteRecord(Value(appstest::record("3", "WeChat", "3", "1.0", "weixin")));
  ASSERT_TRUE(list.save());
  Value stored = platform::readPropertyList(AppInfoManagerHelper::getCachePath(AppRankUniqueUrlManager::kFileName));
  ASSERT_EQ(stored.count(), 1u);
  EXPECT_EQ(stored[0]["proname"].text(), "QQ");
  EXPECT_TRUE(stored[0]["time"].isDate());
}

TEST_F(RankLegacyTest, ANotFoundRecordIsKeptEmptyForTwoDaysLessAnHourAndOthersAreChecked) {
  const std::string path = appstest::recordPath("QQ", "mqq");
  const Value qq = Value::dictionary({{"url", "mqq"}, {"proname", "QQ"}});
  {
    // The inner block bounds the life of the last holder: the cache file is written when it is
    // released, so the check of the saved file has to stand after the block.
    auto records = AppRankAppInfoManager::create();
    EXPECT_EQ(records, AppRankAppInfoManager::create()) << "one live instance";
    EXPECT_TRUE(records->getAppInfoByLib(qq).isNil());
    EXPECT_EQ(server_.hits(path), 1) << "404";
    // 86400 + 82800 seconds are 47 hours. One second short of that the empty record still answers,
    // and the hit count stays at 1.
    platform::RunLoop::main().advanceBy(86400 + 82800 - 1);
    EXPECT_TRUE(records->getAppInfoByLib(qq).isNil());
    EXPECT_EQ(server_.hits(path), 1);
    platform::Dictionary noGroup = appstest::record("1", "QQ");
    noGroup.erase("gn");
    server_.route(path, Reply{200, {}, appstest::json(noGroup)});
    // The last second ends the empty record's term, so the next call asks the server again. That
    // is the second hit, and its answer is refused.
    platform::RunLoop::main().advanceBy(1);
    EXPECT_TRUE(records->getAppInfoByLib(qq).isNil()) << "a record without \"gn\" is refused";
    server_.route(path, Reply{200, {}, appstest::json(appstest::record("1", "QQ"))});
    // A refused record is not kept as an empty one: this call goes to the server at once, without
    // any wait, and makes the third hit.
    EXPECT_EQ(records->getAppInfoByLib(qq)["en"].text(), "QQ");
    EXPECT_TRUE(records->getAppInfoByLib(Value::dictionary({{"url", "absent"}, {"proname", "Absent"}})).isNil());
  }
  EXPECT_EQ(server_.hits(path), 3);
  // The saved dictionary is keyed by the last component of the record's path.
  EXPECT_TRUE(AppRankCacheHelper::LoadSrvDataFromCache()->contains(path.substr(path.rfind('/') + 1)))
      << "the last holder's end saves";
}

TEST_F(RankLegacyTest, EmptyCacheFilesReadAsNothing) {
  EXPECT_FALSE(AppRankCacheHelper::WriteSrvDataToCache({}));
  EXPECT_FALSE(AppRankCacheHelper::WriteToCache({}));
  // The writers refuse empty data, so the empty dictionary is written straight to the file to test
  // the reading side by itself.
  ASSERT_TRUE(platform::writePropertyList(Value(platform::Dictionary()), AppInfoCache::cacheFilePath()));
  EXPECT_FALSE(AppRankCacheHelper::LoadSrvDataFromCache());
  EXPECT_FALSE(AppRankCacheHelper::LoadFromCache());
  ASSERT_TRUE(AppRankCacheHelper::WriteToCache({Value("x")}));
  EXPECT_EQ(AppRankCacheHelper::LoadFromCache()->size(), 1u);
}

TEST_F(RankLegacyTest, TheInstalledListScansOnTheCallersThreadWhenAskedForTypeTwo) {
  EXPECT_FALSE(AppManager::instance().hasCache());
  // The result is checked without running the loop, so the scan has to be complete when the call
  // returns. Of the two library entries only "mqq" can be opened, hence one app.
  std::optional<platform::Array> installed = AppManager::instance().getInstalledApps(2);
  ASSERT_TRUE(installed);
  ASSERT_EQ(installed->size(), 1u);
  EXPECT_EQ((*installed)[0]["proname"].text(), "QQ");
  EXPECT_TRUE(AppManager::instance().hasCache());
  EXPECT_FALSE(AppManager::_isExpired(platform::readPropertyList(AppManager::_getCachePath())));
}

TEST_F(RankLegacyTest, TheOlderUpdateDownloadsNothingForAVersionPastFifteenDigitsOrNoWholeNumber) {
  const std::string zipPath = platform::testing::homePath() + "/rank.zip";
  // The served library is a valid one, so the zero hits below can only come from the version check
  // and not from a bad download.
  ASSERT_TRUE(platform::codec::writeZip(zipPath, {{"url__proname.plist", appstest::plistText(rankLibrary("9"))}}));
  server_.route("/dataenergy/lib.zip", Reply{200, {}, *platform::files::readText(zipPath)});
  // The version is put into the JSON without quotes, so each listed case decides for itself
  // whether it is a number, a text or something else.
  auto answerWith = [&](const std::string& version) {
    return Reply{200, {}, R"({"version":)" + version + R"(,"url":")" + server_.url("/dataenergy/lib.zip") + "\"}"};
  };
  for (const std::string& version : feed_versions_testing::kVersionsNoFeedTakes) {
    server_.route("/dataenergy/getplistver.json", answerWith(version));
    AppRankHelper::UpdateLocalLibFile();
    ASSERT_TRUE(platform::testing::settle());
    EXPECT_EQ(server_.hits("/dataenergy/lib.zip"), 0) << version;
  }
  // The feed announces 6 while the library inside the zip says 9. The stored version is 9, which
  // shows that it is taken from the installed library and not from the announcement.
  server_.route("/dataenergy/getplistver.json", answerWith("6"));
  AppRankHelper::UpdateLocalLibFile();
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(platform::UserDefaults::standard().stringForKey(AppInfoUrlSchemeLibs::kLastVersionKey), "9")
      << "the next ordinary version is taken";
}

TEST_F(RankLegacyTest, TheOlderUpdateInstallsLikeTheLiveOneAndKeepsARefusedLibraryOut) {
  const std::string zipPath = platform::testing::homePath() + "/rank.zip";
  // ASSERT_TRUE returns only from this lambda; a failed zip write marks the test as failed but
  // does not stop it.
  auto serveZip = [&](const Value& library) {
    ASSERT_TRUE(platform::codec::writeZip(zipPath, {{"url__proname.plist", appstest::plistText(library)}}));
    server_.route("/dataenergy/lib.zip", Reply{200, {}, *platform::files::readText(zipPath)});
  };
  server_.route("/dataenergy/getplistver.json",
                Reply{200, {}, R"({"version":"9","url":")" + server_.url("/dataenergy/lib.zip") + "\"}"});
  platform::LogCapture log;
  // Without "unique_appnames" the library arrives and is refused at the check, before anything is
  // put in place.
  serveZip(rankLibrary("9", false));
  AppRankHelper::UpdateLocalLibFile();
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_TRUE(log.contains("library was refused"));
  EXPECT_FALSE(platform::files::exists(AppInfoUrlSchemeLibs::downloadedLibraryPath())) << "refused, nothing installed";
  // The feed still announces version 9. The second update downloads again only because the refusal
  // did not record 9 as the last version.
  serveZip(rankLibrary("9"));
  AppRankHelper::UpdateLocalLibFile();
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(platform::UserDefaults::standard().stringForKey(AppInfoUrlSchemeLibs::kLastVersionKey), "9");
  EXPECT_EQ(platform::readPropertyList(AppInfoUrlSchemeLibs::downloadedLibraryPath())["version"].text(), "9");
}

}  // namespace
