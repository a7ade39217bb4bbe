// The places the program's stores keep, as every store of the linked program registers them: a
// light-update branch may neither install into one nor into a folder the launch would move back
// onto one, whether the store exists yet or not.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/launch/launched_app_test_support.h"
#include "apps/blacklist/remote_black_list_helper.h"
#include "apps/info/app_info_manager_helper.h"
#include "apps/info/app_info_url_scheme_libs.h"
#include "common/foundation/base64.h"
#include "net/package_install.h"
#include "net/update/light_update.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/sandbox.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "shell/tabs/cvn_tab_bar_controller.h"

namespace {

using platform::Value;

// A page's first answers and pictures are in within this.
constexpr double kPageSeconds = 3;

std::string base64Filter(std::string_view text) {
  return NSData_Base64Support::encodeToBase64(platform::Data(text.begin(), text.end())).value_or("");
}

TEST(KeptPlaces, NoStoreOfTheProgramTakesALightUpdatePackage) {
  const platform::Sandbox& sandbox = platform::Sandbox::current();
  const std::string documents = sandbox.documentsPath();
  const std::string caches = sandbox.cachesPath();
  // The night screen's folder stays empty until its settings are first written.
  ASSERT_TRUE(platform::files::createDirectories(documents + "/screensaver"));
  const std::string kept = "it is, lies in or holds a place the program keeps, ";
  const std::string settlesOnto = "the launch would move it back onto a place the program keeps, ";
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {"$(documents)/history.dat", kept + documents + "/history.dat"},
      {"$(documents)/history.dat-journal_1_2_3", settlesOnto + documents + "/history.dat-journal"},
      {"$(documents)/setting.plist_1797335418_4242_26", settlesOnto + documents + "/setting.plist"},
      {"$(documents)/timesetting.plist_1_2_3", settlesOnto + documents + "/timesetting.plist"},
      {"$(caches)/wallpaperCaches_1_2_3", settlesOnto + caches + "/wallpaperCaches"},
      {"$(documents)/.medals", kept + documents + "/.medals"},
      {"$(documents)/skins", kept + documents + "/skins"},
      {"$(documents)/charge_plan.dat", kept + documents + "/charge_plan.dat"},
      {"$(library)/keychain.plist", kept + sandbox.libraryPath() + "/keychain.plist"},
      {"$(library)/Cookies", kept + sandbox.libraryPath() + "/Cookies"},
      {"$(documents)/localcache", kept + documents + "/localcache"},
      {"$(documents)/screensaver", kept + documents + "/screensaver"},
      // Absent in a fresh home, each once took a package, and the next launches could not keep
      // the install id, save the switches or read the launch pictures' configuration.
      {"$(library)/install-id", kept + sandbox.libraryPath() + "/install-id"},
      {"$(documents)/realtime_remote_cfg.cfg", kept + documents + "/realtime_remote_cfg.cfg"},
      {"$(documents)/.LaunchingCfg", kept + documents + "/.LaunchingCfg"},
      // Another installer's package folder.
      {"$(documents)/remoteBlackList", kept + documents + "/remoteBlackList"},
      {"$(documents)/urllib/pkg", kept + documents + "/urllib"},
  };
  platform::testing::HttpTestServer server;
  platform::Array branches;
  for (const Case& c : cases) {
    branches.push_back(Value::dictionary(
        {{"path", c.path}, {"url", server.url("/pkg.zip")}, {"filter", base64Filter("TRUEPREDICATE")}}));
  }
  const Value manifest =
      Value::dictionary({{"protocolversion", 2}, {"version", "1.0.0.1"}, {"branchs", Value(branches)}});
  server.route("/m.plist", {.body = *platform::serializePropertyList(manifest, platform::PropertyListFormat::XML)});
  LightUpdate& update = LightUpdate::sharedInstance();
  update.addVariableKey("$(library)", sandbox.libraryPath());
  update.addVariableKey("$(caches)", caches);
  update.addUrl(server.url("/m.plist"), "main", 1800);
  const platform::LogCapture log;
  update.doCheckUpdate();

  const std::vector<std::string> lines = log.lines();
  for (const Case& c : cases) {
    const std::string said = "net: light update refused the folder \"" + c.path + "\": " + c.reason;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), said), 1) << said << "\n" << ::testing::PrintToString(lines);
  }
  EXPECT_EQ(server.hits("/pkg.zip"), 0);
  EXPECT_TRUE(platform::files::list(documents + "/screensaver").empty());
  for (const char* absent : {"/charge_plan.dat", "/localcache", "/history.dat-journal_1_2_3", "/realtime_remote_cfg.cfg",
                             "/.LaunchingCfg", "/remoteBlackList", "/urllib"}) {
    EXPECT_FALSE(platform::files::exists(documents + absent)) << absent;
  }
}

// Each store registers itself from the file of its path function; one the program's link left out
// would be open to packages without a sign.
TEST(KeptPlaces, EveryStoreOfTheLinkedProgramIsRegistered) {
  const platform::Sandbox& sandbox = platform::Sandbox::current();
  std::vector<std::string> expected;
  for (const char* name : {"history.dat", "history.dat-journal", "history.dat-wal", "history.dat-shm",
                           ".messagescfg.plist", ".messagesconfig.plist", ".medals", ".remoteMedals",
                           "medalEvironment.plist", "medalBackup.cfg", "setting.plist", "timesetting.plist",
                           "cvnapp.context", "lightupdate.context", "skins", "remoteSkins", "charge_plan.dat",
                           "localcache", "screensaver", ".LaunchingCfg", ".plugRecommendCfg", "appdateloader.plist",
                           "apps.dat", "apps.dat-journal", "corvane_charge_rank_srv_data_cache_file_name",
                           "keywords.plist", "newtop3000.plist", "realtime_remote_cfg.cfg", "urllib", "v5_cache",
                           "remoteBlackList"}) {
    expected.push_back(sandbox.documentsPath() + "/" + name);
  }
  for (const char* name : {"images", "HttpCache", "wallpaperCaches", "ScreenSaverTheme"}) {
    expected.push_back(sandbox.cachesPath() + "/" + name);
  }
  for (const std::string& path : {sandbox.preferencesPath(), sandbox.libraryPath() + "/keychain.plist",
                                  sandbox.libraryPath() + "/Cookies", sandbox.libraryPath() + "/install-id"}) {
    expected.push_back(path);
  }
  const std::vector<std::string> registered = platform::keptPlaces();
  for (const std::string& path : expected) {
    EXPECT_NE(std::find(registered.begin(), registered.end(), path), registered.end()) << path;
  }
}

// The blacklist and the app-info manager swap their own packages in at their folders, so a kill in
// the middle of a swap leaves a backup there that the launch puts back, while a backup named for a
// store is still no backup.
TEST(KeptPlaces, APackageFoldersOwnSwapBackupGoesBackAndAStoresIsRemoved) {
  const std::string documents = platform::Sandbox::current().documentsPath();
  const std::string urllib = documents + "/" + AppInfoManagerHelper::kDownloadFolderName;
  const std::string blacklist = documents + "/" + RemoteBlackListHelper::kDownloadFolderName;
  const std::string library = urllib + "/" + AppInfoUrlSchemeLibs::kLibraryFileName;
  const auto plant = [](const std::string& path) {
    return platform::files::createDirectories(std::filesystem::path(path).parent_path().string()) &&
           platform::files::writeFile(path, "only copy");
  };
  ASSERT_TRUE(plant(blacklist + "_1765780000_4242_7/remoteblacklist.bundle/list.plist"));
  ASSERT_TRUE(plant(library + "_1765780000_4242_8"));
  ASSERT_TRUE(plant(documents + "/apps.dat_1765780000_4242_9"));

  EXPECT_EQ(package_install::settleSwapBackups(documents), 2u);
  EXPECT_EQ(package_install::settleSwapBackups(urllib), 1u);
  EXPECT_EQ(platform::files::readText(blacklist + "/remoteblacklist.bundle/list.plist").value_or(""), "only copy");
  EXPECT_EQ(platform::files::readText(library).value_or(""), "only copy");
  EXPECT_FALSE(platform::files::exists(documents + "/apps.dat_1765780000_4242_9"));
  EXPECT_FALSE(platform::files::exists(documents + "/apps.dat"));
}

// What a run in a fresh home writes that a light update may replace all the same, with the reason.
struct ReplaceablePlace {
  const char* path;  // below the home
  const char* reason;
};
constexpr ReplaceablePlace kReplaceablePlaces[] = {
    {"tmp", "no variable of a light-update path names a root that holds it"},
    {"Library/cvnpackages", "the root of \"$(packages)\", where light-update packages go: no package replaces a "
                            "variable's root"},
    {"Documents/livemessage", "a light-update package (it holds \"pkgversion\"): the live message an update "
                              "delivers, which the program reads and marks shown"},
    {"Library/fixture-server-ports.txt", "the fixture servers' record of their ports: the stand-in servers write "
                                         "it, not the program"},
    {"phone-proc", "the test's phone, its processes: the test writes it, not the program"},
};

// The router's names of the pages that fill stores of their own when they first show.
constexpr std::string_view kWritingPages[] = {"charge", "more", "maintenance", "chargeplan", "history", "setting",
                                              "deviceinfo", "dischargerank", "medals", "weather", "stateClock",
                                              "market", "wallpaper", "storage", "clear"};

bool startsWithParts(const std::filesystem::path& path, const std::filesystem::path& prefix) {
  const auto [prefixEnd, pathEnd] = std::mismatch(prefix.begin(), prefix.end(), path.begin(), path.end());
  return prefixEnd == prefix.end();
}

// The topmost files and folders in `folder` that are neither a kept place nor inside one; a folder
// that holds a kept place is looked into.
void addUnkept(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& kept,
               std::vector<std::filesystem::path>& unkept) {
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
    const std::filesystem::path& path = entry.path();
    if (std::any_of(kept.begin(), kept.end(), [&](const auto& place) { return startsWithParts(path, place); })) continue;
    const bool holdsKept =
        std::any_of(kept.begin(), kept.end(), [&](const auto& place) { return startsWithParts(place, path); });
    if (holdsKept && entry.is_directory() && !entry.is_symlink()) {
      addUnkept(path, kept, unkept);
    } else {
      unkept.push_back(path);
    }
  }
}

// A store that never registered is missing from the list without a sign, so the run shows it: every
// file and folder the home holds after the launch and the pages that write is a kept place or lies
// inside one, but for what a light update may replace.
TEST(KeptPlacesOfARun, EveryPlaceAFreshRunWritesIsKept) {
  {
    LaunchedApp app("zh-Hans", TabSwitches::Market);
    ASSERT_TRUE(app.tabs());
    for (std::string_view page : kWritingPages) {
      if (!app.tabs()->canJumpToViewController(page)) continue;
      app.tabs()->jumpToViewController(page);
      ASSERT_TRUE(platform::testing::settleFor(kPageSeconds, 1)) << page;
    }
  }
  std::vector<std::filesystem::path> kept;
  for (const std::string& place : platform::keptPlaces()) kept.push_back(std::filesystem::path(place).lexically_normal());
  const std::filesystem::path home = std::filesystem::path(platform::Sandbox::current().home()).lexically_normal();
  std::vector<std::filesystem::path> unkept;
  addUnkept(home, kept, unkept);
  for (const std::filesystem::path& path : unkept) {
    const std::string below = path.lexically_relative(home).string();
    const bool replaceable = std::any_of(std::begin(kReplaceablePlaces), std::end(kReplaceablePlaces),
                                         [&](const ReplaceablePlace& place) { return below == place.path; });
    EXPECT_TRUE(replaceable) << below << " is no kept place and lies in none";
  }
}

}  // namespace
