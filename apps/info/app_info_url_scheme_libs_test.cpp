// The URL-scheme library: its check, its grouping and its versioned update against the loopback
// server, hostile answers included.

#include <gtest/gtest.h>

#include <string>

#include "apps/apps_test_support.h"
#include "apps/info/app_info_manager_helper.h"
#include "apps/info/app_info_url_scheme_libs.h"
#include "common/foundation/feed_versions_test_support.h"
#include "platform/codec/zip_writer.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/settle.h"

namespace {

using platform::Value;
using platform::testing::Reply;

// Five entries that all pass the check, though two have no usable process name. Without the unique
// names the same library fails it, which gives the tests a refused library that differs in one
// part.
Value library(const std::string& version, bool withUniqueNames = true) {
  Value lib = Value::dictionary({{"version", Value(version)},
                                 {"list", Value::array({Value::dictionary({{"url", "weixin,wechat"}, {"proname", "WeChat"}}),
                                                        Value::dictionary({{"url", "wechatpay"}, {"proname", "WeChat.app"}}),
                                                        Value::dictionary({{"url", "mqq"}, {"proname", "QQ"}}),
                                                        Value::dictionary({}),
                                                        Value::dictionary({{"url", "itms"}, {"proname", ""}})})}});
  if (withUniqueNames) lib.set("unique_appnames", Value::array({"PPHelper.app"}));
  return lib;
}

// Returns the archive's bytes and not its path, so a later call may overwrite the fixture file
// without changing what an earlier one returned.
std::string zipOf(const std::vector<platform::codec::ZipEntry>& entries) {
  const std::string path = platform::testing::homePath() + "/fixture.zip";
  EXPECT_TRUE(platform::codec::writeZip(path, entries));
  return *platform::files::readText(path);
}


TEST(AppInfoUrlSchemeLibsTest, TheCheckRefusesALibraryWithOneBadPart) {
  struct Case {
    Value lib;
    bool valid;
  };
  Value numberUrl = library("1");
  // The bad entry joins a library that is otherwise valid, so the refusal can come from nothing
  // else.
  numberUrl.mutableDictionary()["list"].append(Value::dictionary({{"url", 5}}));
  Value stringInList = library("1");
  stringInList.mutableDictionary()["list"].append(Value("weixin"));
  Value noVersion = library("1");
  noVersion.remove("version");
  // Two empty arrays are enough to pass, and so is a library without a version. A missing
  // "unique_appnames" and a root that is no dictionary are refused.
  for (const Case& c : {Case{Value::dictionary({{"list", Value::array({})}, {"unique_appnames", Value::array({})}}), true},
                        Case{numberUrl, false}, Case{stringInList, false}, Case{noVersion, true},
                        Case{library("1", false), false}, Case{Value::array({}), false}}) {
    EXPECT_EQ(AppInfoUrlSchemeLibs::checkLoadLocalLibData(c.lib), c.valid) << c.lib.description();
  }
  EXPECT_TRUE(AppInfoUrlSchemeLibs::checkLoadLocalLibData(Value::dictionary(
      {{"list", Value::array({Value::dictionary({{"x", 1}})})}, {"unique_appnames", Value::array({"a"})}})))
      << "an entry with neither url nor proname is valid";
}

TEST(AppInfoUrlSchemeLibsTest, EntriesAreGroupedByAppKeyAndUniqueNamesAreKeys) {
  appstest::useLibrary(library("5"));
  std::map<std::string, platform::Array> grouped = AppInfoUrlSchemeLibs::loadProc_Url_Libs_Dict();
  // The two groups are "wechat", with two entries, and "qq"; the empty dictionary and the entry
  // with an empty name drop out.
  ASSERT_EQ(grouped.size(), 2u) << "entries without a process name are left out";
  EXPECT_EQ(grouped["wechat"].size(), 2u);
  EXPECT_EQ(grouped["wechat"][1]["url"].text(), "wechatpay");
  EXPECT_EQ(AppInfoUrlSchemeLibs::loadUniqeNoUrlAppNames(), (std::set<std::string>{"pphelper"}));
  // The ungrouped list still has all five entries, since the filter belongs to the grouping.
  EXPECT_EQ(AppInfoUrlSchemeLibs::loadProc_Url_Libs()->size(), 5u);
}

TEST(AppInfoUrlSchemeLibsTest, ADownloadedLibraryThatFailsTheCheckGivesWayToTheResources) {
  appstest::useLibrary(library("5"));
  const std::string downloaded = AppInfoUrlSchemeLibs::downloadedLibraryPath();
  // Version 9 is higher than the resources' 5, but this library lacks its unique names; the check
  // decides, not the version.
  ASSERT_TRUE(platform::writePropertyList(library("9", false), downloaded));
  EXPECT_EQ(AppInfoUrlSchemeLibs::_loadLocalLib()["version"].text(), "5");
  EXPECT_FALSE(platform::files::exists(downloaded));
}

TEST(AppInfoUrlSchemeLibsTest, TheShippedLibraryAndSystemAppsAreValid) {
  Value shipped = platform::readPropertyList(platform::testing::resourcesPath() + "/url__proname.plist");
  EXPECT_TRUE(AppInfoUrlSchemeLibs::checkLoadLocalLibData(shipped));
  // A floor and not an exact count, so entries can be added to the shipped list without touching
  // this test.
  EXPECT_GE(shipped["list"].count(), 200u);
  Value system = platform::readPropertyList(platform::testing::resourcesPath() + "/sysproc_filter_to_show.plist");
  ASSERT_TRUE(system.isDictionary());
  for (const auto& [name, entry] : system.dictionaryItems()) {
    EXPECT_TRUE(AppInfoCache::checkAppInfo(entry)) << name;
    for (const char* tip : {"tipCn", "tiptw", "tipen", "tipja"}) EXPECT_TRUE(entry[tip].isText()) << name << tip;
  }
}

class LibraryUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    appstest::useLibrary(library("5"));
    // The hosts are pointed at the test server so that a URL on that server passes the same-origin
    // test in update.
    nettest::pointHostsAt(server_.url(""));
  }

  // Sends the version check with the server's answers and waits until the check and any install
  // have ended.
  void runUpdate(Reply versionAnswer, Reply zip) {
    server_.route("/dataenergy/getplistver.json", versionAnswer);
    server_.route("/dataenergy/lib.zip", zip);
    AppInfoUrlSchemeLibs& libs = AppInfoUrlSchemeLibs::findCurrentInstance();
    // This one call sets off the whole chain of check, answer, download and install; the replies
    // must be routed before it.
    libs.update();
    // Settling comes before the flags are read, because they are lowered by callbacks.
    ASSERT_TRUE(platform::testing::settle());
    EXPECT_FALSE(libs.isCheckingVersion());
    EXPECT_FALSE(libs.isUpdating());
  }

  Reply answer(const std::string& version) {
    // The pieces join to one JSON object with both values as text, such as a version of "6" and
    // the zip's URL on this server.
    return Reply{200, {}, R"({"version":")" + version + R"(","url":")" + server_.url("/dataenergy/lib.zip") + "\"}"};
  }

  std::optional<std::string> storedVersion() {
    return platform::UserDefaults::standard().stringForKey(AppInfoUrlSchemeLibs::kLastVersionKey);
  }

  platform::testing::HttpTestServer server_;
};

TEST_F(LibraryUpdateTest, ANewerVersionIsInstalledAndItsOwnVersionStored) {
  // Read before the update so that version 5 is already held. Without this line the first read
  // would come after the install and give 7.
  EXPECT_EQ(AppInfoUrlSchemeLibs::_loadLocalLib()["version"].text(), "5");
  // An answer carrying more than the two keys read is read whole.
  Reply padded = answer("6");
  // Position 1 is just behind the opening brace, so the padding becomes the first key and pushes
  // the two that matter 20000 characters back.
  padded.body.insert(1, R"("pad":")" + std::string(20000, 'x') + "\",");
  // The answer says 6 and the package says 7, which lets the stored version show which of them was
  // used.
  runUpdate(padded, Reply{200, {}, zipOf({{"url__proname.plist", appstest::plistText(library("7"))}})});
  EXPECT_EQ(server_.hits("/dataenergy/lib.zip"), 1);
  EXPECT_EQ(server_.lastRequest().path, "/dataenergy/lib.zip");
  // The first request is the version check, which has to carry the app's version in its query.
  EXPECT_NE(server_.requests()[0].query.find("ver="), std::string::npos);
  EXPECT_EQ(storedVersion(), "7") << "the installed library's version, not the answer's";
  EXPECT_EQ(platform::readPropertyList(AppInfoUrlSchemeLibs::downloadedLibraryPath())["version"].text(), "7");
  EXPECT_EQ(AppInfoUrlSchemeLibs::_loadLocalLib()["version"].text(), "5") << "the held library serves until the next launch";

  // The stored 7 is now the one to pass. The package offers 8, but the answer's equal 7 is judged
  // first and the zip is never fetched.
  runUpdate(answer("7"), Reply{200, {}, zipOf({{"url__proname.plist", appstest::plistText(library("8"))}})});
  EXPECT_EQ(server_.hits("/dataenergy/lib.zip"), 1) << "an equal version downloads nothing";
}

TEST_F(LibraryUpdateTest, AnswersThatNameNoUsableNewerLibraryDownloadNothing) {
  const std::string zip = zipOf({{"url__proname.plist", appstest::plistText(library("9"))}});
  const std::string url = server_.url("/dataenergy/lib.zip");
  // Each reply fails at a different point: a version that is a number, a root that is an array,
  // text that is no JSON, a missing page, a good body under status 503, a version equal to the
  // resources' 5, and a URL on another host.
  for (const Reply& bad : {Reply{200, {}, R"({"version":6,"url":")" + url + "\"}"}, Reply{200, {}, "[1,2]"},
                           Reply{200, {}, "not json"}, Reply{404, {}, ""}, Reply{503, {}, answer("9").body},
                           Reply{200, {}, R"({"version":"5","url":")" + url + "\"}"},
                           Reply{200, {}, R"({"version":"9","url":"http://elsewhere.test/lib.zip"})"}}) {
    runUpdate(bad, Reply{200, {}, zip});
    // The server counts over the whole loop, so 0 here also covers the replies before this one.
    EXPECT_EQ(server_.hits("/dataenergy/lib.zip"), 0) << bad.body.substr(0, 60);
  }
  EXPECT_FALSE(storedVersion());
}

// Versions as texts: past 15 digits or no whole number, the server's downloads nothing and the
// library's own is refused with its library, so that neither keeps the next ordinary version out.
TEST_F(LibraryUpdateTest, AVersionPastFifteenDigitsOrNoWholeNumberIsRefusedAndTheNextIsTaken) {
  const std::string zip = zipOf({{"url__proname.plist", appstest::plistText(library("9"))}});
  for (std::string version : feed_versions_testing::kVersionsNoFeedTakes) {
    // The listed versions may carry their own quotes, and answer() adds a pair, so theirs are
    // taken off to keep the JSON well formed.
    std::erase(version, '"');
    runUpdate(answer(version), Reply{200, {}, zip});
    EXPECT_EQ(server_.hits("/dataenergy/lib.zip"), 0) << version;
  }
  // Here the answer's 6 is acceptable and the download goes ahead; it is the version inside the
  // package that is too long.
  runUpdate(answer("6"), Reply{200, {}, zipOf({{"url__proname.plist",
                                                 appstest::plistText(library("99999999999999999999999"))}})});
  // This is the first download of the test, as none of the versions in the loop led to one.
  EXPECT_EQ(server_.hits("/dataenergy/lib.zip"), 1);
  EXPECT_FALSE(storedVersion());
  // There was no earlier download to put back, so the path is empty and the local version is still
  // the resources' 5.
  EXPECT_FALSE(platform::files::exists(AppInfoUrlSchemeLibs::downloadedLibraryPath())) << "refused, nothing installed";
  // The same answer is taken a second time because the refused install stored no version; 6 still
  // passes 5.
  runUpdate(answer("6"), Reply{200, {}, zipOf({{"url__proname.plist", appstest::plistText(library("6"))}})});
  EXPECT_EQ(storedVersion(), "6") << "the next ordinary version is taken";
}

TEST_F(LibraryUpdateTest, ARefusedDownloadPutsTheEarlierLibraryBack) {
  const std::string installed = AppInfoUrlSchemeLibs::downloadedLibraryPath();
  // An earlier download has to be in place, or there would be nothing to back up and restore.
  ASSERT_TRUE(platform::writePropertyList(library("5"), installed));
  // Comparing the raw text shows that the very same file came back, not just a library with an
  // equal version.
  const std::string before = *platform::files::readText(installed);
  const std::string good = zipOf({{"url__proname.plist", appstest::plistText(library("9"))}});
  // A valid library first, among more files than a library package brings.
  std::vector<platform::codec::ZipEntry> crowded{{"url__proname.plist", appstest::plistText(library("9"))}};
  // The loop ends at one entry more than maximumEntries. The valid list comes first, so the number
  // of entries is what refuses the package.
  while (crowded.size() <= AppInfoManagerHelper::kPackageUnzipLimits.maximumEntries) {
    crowded.push_back({"notes" + std::to_string(crowded.size()) + ".txt", "x"});
  }
  // In turn: a library that fails the check, too many entries, a zip cut in half, an entry that
  // climbs out of its directory, a package without a list, and a download that fails before any
  // install.
  for (const Reply& bad : {Reply{200, {}, zipOf({{"url__proname.plist", appstest::plistText(library("9", false))}})},
                           Reply{200, {}, zipOf(crowded)},
                           Reply{200, {}, good.substr(0, good.size() / 2)},
                           Reply{200, {}, zipOf({{"../url__proname.plist", appstest::plistText(library("9"))}})},
                           Reply{200, {}, zipOf({{"readme.txt", "no list"}})}, Reply{404, {}, ""}}) {
    // No refusal stores a version, so the answer's 9 still passes 5 in each round and the next
    // package is fetched too.
    runUpdate(answer("9"), bad);
    EXPECT_EQ(platform::files::readText(installed), before);
    EXPECT_FALSE(storedVersion());
  }
  // This is where the climbing entry would land if it were unpacked straight into the download
  // directory.
  EXPECT_FALSE(platform::files::exists(AppInfoManagerHelper::GetDownloadDir() + "/../url__proname.plist"));
}

}  // namespace
