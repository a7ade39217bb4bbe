// The skin downloads against a loopback configuration host: which entries are offered, the cache,
// the package's download with pausing, failure and resuming, the installation, hostile packages
// and the removal that offers a skin again.

#include <algorithm>
#include <filesystem>

#include "appearance/skins/skin_package_rules.h"
#include "appearance/skins/skins_test_support.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/property_list.h"
#include "platform/testing/relaunch.h"
#include "platform/testing/settle.h"

namespace {

using namespace skins_testing;
namespace fs = std::filesystem;

TEST(SkinPackageRules, SuffixPackageVersionSizeAndFolderNames) {
  EXPECT_EQ(skin_rules::zipSuffix(0, false), "_iphone");
  EXPECT_EQ(skin_rules::zipSuffix(0, true), "_iphone_retina");
  EXPECT_EQ(skin_rules::zipSuffix(1, true), "_ipad_retina");
  // A phone without the retina flag takes an _iphone_retina package that stands first.
  const platform::Value packages = platform::Value::array({"http://h/a_iphone_retina.zip", "http://h/a_iphone.zip"});
  EXPECT_EQ(skin_rules::choosePackageURL(packages, "_iphone"), "http://h/a_iphone_retina.zip");
  EXPECT_EQ(skin_rules::choosePackageURL(packages, "_ipad"), "");
  EXPECT_EQ(skin_rules::choosePackageURL(platform::Value::array({"file:///etc/a_iphone.zip"}), "_iphone"), "");
  EXPECT_EQ(skin_rules::choosePackageURL(platform::Value("http://h/a_iphone.zip"), "_iphone"), "");

  for (const platform::Value& offered : {platform::Value(1), platform::Value("1.0"), platform::Value(1.0)}) {
    EXPECT_TRUE(skin_rules::isOfferedDataVersion(offered, 1.0f)) << offered.stringValue();
  }
  EXPECT_FALSE(skin_rules::isOfferedDataVersion(platform::Value("2.0"), 1.0f));
  EXPECT_FALSE(skin_rules::isOfferedDataVersion(platform::Value(), 1.0f));

  EXPECT_EQ(skin_rules::packageSize(platform::Value("5242880")), 5242880);
  EXPECT_EQ(skin_rules::packageSize(platform::Value(2048)), 2048);
  // A size written as a text is read exactly, past the 53 bits a double holds.
  EXPECT_EQ(skin_rules::packageSize(platform::Value("9007199254740993")), 9007199254740993);
  EXPECT_EQ(skin_rules::packageSize(platform::Value("9223372036854775807")), 9223372036854775807);
  // A signed integer written with its sign.
  EXPECT_EQ(skin_rules::packageSize(platform::Value("+5")), 5);
  for (const platform::Value& refused : {platform::Value("-5"), platform::Value(-5), platform::Value("9223372036854775808"),
                                         platform::Value(9223372036854775808.0), platform::Value("12kb"), platform::Value(1.5),
                                         platform::Value(" 5"), platform::Value("+-5"), platform::Value("++5"),
                                         platform::Value("+"), platform::Value("5e3")}) {
    EXPECT_FALSE(skin_rules::packageSize(refused)) << refused.stringValue();
  }

  EXPECT_EQ(skin_rules::folderNameFor("blue_2013"), "blue_2013");
  for (const char* hostile : {"../../Library", "/etc", ".hidden", "a/b", ""}) {
    const std::string name = skin_rules::folderNameFor(hostile);
    EXPECT_EQ(name.size(), 32u) << hostile;
    EXPECT_EQ(name.find_first_of("/."), std::string::npos) << hostile;
  }
  EXPECT_EQ(skin_rules::packageFileName("http://h/zip/blue_iphone.zip?x=1"), "blue_iphone.zip");
}

TEST_F(SkinDownloadsTest, OnlyEntriesForThisBuildAndDeviceThatAreNotInstalledAreOfferedAndCached) {
  skin_testing::writeInstalledSkin("green", "green", "Green", {});
  ASSERT_TRUE(SkinManager::sharedManager().initialize());
  platform::Value newFormat = skinEntry(server, "future", "Future", "future");
  newFormat.set("sdv", "2.0");
  platform::Value noPackage = skinEntry(server, "pad", "Pad", "pad");
  noPackage.set("skz", platform::Value::array({server.url("/zip/pad_ipad.zip")}));
  platform::Value notAList = skinEntry(server, "odd", "Odd", "odd");
  notAList.set("skz", server.url("/zip/odd_iphone_retina.zip"));
  serveList({skinEntry(server, "blue", "Blue", "blue"), newFormat, noPackage, notAList,
             skinEntry(server, "green", "Green", "green"), skinEntry(server, "../../Library", "Escape", "escape"),
             platform::Value("not an entry")});
  fetch();
  std::vector<std::string> offered;
  for (const auto& skin : SkinManager::sharedManager().remoteSkins()) offered.push_back(skin->skinId());
  EXPECT_EQ(offered, (std::vector<std::string>{"blue", "../../Library"}));
  EXPECT_EQ(remote("blue")->skinState(), kSkinStateOffered);

  const fs::path cache = fs::path(documents()) / "remoteSkins";
  EXPECT_TRUE(platform::readPropertyList((cache / "blue" / "info.plist").string())["sname"].stringValue() == "Blue");
  std::vector<std::string> folders = platform::files::list(cache.string());
  std::sort(folders.begin(), folders.end());
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_EQ(folders[0].size(), 32u) << "the hostile id caches under its digest, inside remoteSkins";
  EXPECT_FALSE(fs::exists(fs::path(documents()).parent_path() / "Library" / "info.plist"));
  // The icon arrives on a worker and is cached beside the entry.
  EXPECT_TRUE(fs::exists(cache / "blue" / "skin_icon.png"));
  EXPECT_NE(remote("blue")->icon(), platform::Image::named("skin_icon_loading.png"));
}

TEST_F(SkinDownloadsTest, DamagedListsMergeNothingAndStillTellTheScreen) {
  struct Listener : SkinRemoteDelegate {
    int merges = 0;
    void skinManagerDidGetRemoteSkin(SkinManager&) override { ++merges; }
  } listener;
  SkinManager::sharedManager().setDelegate(&listener);
  for (const std::string& text : {std::string("{\"id\":\"blue\"}"), std::string("<html>"), std::string()}) {
    serveListText(text);
    fetch();
  }
  server.route("/tskin/skinlist_1.0.json", Reply{.status = 500, .body = "[]"});
  fetch();
  EXPECT_EQ(listener.merges, 4);
  EXPECT_TRUE(SkinManager::sharedManager().remoteSkins().empty());
  SkinManager::sharedManager().setDelegate(nullptr);
}

TEST_F(SkinDownloadsTest, ASecondFetchWhileOneRunsAsksNothing) {
  server.route("/tskin/skinlist_1.0.json", Reply{.body = "[]", .delaySeconds = 0.3});
  SkinDownloads::shared().getRemoteSkins();
  SkinDownloads::shared().getRemoteSkins();
  fetch();
  EXPECT_EQ(server.hits("/tskin/skinlist_1.0.json"), 1);
}

TEST_F(SkinDownloadsTest, ADownloadedPackageInstallsAsALocalSkinWithItsIndexAndIcon) {
  server.route("/zip/blue_iphone_retina.zip", Reply{.body = goodPackage()});
  serveList({skinEntry(server, "blue", "Blue", "blue")});
  fetch();
  auto skin = remote("blue");
  ASSERT_TRUE(skin);
  ASSERT_NE(skin->icon(), platform::Image::named("skin_icon_loading.png"));
  SkinDownloads::shared().downloadFor(skin)->startDownloadSkinZip();
  EXPECT_EQ(skin->skinState(), kSkinStateDownloading);
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_EQ(skin->skinState(), kSkinStateInstalled);

  SkinManager& registry = SkinManager::sharedManager();
  EXPECT_EQ(registry.localSkins().back(), skin);
  EXPECT_FALSE(remote("blue"));
  EXPECT_FLOAT_EQ(skin->downloadPercent(), 1.0f);
  const fs::path folder = fs::path(documents()) / "skins" / "blue";
  const platform::Value info = platform::readPropertyList((folder / "info.plist").string());
  const platform::Value index = info[SkinOnlineObject::kImageIndexKey];
  EXPECT_EQ(index["state_bg@2x.png"].stringValue(), "state/state_bg@2x.png");
  EXPECT_EQ(index.count(), 4u) << "skin.plist, two pictures and the icon; the packer's litter stays out";
  EXPECT_TRUE(fs::exists(folder / "skin_icon.png"));
  EXPECT_TRUE(platform::files::list(tmp()).empty()) << "neither the package nor its partial file is left";
  // The next start reads it back as installed, and it can be made current.
  ASSERT_TRUE(registry.initialize());
  ASSERT_EQ(registry.localSkins().size(), 2u);
  EXPECT_TRUE(registry.setSkin(registry.localSkins()[1]));
  EXPECT_EQ(registry.imageForName("tabbar_bg@2x.png")->size().width, 2);
}

TEST_F(SkinDownloadsTest, APausedDownloadIsFoundAfterARestartAndResumesFromItsPartialFile) {
  const std::string package = goodPackage();
  server.route("/zip/blue_iphone_retina.zip", Reply{.body = package, .honourRange = true});
  serveList({skinEntry(server, "blue", "Blue", "blue", static_cast<std::int64_t>(package.size()))});
  fetch();
  // What a download paused at 40 % leaves behind.
  const std::size_t partial = package.size() * 4 / 10;
  platform::files::writeFile(tmp() + "/blue_iphone_retina.zip.tmp", package.substr(0, partial));
  SkinDownloads::shared().pauseRunningDownloads();
  platform::testing::relaunchProcess();
  platform::ServerHosts::shared().set("config", server.url(""));
  ASSERT_TRUE(SkinManager::sharedManager().initialize());
  SkinDownloads::shared().adoptRemoteSkins();
  auto skin = remote("blue");
  ASSERT_TRUE(skin);
  auto download = SkinDownloads::shared().downloadFor(skin);
  EXPECT_EQ(skin->skinState(), kSkinStatePaused);
  EXPECT_EQ(download->hasDownloadedSize(), static_cast<std::int64_t>(partial));
  EXPECT_NEAR(skin->downloadPercent(), 0.4, 0.01);

  download->startDownloadSkinZip();
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_EQ(skin->skinState(), kSkinStateInstalled);
  std::string range;
  for (const auto& request : server.requests()) {
    if (request.method == "GET" && request.path == "/zip/blue_iphone_retina.zip") range = request.header("Range");
  }
  EXPECT_EQ(range, "bytes=" + std::to_string(partial) + "-");
}

TEST_F(SkinDownloadsTest, AFailedDownloadKeepsItsPartialFileAndTellsTheScreens) {
  const std::string package = goodPackage();
  server.route("/zip/blue_iphone_retina.zip", Reply{.body = package, .closeAfterBodyBytes = package.size() / 2});
  serveList({skinEntry(server, "blue", "Blue", "blue")});
  fetch();
  int failures = 0;
  platform::ScopedObservation failed = platform::NotificationCenter::defaultCenter().observe(
      std::string(SkinDownloads::kDownloadDidFailNotification), nullptr, [&](const platform::Notification&) { ++failures; });
  auto skin = remote("blue");
  auto download = SkinDownloads::shared().downloadFor(skin);
  download->startDownloadSkinZip();
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_EQ(skin->skinState(), kSkinStateFailed);
  EXPECT_EQ(failures, 1);
  download->pauseDownloadSkinZip();
  EXPECT_EQ(skin->skinState(), kSkinStatePaused);
  EXPECT_GT(download->hasDownloadedSize(), 0);
  EXPECT_TRUE(fs::exists(tmp() + "/blue_iphone_retina.zip.tmp"));
}

TEST_F(SkinDownloadsTest, HostilePackagesLeaveTheHomeAsItWasAndTheSkinOfferedAgain) {
  using platform::codec::ZipEntry;
  const std::string picture = skin_testing::pngBytes(4, 4);
  const std::string whole = goodPackage();
  const std::vector<std::pair<std::string, std::string>> packages = {
      {"climbs", zipBytes({{"a.png", picture}, {"../evil.png", picture}})},
      {"absolute", zipBytes({{"a.png", picture}, {"/tmp/evil.png", picture}})},
      {"link", zipBytes({{"a.png", picture}, ZipEntry{.name = "link.png", .contents = "/etc/passwd", .unixMode = 0120777}})},
      {"bomb", zipBytes({{"big.png", std::string(64 * 1024, '\0')}})},
      {"truncated", whole.substr(0, whole.size() - 30)},
      {"notazip", picture},
  };
  SkinDownloads::shared().setUnzipLimits({.maximumTotalSize = 32 * 1024, .maximumEntries = 100});
  int failures = 0;
  platform::ScopedObservation failed = platform::NotificationCenter::defaultCenter().observe(
      std::string(SkinDownloads::kDownloadDidFailNotification), nullptr, [&](const platform::Notification&) { ++failures; });
  std::vector<platform::Value> entries;
  for (const auto& [name, bytes] : packages) {
    server.route("/zip/" + name + "_iphone_retina.zip", Reply{.body = bytes});
    entries.push_back(skinEntry(server, name, name, name));
  }
  serveList(entries);
  fetch();
  for (const auto& [name, bytes] : packages) {
    auto skin = remote(name);
    ASSERT_TRUE(skin) << name;
    std::vector<std::int32_t> states;
    platform::ScopedObservation watched = skin->observe([&](std::string_view key) {
      if (key == "skinState") states.push_back(skin->skinState());
    });
    SkinDownloads::shared().downloadFor(skin)->startDownloadSkinZip();
    ASSERT_TRUE(platform::testing::settle()) << name;
    EXPECT_NE(std::find(states.begin(), states.end(), kSkinStateUnpacking), states.end()) << name << " was unpacked";
    ASSERT_EQ(skin->skinState(), kSkinStateOffered) << name;
    EXPECT_EQ(SkinDownloads::shared().downloadFor(skin)->hasDownloadedSize(), 0) << name;
  }
  EXPECT_EQ(failures, static_cast<int>(packages.size()));
  EXPECT_TRUE(platform::files::list(documents() + "/skins").empty());
  EXPECT_TRUE(platform::files::list(tmp()).empty());
  EXPECT_FALSE(fs::exists(fs::path(documents()).parent_path() / "evil.png"));
  EXPECT_EQ(SkinManager::sharedManager().localSkins().size(), 1u);
}

TEST_F(SkinDownloadsTest, AnIconThatIsNoPictureKeepsThePlaceholder) {
  server.route("/pics/blue_icon.png", Reply{.body = "<html>not a picture</html>"});
  serveList({skinEntry(server, "blue", "Blue", "blue")});
  fetch();
  EXPECT_EQ(remote("blue")->icon(), platform::Image::named("skin_icon_loading.png"));
  EXPECT_FALSE(fs::exists(fs::path(documents()) / "remoteSkins" / "blue" / "skin_icon.png"));
}

class RemovedSkin : public SkinDownloadsTest {
 protected:
  // An installed skin whose list entry an earlier run cached, icon included (cache folders stay).
  void SetUp() override {
    SkinDownloadsTest::SetUp();
    skin_testing::writeInstalledSkin("blue_iphone_retina", "blue", "Blue", {{"a.png", skin_testing::pngBytes(2, 2)}});
    skin_testing::writeFile(cachedIcon().string(), skin_testing::pngBytes(3, 3));
    ASSERT_TRUE(SkinManager::sharedManager().initialize());
    serveList({skinEntry(server, "blue", "Blue", "blue")});
    fetch();
    ASSERT_FALSE(remote("blue"));
  }
  static fs::path cachedIcon() { return fs::path(documents()) / "remoteSkins" / "blue" / "skin_icon.png"; }
  void remove() {
    SkinDownloads::shared().removeSkin(SkinManager::sharedManager().localSkins()[1]);
    ASSERT_TRUE(platform::testing::settle());
  }
};

TEST_F(RemovedSkin, IsOfferedAgainAndItsFirstCachedIconStays) {
  remove();
  ASSERT_TRUE(remote("blue"));
  EXPECT_EQ(remote("blue")->skinState(), kSkinStateOffered);
  EXPECT_NE(remote("blue")->icon(), platform::Image::named("skin_icon_loading.png")) << "the icon the list names came";
  EXPECT_EQ(platform::Image::fromFile(cachedIcon().string())->size().width, 3);
  EXPECT_FALSE(fs::exists(fs::path(documents()) / "skins" / "blue_iphone_retina"));
  EXPECT_EQ(SkinManager::sharedManager().localSkins().size(), 1u);
}

// Each entry offered is an icon download, a size probe and a cached folder that every launch reads
// back before its first screen: a list longer than the bound is refused whole, one at it is taken.
TEST_F(SkinDownloadsTest, AListOverTheBoundIsRefusedWholeAndOneAtItIsTaken) {
  const std::size_t most = SkinManager::kMostRemoteSkins;
  server.setFallback([icon = skin_testing::pngBytes(8, 8)](const platform::testing::ServedRequest&) {
    return Reply{.body = icon};
  });
  auto listOf = [this](std::size_t count) {
    std::vector<platform::Value> entries;
    for (std::size_t n = 0; n < count; ++n) entries.push_back(skinEntry(server, "s" + std::to_string(n), "S", "s"));
    return entries;
  };
  auto requestsBesideTheList = [this] {
    const std::vector<platform::testing::ServedRequest> all = server.requests();
    return std::count_if(all.begin(), all.end(), [](const auto& request) { return request.path.find("/tskin/") != 0; });
  };
  const fs::path cache = fs::path(documents()) / "remoteSkins";

  serveList(listOf(most + 1));
  {
    platform::LogCapture log;
    fetch();
    EXPECT_TRUE(log.contains("the skin list is refused: it holds 65 entries, more than 64")) << "one line says why";
  }
  EXPECT_TRUE(SkinManager::sharedManager().remoteSkins().empty());
  EXPECT_EQ(requestsBesideTheList(), 0) << "no icon, no size probe";
  EXPECT_TRUE(platform::files::list(cache.string()).empty());

  serveList(listOf(most));
  fetch();
  EXPECT_EQ(SkinManager::sharedManager().remoteSkins().size(), most);
  EXPECT_EQ(platform::files::list(cache.string()).size(), most);
  EXPECT_EQ(server.hits("/pics/s0_icon.png"), 1);
  EXPECT_EQ(requestsBesideTheList(), static_cast<std::ptrdiff_t>(2 * most)) << "an icon and a size probe each";
  EXPECT_TRUE(fs::exists(cache / ("s" + std::to_string(most - 1)) / "skin_icon.png"));
}

// A cache an earlier version wrote before the bound goes as the registry loads, before the first
// screen; one at the bound is read back whole.
TEST_F(SkinDownloadsTest, ACacheOfMoreEntriesThanTheBoundIsDroppedAsItLoads) {
  const std::size_t most = SkinManager::kMostRemoteSkins;
  const fs::path cache = fs::path(documents()) / "remoteSkins";
  auto cacheEntries = [&](std::size_t from, std::size_t to) {
    for (std::size_t n = from; n < to; ++n) {
      const fs::path folder = cache / ("s" + std::to_string(n));
      ASSERT_TRUE(platform::files::createDirectories(folder.string()));
      ASSERT_TRUE(platform::writePropertyList(skinEntry(server, "s" + std::to_string(n), "S", "s"),
                                              (folder / "info.plist").string()));
    }
  };
  cacheEntries(0, most);
  ASSERT_TRUE(SkinManager::sharedManager().initialize());
  EXPECT_EQ(SkinManager::sharedManager().remoteSkins().size(), most);

  cacheEntries(most, most + 1);
  {
    platform::LogCapture log;
    ASSERT_TRUE(SkinManager::sharedManager().initialize());
    EXPECT_TRUE(log.contains("the cached remote skin list is dropped: it holds 65 entries, more than 64"));
  }
  EXPECT_TRUE(SkinManager::sharedManager().remoteSkins().empty());
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_TRUE(platform::files::list(cache.string()).empty()) << "the folder is there again, empty";
  EXPECT_FALSE(platform::files::exists(tmp() + "/" + SkinManager::kDroppedRemoteSkinsFolder))
      << "and the old one deleted";
}

// The remote list keeps at most the bound, however many lists come: a list whose new entries would
// pass it takes the places of records it no longer names that are at rest (offered, nothing of their
// package downloaded), the oldest first, and is refused whole when those are too few. Before, each
// list of new ids added its records, their requests and their cache folders.
TEST_F(SkinDownloadsTest, NewEntriesPastTheBoundTakeThePlaceOfUnlistedOnesOrAreRefused) {
  const std::size_t most = SkinManager::kMostRemoteSkins;
  server.setFallback([icon = skin_testing::pngBytes(8, 8)](const platform::testing::ServedRequest&) {
    return Reply{.body = icon};
  });
  auto entry = [this](const std::string& id) { return skinEntry(server, id, id, id); };
  auto listOf = [&entry](const std::string& prefix, std::size_t count) {
    std::vector<platform::Value> entries;
    for (std::size_t n = 0; n < count; ++n) entries.push_back(entry(prefix + std::to_string(n)));
    return entries;
  };
  const fs::path cache = fs::path(documents()) / "remoteSkins";
  serveList(listOf("a", most));
  fetch();
  ASSERT_EQ(SkinManager::sharedManager().remoteSkins().size(), most);
  // Two downloads under way: one paused, one that has part of its package.
  remote("a0")->setSkinState(kSkinStatePaused);
  platform::files::writeFile(tmp() + "/a1_iphone_retina.zip.tmp", "part of a package");

  // a5 is named again; 61 new entries take the places of the 61 others at rest.
  std::vector<platform::Value> second = listOf("b", most - 3);
  second.push_back(entry("a5"));
  serveList(second);
  fetch();
  EXPECT_EQ(SkinManager::sharedManager().remoteSkins().size(), most);
  for (const char* kept : {"a0", "a1", "a5", "b0", "b60"}) EXPECT_TRUE(remote(kept)) << kept;
  for (const char* gone : {"a2", "a63"}) {
    EXPECT_FALSE(remote(gone)) << gone;
    EXPECT_FALSE(fs::exists(cache / gone)) << gone;
  }
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(platform::files::list(cache.string()).size(), most) << "the dropped folders are deleted";

  // 64 new entries, with only 62 records at rest to give way: refused whole.
  serveList(listOf("c", most));
  {
    platform::LogCapture log;
    fetch();
    EXPECT_TRUE(log.contains("the skin list is refused: its 64 new entries would take the remote list past 64 skins"));
  }
  EXPECT_EQ(SkinManager::sharedManager().remoteSkins().size(), most);
  EXPECT_TRUE(remote("b0"));
  EXPECT_FALSE(remote("c0"));
  EXPECT_EQ(server.hits("/pics/c0_icon.png"), 0);
  EXPECT_EQ(platform::files::list(cache.string()).size(), most);
}

// A skin restyles the application's pictures; a package holding more entries than any skin needs
// is refused, and one at the limit installs.
TEST_F(SkinDownloadsTest, APackageOfMoreEntriesThanASkinHoldsIsRefused) {
  const std::size_t most = SkinDownloads::kPackageLimits.maximumEntries;
  for (const std::size_t entries : {most + 1, most}) {
    SCOPED_TRACE(entries);
    std::vector<platform::codec::ZipEntry> files;
    for (std::size_t n = 0; n < entries; ++n) files.push_back({"p" + std::to_string(n) + ".png", "x"});
    const std::string id = "many" + std::to_string(entries);
    server.route("/zip/" + id + "_iphone_retina.zip", Reply{.body = zipBytes(files)});
    serveList({skinEntry(server, id, id, id)});
    fetch();
    auto skin = remote(id);
    ASSERT_TRUE(skin);
    SkinDownloads::shared().downloadFor(skin)->startDownloadSkinZip();
    ASSERT_TRUE(platform::testing::settle());
    EXPECT_EQ(skin->skinState(), entries > most ? kSkinStateOffered : kSkinStateInstalled);
    EXPECT_EQ(fs::exists(fs::path(documents()) / "skins" / id), entries <= most);
  }
}

TEST_F(RemovedSkin, WhoseIconNeverComesInstallsAgainWithoutTheLoadingPicture) {
  server.route("/pics/blue_icon.png", Reply{.status = 404, .body = "<html>gone</html>"});
  server.route("/zip/blue_iphone_retina.zip", Reply{.body = goodPackage()});
  remove();
  auto skin = remote("blue");
  ASSERT_TRUE(skin);
  ASSERT_EQ(skin->icon(), platform::Image::named("skin_icon_loading.png"));
  SkinDownloads::shared().downloadFor(skin)->startDownloadSkinZip();
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_EQ(skin->skinState(), kSkinStateInstalled);
  EXPECT_FALSE(fs::exists(fs::path(documents()) / "skins" / "blue" / "skin_icon.png"))
      << "the package brings no icon, and the placeholder is none of the skin's";
}

}  // namespace
