// The blacklist: the version rule, the Wi-Fi-only check and download, hostile answers, the folder
// that serves, and the detector's choice of installed apps, languages and icons.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "apps/apps_test_support.h"
#include "apps/blacklist/blacklist_detector.h"
#include "apps/blacklist/remote_black_list_helper.h"
#include "common/foundation/feed_versions_test_support.h"
#include "platform/codec/zip_writer.h"
#include "platform/device/reachability.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/log.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/settle.h"

namespace {

using platform::Value;
using platform::testing::Reply;

// Takes the blacklist from a server's answer to the apps the detector shows. One fixture sends
// version answers and freshly written zips through the helper's check and download; the other
// writes a list straight into the download folder and sets its version by hand. Both judge the
// outcome by the stored version, the folder that serves and what BlacklistDetector::detect()
// returns. The folder and the stored version belong together: a version that is too low or a list
// that is too long makes the helper drop both and fall back to the shipped resources.
Value blacklistEntry(const std::string& scheme, const std::string& name, const std::string& icon,
                     const std::string& language = "default") {
  // Name and warning share one language key, because the detector keeps an entry only when a
  // single language has both texts.
  return Value::dictionary({{"scm", Value(scheme)},
                            {"icon", Value(icon)},
                            {"appname", Value::dictionary({{language, Value(name)}})},
                            {"dangerinfo", Value::dictionary({{language, Value(name + " data goes")}})}});
}

// The first bytes of a PNG that declares the sides: all a judge of its size reads.
std::string pngHeader(std::uint32_t width, std::uint32_t height) {
  std::string bytes = "\x89PNG\r\n\x1a\n";
  // Writes the highest byte first, as PNG does: 1024 becomes 00 00 04 00.
  auto bigEndian = [&bytes](std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((value >> shift) & 0xff));
  };
  // The length of the IHDR data: two sides of four bytes each and the five bytes that follow them.
  bigEndian(13);
  bytes += "IHDR";
  bigEndian(width);
  bigEndian(height);
  // The explicit length 5 keeps the zero bytes, at which a plain C string would end after two. The
  // four zeros fill the place of the chunk's checksum; the icon judge reads the sides without it.
  bytes += std::string("\x08\x06\x00\x00\x00", 5) + std::string(4, '\0');
  return bytes;
}

// As many entries, each naming a scheme of its own: "app0", "app1" and on.
Value listOfApps(std::size_t count, const std::string& name, const std::string& icon) {
  platform::Array entries;
  for (std::size_t i = 0; i < count; ++i) entries.push_back(blacklistEntry("app" + std::to_string(i) + "://", name, icon));
  return Value(std::move(entries));
}

// The schemes of listOfApps(count) installed, and the others given.
void installApps(std::size_t count, std::set<std::string> others = {}) {
  // The opener is given bare scheme names, while the list's entries spell them with "://".
  for (std::size_t i = 0; i < count; ++i) others.insert("app" + std::to_string(i));
  appstest::installSchemes(std::move(others));
}

std::string blacklistZip(const Value& list) {
  // Each call overwrites the same file and hands back its bytes, so a test can hold several
  // packages at once. The picture's bytes have no readable header, which the icon judge lets pass.
  const std::string path = platform::testing::homePath() + "/blacklist.zip";
  EXPECT_TRUE(platform::codec::writeZip(path, {{"remoteblacklist.bundle/blacklistlocal.plist", appstest::plistText(list)},
                                               {"remoteblacklist.bundle/remote.jpg", "jpeg bytes"}}));
  return *platform::files::readText(path);
}

// Reads 0 once the helper has dropped the version, which the tests take as nothing stored.
std::int64_t storedVersion() {
  return platform::UserDefaults::standard().integerForKey(RemoteBlackListHelper::kNewestVersionKey);
}

TEST(BlacklistVersionTest, ADownloadNeedsANewerVersionAboveTheFirstCountedOne) {
  struct Case {
    std::int64_t server, stored;
    bool download;
  };
  // The second case shows the lowest version that counts, 2013111204. Above it the server's
  // version must be strictly greater than the stored one, so 2013111210 against itself is no
  // download. 2013111203 against 5 is newer than the stored one and still refused, because it lies
  // below the first counted version.
  for (Case c : {Case{2013111203, 0, false}, Case{2013111204, 0, true}, Case{2013111210, 2013111210, false},
                 Case{2013111211, 2013111210, true}, Case{2013111203, 5, false}, Case{0, 0, false}}) {
    EXPECT_EQ(RemoteBlackListHelper::needsDownload(c.server, c.stored), c.download) << c.server << " " << c.stored;
  }
}

// Starts each test on Wi-Fi with "remote" as the only installed scheme, so a detected "Remote"
// shows that the downloaded list is the one being read.
class BlacklistUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nettest::startApp();
    nettest::pointHostsAt(server_.url(""));
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
    appstest::installSchemes({"remote"});
  }
  void TearDown() override { platform::Reachability::setOverride(std::nullopt); }

  // Sets both answers anew and runs one whole check, download included. Hit counts add up over the
  // calls of a test. A failed ASSERT leaves only this helper, and the calling test goes on.
  void runCheck(Reply version, Reply zip) {
    server_.route("/sweepora/checknewblack.php", std::move(version));
    server_.route("/sweepora/blacklist.bundle.zip", std::move(zip));
    helper().getRemoteBlackListVersion();
    ASSERT_TRUE(platform::testing::settle());
    // Holds for failed answers too: no outcome may leave the downloading flag up.
    EXPECT_FALSE(helper().isDownloadingBlackList());
  }
  static RemoteBlackListHelper& helper() { return RemoteBlackListHelper::sharedInstance(); }
  static std::vector<std::string> detectedNames() {
    std::vector<std::string> names;
    // A list that does not read counts as an empty one here, so use detect() itself where the
    // difference matters.
    for (const BlacklistedApp& app : BlacklistDetector::detect().value_or(std::vector<BlacklistedApp>())) {
      names.push_back(app.appName);
    }
    return names;
  }

  const Value remoteList = Value::array({blacklistEntry("remote://", "Remote", "remote")});
  platform::testing::HttpTestServer server_;
};

TEST_F(BlacklistUpdateTest, ANewerListIsUnpackedAndServesItsInstalledApps) {
  runCheck(Reply{200, {}, R"({"v":2013111205})"}, Reply{200, {}, blacklistZip(remoteList)});
  EXPECT_EQ(storedVersion(), 2013111205);
  EXPECT_EQ(helper().curruntNewestBlackListFolder(),
            platform::testing::homePath() + "/Documents/remoteBlackList/remoteblacklist.bundle");
  std::optional<std::vector<BlacklistedApp>> apps = BlacklistDetector::detect();
  ASSERT_TRUE(apps);
  ASSERT_EQ(apps->size(), 1u);
  EXPECT_EQ((*apps)[0].appDangerInfo, "Remote data goes");
  // The icon comes from the unpacked bundle and not from the placeholder, so the package's
  // pictures arrive along with its list.
  EXPECT_TRUE((*apps)[0].iconPath.ends_with("remoteblacklist.bundle/remote.jpg"));
  EXPECT_FALSE(platform::files::exists(platform::testing::homePath() + "/Documents/remoteBlackList/RemoteBlackListBundle.zip"));

  // The second package is an empty list under the version already stored. Were it fetched, the hit
  // count would be 2.
  runCheck(Reply{200, {}, R"({"v":2013111205})"}, Reply{200, {}, blacklistZip(Value::array({}))});
  EXPECT_EQ(server_.hits("/sweepora/blacklist.bundle.zip"), 1) << "the same version is not fetched again";
}

TEST_F(BlacklistUpdateTest, HostileAnswersLeaveTheEarlierListInUse) {
  runCheck(Reply{200, {}, R"({"v":2013111205})"}, Reply{200, {}, blacklistZip(remoteList)});
  const std::string good = blacklistZip(remoteList);
  std::string escaping;
  {
    const std::string path = platform::testing::homePath() + "/escape.zip";
    // Two steps up from Documents/remoteBlackList is the test's home folder, which is where the
    // check after the loop looks for the file.
    ASSERT_TRUE(platform::codec::writeZip(path, {{"../../escaped.plist", "x"}}));
    escaping = *platform::files::readText(path);
  }
  // The list whole, among more pictures than a list of the most apps brings.
  std::string crowded;
  {
    const std::string path = platform::testing::homePath() + "/crowded.zip";
    std::vector<platform::codec::ZipEntry> entries{
        {"remoteblacklist.bundle/blacklistlocal.plist", appstest::plistText(remoteList)}};
    // The loop ends with one entry more than the bound allows. The list itself comes first and is
    // valid, so only the number of entries can get this package refused.
    while (entries.size() <= RemoteBlackListHelper::kPackageMostEntries) {
      entries.push_back({"remoteblacklist.bundle/p" + std::to_string(entries.size()) + ".jpg", "jpeg"});
    }
    ASSERT_TRUE(platform::codec::writeZip(path, entries));
    crowded = *platform::files::readText(path);
  }
  struct Case {
    Reply version, zip;
  };
  // The first three cases spoil the version answer: an array, a text that is no number, and an
  // error status over a good body. The other four announce a newer version and spoil the package:
  // an error status, a zip cut in half, a path that leaves the folder, and too many entries.
  // 2013111299 is above the stored version, so a wrongly accepted answer would show in it.
  for (const Case& c : {Case{Reply{200, {}, "[2013111299]"}, Reply{200, {}, good}},
                        Case{Reply{200, {}, R"({"v":"soon"})"}, Reply{200, {}, good}},
                        Case{Reply{404, {}, R"({"v":2013111299})"}, Reply{200, {}, good}},
                        Case{Reply{200, {}, R"({"v":2013111299})"}, Reply{503, {}, good}},
                        Case{Reply{200, {}, R"({"v":2013111299})"}, Reply{200, {}, good.substr(0, good.size() / 2)}},
                        Case{Reply{200, {}, R"({"v":2013111299})"}, Reply{200, {}, escaping}},
                        Case{Reply{200, {}, R"({"v":2013111299})"}, Reply{200, {}, crowded}}}) {
    runCheck(c.version, c.zip);
    EXPECT_EQ(storedVersion(), 2013111205) << c.version.body;
    // The stored version alone is not enough: a failed unpacking must also leave the earlier
    // folder whole and readable.
    EXPECT_EQ(detectedNames(), std::vector<std::string>{"Remote"}) << c.version.body;
  }
  EXPECT_FALSE(platform::files::exists(platform::testing::homePath() + "/escaped.plist"));
  // Moves the main loop's clock to the delayed removal, so the test does not wait in real time.
  platform::RunLoop::main().advanceBy(RemoteBlackListHelper::kFailedZipRemovalDelay);
  EXPECT_FALSE(platform::files::exists(platform::testing::homePath() + "/Documents/remoteBlackList/RemoteBlackListBundle.zip"))
      << "a zip that did not unpack goes 3 s later";
}

TEST_F(BlacklistUpdateTest, AVersionPastFifteenDigitsOrNoWholeNumberLeavesTheStoredOneAndTheNextIsTaken) {
  runCheck(Reply{200, {}, R"({"v":2013111205})"}, Reply{200, {}, blacklistZip(remoteList)});
  for (const std::string& version : feed_versions_testing::kVersionsNoFeedTakes) {
    // The version goes into the JSON unquoted, so each string of the shared list stands as a raw
    // JSON value.
    runCheck(Reply{200, {}, R"({"v":)" + version + "}"}, Reply{200, {}, blacklistZip(remoteList)});
    EXPECT_EQ(storedVersion(), 2013111205) << version;
  }
  // The one hit is the first download; none of the refused versions led to a fetch.
  EXPECT_EQ(server_.hits("/sweepora/blacklist.bundle.zip"), 1);
  // A version sent as text is taken when it is a whole number, unlike "soon" in the test above.
  runCheck(Reply{200, {}, R"({"v":"2013111206"})"}, Reply{200, {}, blacklistZip(remoteList)});
  EXPECT_EQ(storedVersion(), 2013111206) << "the next ordinary version is taken";
}

TEST_F(BlacklistUpdateTest, NothingIsAskedOffWiFi) {
  for (platform::NetworkStatus status : {platform::NetworkStatus::ReachableViaWWAN, platform::NetworkStatus::NotReachable}) {
    platform::Reachability::setOverride(status);
    // Both answers would be accepted on Wi-Fi, so the network status is the only thing that can
    // hold the check back.
    runCheck(Reply{200, {}, R"({"v":2013111299})"}, Reply{200, {}, blacklistZip(remoteList)});
  }
  EXPECT_EQ(server_.hits("/sweepora/checknewblack.php"), 0);
}

TEST_F(BlacklistUpdateTest, AStoredVersionBelowTheFirstCountedOneGoesWithItsFolder) {
  runCheck(Reply{200, {}, R"({"v":2013111205})"}, Reply{200, {}, blacklistZip(remoteList)});
  platform::UserDefaults::standard().setInteger(2013111203, RemoteBlackListHelper::kNewestVersionKey);
  // Asking for the folder is what drops the old download, so the two checks below hold only after
  // this call. 2013111203 is one below the first counted version.
  EXPECT_EQ(helper().curruntNewestBlackListFolder(), RemoteBlackListHelper::resourcesFolder());
  EXPECT_FALSE(platform::files::exists(platform::testing::homePath() + "/Documents/remoteBlackList"));
  EXPECT_EQ(storedVersion(), 0);
}

// Each entry whose app is installed is an icon decoded and a button on the storage clean page, all
// made as it opens: a package whose list is longer than the bound is refused whole, one at it serves.
TEST_F(BlacklistUpdateTest, AListOverTheBoundIsRefusedWholeAndOneAtItServes) {
  const std::size_t most = RemoteBlackListHelper::kMostBlacklistEntries;
  runCheck(Reply{200, {}, R"({"v":2013111205})"}, Reply{200, {}, blacklistZip(remoteList)});
  auto listOf = [](std::size_t count) { return listOfApps(count, "Many", "remote"); };
  // "remote" stays installed beside app0 to app127, or the earlier list would show nothing after
  // the refusal and could not be told from a lost one.
  installApps(most, {"remote"});
  {
    platform::LogCapture log;
    // 128 + 1 entries, one past the bound. The version is newer and the zip is sound, so the
    // length of the list is the only ground for refusing it.
    runCheck(Reply{200, {}, R"({"v":2013111206})"}, Reply{200, {}, blacklistZip(listOf(most + 1))});
    EXPECT_TRUE(log.contains("blacklist package refused: its list holds 129 entries, more than 128"));
  }
  EXPECT_EQ(storedVersion(), 2013111205);
  EXPECT_EQ(detectedNames(), std::vector<std::string>{"Remote"}) << "the earlier list stays";

  runCheck(Reply{200, {}, R"({"v":2013111207})"}, Reply{200, {}, blacklistZip(listOf(most))});
  EXPECT_EQ(storedVersion(), 2013111207);
  // All 128 appear although they share a name and an icon, because apps are told apart by their
  // schemes.
  EXPECT_EQ(detectedNames(), std::vector<std::string>(most, "Many"));
}

// Puts a list where a download would have left it, with no server involved, so that the detector
// and the stored-list check are tested alone.
class BlacklistDetectorTest : public ::testing::Test {
 protected:
  // A downloaded list of the test's own.
  void useList(const Value& list) {
    nettest::startApp();
    const std::string folder = platform::testing::homePath() + "/Documents/remoteBlackList/remoteblacklist.bundle";
    platform::files::createDirectories(folder);
    ASSERT_TRUE(platform::writePropertyList(list, folder + "/blacklistlocal.plist"));
    // No readable picture header, so the icon judge leaves it alone and the entry keeps this path.
    platform::files::writeFile(folder + "/a.jpg", "jpeg");
    // An icon that is missing or refused falls back to this picture, so it has to be among the
    // resources.
    platform::files::copy(platform::testing::resourcesPath() + "/mbAppInfoPlaceholder@2x.png",
                          platform::Resources::root() + "/mbAppInfoPlaceholder@2x.png");
    // Must be at or above the first counted version; with a lower one the helper would delete the
    // folder just written and serve the shipped list.
    platform::UserDefaults::standard().setInteger(2013111205, RemoteBlackListHelper::kNewestVersionKey);
  }
};

TEST_F(BlacklistDetectorTest, OnlyInstalledAppsWithTextsInOneLanguageAndAnIconNameAreKept) {
  platform::Languages::setPreferred({"zh-Hans"});
  Value noIconName = blacklistEntry("a://", "NoIcon", "a");
  noIconName.remove("icon");
  // The name exists only in English and the warning only in Chinese, so no language has both texts
  // and the entry is left out.
  Value mixed = blacklistEntry("a://", "Mixed", "a", "en");
  mixed.mutableDictionary()["dangerinfo"] = Value::dictionary({{"zh-Hans", "x"}});
  // With zh-Hans preferred, the first entry matches directly and the second is kept through its
  // "default" texts. The last has English texts only, which are neither, so it is dropped although
  // its app is installed.
  useList(Value::array({blacklistEntry("a://", "Chinese", "a", "zh-Hans"), blacklistEntry("c://", "Default", "missing"),
                        blacklistEntry("b://", "NotInstalled", "a"), mixed, noIconName, Value("not an entry"),
                        blacklistEntry("d://", "English", "a", "en")}));
  appstest::installSchemes({"a", "c", "d"});
  std::optional<std::vector<BlacklistedApp>> apps = BlacklistDetector::detect();
  ASSERT_TRUE(apps);
  ASSERT_EQ(apps->size(), 2u);
  EXPECT_EQ((*apps)[0].appName, "Chinese");
  EXPECT_TRUE((*apps)[0].iconPath.ends_with("/a.jpg"));
  // No file is called "missing", yet the entry stays: an icon name is required, but a file for it
  // is not.
  EXPECT_EQ((*apps)[1].appName, "Default");
  EXPECT_TRUE((*apps)[1].iconPath.ends_with("mbAppInfoPlaceholder@2x.png")) << (*apps)[1].iconPath;
}

TEST_F(BlacklistDetectorTest, AListThatIsNoArrayAnswersNothingOnTheMainThread) {
  // A valid property list whose root is a dictionary, so it is the kind of root that makes
  // detect() return nothing.
  useList(Value::dictionary({{"scm", "a://"}}));
  struct Receiver final : BlacklistDetectorDelegate {
    bool called = false;
    // Starts out holding an empty array, so the empty optional checked at the end can only have
    // come from the callback.
    std::optional<std::vector<BlacklistedApp>> apps{std::vector<BlacklistedApp>()};
    void blacklistAppsDetected(const std::optional<std::vector<BlacklistedApp>>& detected) override {
      EXPECT_TRUE(platform::RunLoop::isMainThread());
      called = true;
      apps = detected;
    }
  };
  // The detector holds its delegate weakly, so the test must own the receiver until the answer has
  // arrived.
  auto receiver = std::make_shared<Receiver>();
  auto detector = BlacklistDetector::create();
  detector->setDelegate(receiver);
  detector->run();
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_TRUE(receiver->called);
  EXPECT_FALSE(receiver->apps);
}

// A list an earlier version unpacked before the bound: it goes with its folder and version as the
// detector asks for it, so that the shipped list serves and the next check downloads anew.
TEST_F(BlacklistDetectorTest, AStoredListOverTheBoundIsDroppedAsItLoads) {
  const std::size_t most = RemoteBlackListHelper::kMostBlacklistEntries;
  useList(listOfApps(most, "Many", "a"));
  installApps(most);
  // A stored list of exactly 128 entries still serves; the bound itself is allowed.
  EXPECT_EQ(BlacklistDetector::detect().value_or(std::vector<BlacklistedApp>()).size(), most);

  useList(listOfApps(most + 1, "Many", "a"));
  platform::LogCapture log;
  // The drop happens inside this call, so the log, the folder and the version are checked after
  // it.
  EXPECT_EQ(RemoteBlackListHelper::sharedInstance().curruntNewestBlackListFolder(),
            RemoteBlackListHelper::resourcesFolder());
  EXPECT_TRUE(log.contains("the stored blacklist is dropped: its list holds 129 entries, more than 128"));
  EXPECT_FALSE(platform::files::exists(platform::testing::homePath() + "/Documents/remoteBlackList"));
  EXPECT_EQ(storedVersion(), 0);
}

// A list at its bound whose entries all name one scheme shows one app; the icons are judged by the
// sides their files declare and by their files' bytes, the "@2x" file beside the named one included.
TEST_F(BlacklistDetectorTest, OneAppPerSchemeAndIconsOfMorePixelsOrBytesThanAnIconNeedsAreRefused) {
  const std::string folder = platform::testing::homePath() + "/Documents/remoteBlackList/remoteblacklist.bundle";
  // 128 copies of one entry, the longest list the helper accepts, so any reduction comes from the
  // detector and not from the bound.
  useList(Value(platform::Array(RemoteBlackListHelper::kMostBlacklistEntries, blacklistEntry("weixin://", "Chat", "a"))));
  // Written after useList(), which puts its own a.jpg in the same place.
  platform::files::writeFile(folder + "/a.jpg", pngHeader(4000, 4000));
  appstest::installSchemes({"weixin"});
  {
    platform::LogCapture log;
    const std::vector<BlacklistedApp> apps = BlacklistDetector::detect().value_or(std::vector<BlacklistedApp>());
    // The first entry claims the scheme and the other 127 are skipped. A refused icon does not
    // cost the app its row; it only gets the placeholder.
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_TRUE(apps[0].iconPath.ends_with("mbAppInfoPlaceholder@2x.png")) << apps[0].iconPath;
    EXPECT_TRUE(log.contains("an icon is refused, its 4000 x 4000 pixels pass the 1048576 an icon may have: a"));
  }
  // A picture of few pixels is bounded by its file too: a noisy one costs its decode whatever it shows.
  const auto padded = [](std::string header, std::size_t bytes) { return header.append(bytes - header.size(), '\0'); };
  // Repeats the detector's own limit, which is private to its source file, so the two have to
  // change together.
  constexpr std::size_t kMostBytes = 256 * 1024;
  {
    // The sides are exactly at the pixel bound and the file is one byte over the byte bound, so
    // the refusal can only come from the file's size.
    platform::files::writeFile(folder + "/a.jpg", padded(pngHeader(1024, 1024), kMostBytes + 1));
    platform::LogCapture log;
    const std::vector<BlacklistedApp> apps = BlacklistDetector::detect().value_or(std::vector<BlacklistedApp>());
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_TRUE(apps[0].iconPath.ends_with("mbAppInfoPlaceholder@2x.png")) << apps[0].iconPath;
    EXPECT_TRUE(log.contains("an icon is refused, its 262145 bytes pass the 262144 an icon file may have: a"));
  }

  struct Case {
    std::string one, twoX;
    bool kept;
  };
  // The judge compares the width with 1048576 divided by the height, in whole numbers. 1024 x 1024
  // gives 1024 and passes, while 1025 is one too wide. At a height of 1048577 the quotient is 0,
  // so even a width of 1 is refused. Where both files exist, an oversized "@2x" one refuses the
  // icon although the plain one is fine. A file of exactly 262144 bytes is kept.
  for (const Case& c : {Case{pngHeader(1024, 1024), "", true}, Case{pngHeader(1025, 1024), "", false},
                        Case{pngHeader(1, 1048577), "", false}, Case{pngHeader(120, 120), pngHeader(120, 120), true},
                        Case{pngHeader(120, 120), pngHeader(4000, 4000), false}, Case{"", pngHeader(2000, 2000), false},
                        Case{padded(pngHeader(120, 120), kMostBytes), "", true},
                        Case{pngHeader(120, 120), padded(pngHeader(120, 120), kMostBytes + 1), false}}) {
    // The detector compares schemes in lower case and only up to the colon, so all three entries
    // count as "weixin" and give one app.
    useList(Value::array({blacklistEntry("weixin://", "Chat", "b"), blacklistEntry("weixin://x", "Again", "b"),
                          blacklistEntry("WEIXIN://", "Again", "b")}));
    // An empty string in a case means no file, so files left by the case before must go first.
    platform::files::remove(folder + "/b.jpg");
    platform::files::remove(folder + "/b@2x.jpg");
    if (!c.one.empty()) platform::files::writeFile(folder + "/b.jpg", c.one);
    if (!c.twoX.empty()) platform::files::writeFile(folder + "/b@2x.jpg", c.twoX);
    const std::vector<BlacklistedApp> apps = BlacklistDetector::detect().value_or(std::vector<BlacklistedApp>());
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps[0].iconPath.ends_with("mbAppInfoPlaceholder@2x.png"), !c.kept) << apps[0].iconPath;
  }
}

}  // namespace
