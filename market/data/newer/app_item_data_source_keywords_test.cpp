/*
 * Runs the refresh of two downloaded lists, the keyword list and the zipped suggestion list,
 * against a local HTTP server, and reads back what was installed. A refresh starts work that goes
 * on after the call returns, so the tests settle before they look at the files, the stored times
 * or the server's hit counts. The test clock stands in for waiting, which lets a test step over
 * the eight-hour interval. The readers are tested apart from the network, with list files written
 * straight into the documents folder.
 */
#include <gtest/gtest.h>

#include <limits>

#include "market/data/newer/app_item_data_source.h"
#include "net/net_test_support.h"
#include "platform/codec/zip_writer.h"
#include "platform/device/reachability.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using platform::testing::Reply;

// "pyk" is the same text whatever the word is; the tests use only its presence or absence, which
// decides whether the downloaded list is accepted.
Value keyword(const char* word, bool withPinyin) {
  Value entry(Dictionary{{"k", word}, {"list", Value::array({Value(Dictionary{{"id", "1"}, {"n", word}})})}});
  if (withPinyin) entry.set("pyk", "tianqi");
  return entry;
}

std::string plistText(const Value& list) {
  return platform::serializePropertyList(list, platform::PropertyListFormat::XML).value_or("");
}

class KeywordFilesTest : public ::testing::Test {
 protected:
  // These are the conditions under which a refresh may go out. A test that expects no request
  // changes one of them, so a failure points at that condition.
  void SetUp() override {
    platform::Languages::setPreferred({"zh-Hans"});
    nettest::pointHostsAt(server.url(""));
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
  }

  std::string documents(const char* name) { return platform::Sandbox::current().documentsPath() + "/" + name; }

  // Lets every download out end and its file be handled; whether that brought the outcome.
  static bool settledWith(const std::function<bool()>& outcome) { return platform::testing::settle() && outcome(); }

  // The archive is written outside the temporary folder, which one test expects to find empty.
  // Each call reuses the same path, so the returned text, not the file, has to be kept.
  std::string zipOf(const std::vector<platform::codec::ZipEntry>& entries) {
    const std::string path = platform::testing::homePath() + "/fixture.zip";
    EXPECT_TRUE(platform::codec::writeZip(path, entries));
    return platform::files::readText(path).value_or("");
  }

  platform::testing::HttpTestServer server;
  AppItemDataSource& source = AppItemDataSource::sharedSingleton();
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
};

TEST_F(KeywordFilesTest, KeywordListIsInstalledOnlyWhenEveryEntryIsWhole) {
  server.route("/data/keywords.plist",
               Reply{.body = plistText(Value::array({keyword("天气", true), keyword("日历", true)}))});
  source.synAppCompetePlist();
  ASSERT_TRUE(settledWith([&] { return platform::files::exists(documents("keywords.plist")); }));
  const std::int64_t installed = AppItemDataSource::getDownloadTimeForKey("lastDownloadCompetePlistTime");
  EXPECT_GT(installed, 0);
  EXPECT_EQ(AppItemDataSource::getAppCompetFile().count(), 2u);

  // Within eight hours nothing is asked for; after them a list missing a "pyk" is thrown away.
  platform::testing::clock().advance(28799);
  // Eight hours are 28800 seconds. At 28799 the call must stay silent, and one more second makes
  // the list due, so the limit itself already counts as elapsed.
  source.synAppCompetePlist();
  EXPECT_EQ(server.hits("/data/keywords.plist"), 1);
  platform::testing::clock().advance(1);
  server.route("/data/keywords.plist",
               Reply{.body = plistText(Value::array({keyword("天气", true), keyword("日历", false)}))});
  source.synAppCompetePlist();
  ASSERT_TRUE(settledWith([&] { return server.hits("/data/keywords.plist") == 2; }));
  ASSERT_TRUE(settledWith([&] { return !platform::files::exists(documents("keywords.plist.tmp")); }));
  // A refused keyword list leaves both the stored time and the two installed entries as they were.
  // The suggestion archive differs here: its refusal does move its time.
  EXPECT_EQ(AppItemDataSource::getDownloadTimeForKey("lastDownloadCompetePlistTime"), installed);
  EXPECT_EQ(AppItemDataSource::getAppCompetFile().count(), 2u);
}

// A download time another version or a wrong clock stored is no download: the list is asked for as
// on a fresh home.
TEST_F(KeywordFilesTest, AnImplausibleDownloadTimeAsksForTheListAsOnAFreshHome) {
  server.route("/data/keywords.plist", Reply{.body = plistText(Value::array({keyword("天气", true)}))});
  // The two extremes of the integer range would overflow careless arithmetic on the interval. The
  // last value lies one second more than a day (86400 + 1) ahead of the clock. Each of them has to
  // read as 0.
  const Value stored[] = {Value(std::numeric_limits<std::int64_t>::min()),
                          Value(std::numeric_limits<std::int64_t>::max()), Value(std::int64_t{4102444800}),
                          Value(-28800), Value(platform::nowSince1970() + 86401)};
  int asked = 0;
  for (const Value& time : stored) {
    SCOPED_TRACE(time.description());
    // Replaces the time recorded by the round before, whose eight-hour wait would otherwise hold
    // this round's request back.
    defaults.setObject(time, "lastDownloadCompetePlistTime");
    EXPECT_EQ(AppItemDataSource::getDownloadTimeForKey("lastDownloadCompetePlistTime"), 0);
    source.synAppCompetePlist();
    // The increment inside the condition is sound because settledWith calls its outcome at most
    // once: the first round expects 1 hit, the fifth expects 5.
    ASSERT_TRUE(settledWith([&] { return server.hits("/data/keywords.plist") == ++asked; }));
  }
}

TEST_F(KeywordFilesTest, RefreshesWaitForSimplifiedChineseOffTheMobileNetwork) {
  for (const char* language : {"zh-Hant", "en"}) {
    platform::Languages::setPreferred({language});
    source.synAppCompetePlist();
    source.synSearchNewTop3000File();
  }
  platform::Languages::setPreferred({"zh-Hans"});
  platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWWAN);
  source.synAppCompetePlist();
  source.synSearchNewTop3000File();
  // A time one hour ahead is still taken as a download time, unlike one more than a day ahead, so
  // the refresh on WiFi below has to hold back.
  defaults.setInteger(static_cast<std::int64_t>(platform::nowSince1970()) + 3600, "lastDownloadCompetePlistTime");
  platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
  source.synAppCompetePlist();
  // Then one that may go: it is the only request the server ever sees.
  defaults.removeObjectForKey("lastDownloadCompetePlistTime");
  source.synAppCompetePlist();
  ASSERT_TRUE(settledWith([&] { return !server.requests().empty(); }));
  // Seven calls came before the permitted one: four under the two languages, two on the mobile
  // network and one with the time ahead. Counting requests on any path shows a stray one from
  // either refresh.
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].path, "/data/keywords.plist");
}

TEST_F(KeywordFilesTest, SuggestionArchiveGivesOnlyItsListAndNothingOutside) {
  const Value apps = Value::array({Value(Dictionary{{"n", "天气大师"}, {"py", "tianqidashi"}})});
  server.route("/data/newtop3000.zip",
               Reply{.body = zipOf({{"../escaped.plist", plistText(apps)}, {"newtop3000.plist", plistText(apps)}})});
  source.synSearchNewTop3000File();
  // The hit count is part of the condition because a missing zip alone would also be true before
  // the download began.
  ASSERT_TRUE(settledWith([&] { return server.hits("/data/newtop3000.zip") == 1 && !platform::files::exists(documents("newtop3000.zip")); }));
  // The archive does hold a good list, but the entry with "../" in its name gets the whole archive
  // refused, not just that entry.
  EXPECT_FALSE(platform::files::exists(documents("newtop3000.plist")));
  EXPECT_FALSE(platform::files::exists(platform::Sandbox::current().documentsPath() + "/../escaped.plist"));
  EXPECT_FALSE(platform::files::exists(platform::Sandbox::current().tmpPath() + "/escaped.plist"));
  // A refused archive counts as the refresh all the same: the next one comes eight hours later.
  const std::int64_t refused = AppItemDataSource::getDownloadTimeForKey("lastDownloadTop3000Time");
  EXPECT_GT(refused, 0);

  // An extra entry with a plain name does not spoil the archive. The list is installed and the
  // extra is left out of the documents folder.
  server.route("/data/newtop3000.zip", Reply{.body = zipOf({{"newtop3000.plist", plistText(apps)}, {"other.txt", "x"}})});
  platform::testing::clock().advance(AppItemDataSource::kKeywordRefreshSeconds);
  source.synSearchNewTop3000File();
  ASSERT_TRUE(settledWith([&] { return platform::files::exists(documents("newtop3000.plist")); }));
  EXPECT_FALSE(platform::files::exists(documents("other.txt")));
  EXPECT_GT(AppItemDataSource::getDownloadTimeForKey("lastDownloadTop3000Time"), refused);
  EXPECT_EQ(AppItemDataSource::configTop3000Array(), apps);
}

// An archive that unpacks to more than a suggestion list is refused before its list is read: the
// list stored before stays, nothing is left unpacked, and it is not fetched again until the next
// refresh.
TEST_F(KeywordFilesTest, SuggestionArchivePastItsLimitsKeepsTheStoredList) {
  const Value stored = Value::array({Value(Dictionary{{"n", "天气大师"}, {"py", "tianqidashi"}})});
  ASSERT_TRUE(platform::writePropertyList(stored, documents("newtop3000.plist")));
  // Differs from the stored list, so that reading it by mistake would show in the comparison
  // below.
  const std::string list = plistText(Value::array({Value(Dictionary{{"n", "日历"}, {"py", "rili"}})}));
  std::vector<platform::codec::ZipEntry> manyEntries{{"newtop3000.plist", list}};
  // Makes nine entries with the list itself, which comes first and is well formed, so the number
  // of entries is what this archive is refused for.
  for (int i = 0; i < 8; ++i) manyEntries.push_back({"extra" + std::to_string(i), "x"});
  const std::vector<platform::codec::ZipEntry> archives[] = {
      // 9 MB of blank lines after the list pack to some 9 KB.
      {{"newtop3000.plist", list + std::string(9 << 20, '\n')}},
      manyEntries,
  };
  int fetched = 0;
  for (const auto& entries : archives) {
    SCOPED_TRACE(entries.size());
    server.route("/data/newtop3000.zip", Reply{.body = zipOf(entries)});
    platform::testing::clock().advance(AppItemDataSource::kKeywordRefreshSeconds);
    source.synSearchNewTop3000File();
    ASSERT_TRUE(settledWith([&] { return server.hits("/data/newtop3000.zip") == ++fetched && !platform::files::exists(documents("newtop3000.zip")); }));
    EXPECT_EQ(AppItemDataSource::configTop3000Array(), stored);
    EXPECT_EQ(AppItemDataSource::getDownloadTimeForKey("lastDownloadTop3000Time"),
              static_cast<std::int64_t>(platform::nowSince1970()));
    // The refusal must also clear up whatever was put into the temporary folder.
    EXPECT_EQ(platform::files::list(platform::Sandbox::current().tmpPath()), std::vector<std::string>{});
    source.synSearchNewTop3000File();
    // Settling first gives a wrongly sent request time to reach the server before the hits are
    // compared.
    ASSERT_TRUE(platform::testing::settle());
    EXPECT_EQ(server.hits("/data/newtop3000.zip"), fetched);
  }
}

TEST_F(KeywordFilesTest, ReadersFallBackToTheResourceLists) {
  const Value resourceCn = AppItemDataSource::configTop3000Array();
  EXPECT_GE(resourceCn.count(), 300u);
  EXPECT_TRUE(resourceCn[0]["py"].isText());
  const Value keywords = AppItemDataSource::getAppCompetFile();
  EXPECT_GE(keywords.count(), 30u);
  EXPECT_TRUE(AppItemDataSource::isLegalAboutAppCompeteData(keywords));

  // One good entry beside one without "n" and one that is no dictionary: the reader drops the
  // whole list and does not pick out the good entry. The next list shows that "n" alone is enough,
  // without "py".
  ASSERT_TRUE(platform::writePropertyList(Value::array({Value(Dictionary{{"n", "a"}}), Value(Dictionary{}), Value("x")}),
                                          documents("newtop3000.plist")));
  EXPECT_EQ(AppItemDataSource::configTop3000Array(), resourceCn);
  ASSERT_TRUE(platform::writePropertyList(Value::array({Value(Dictionary{{"n", "a"}})}), documents("newtop3000.plist")));
  EXPECT_EQ(AppItemDataSource::configTop3000Array().count(), 1u);
  // The stored one-entry list is still in place, yet it is used only under Simplified Chinese; the
  // other languages read a resource list.
  platform::Languages::setPreferred({"zh-Hant"});
  EXPECT_EQ(AppItemDataSource::configTop3000Array(), resourceCn);
  platform::Languages::setPreferred({"en"});
  EXPECT_EQ(AppItemDataSource::configTop3000Array()[0]["n"], Value("Weather Master"));
}

}  // namespace
