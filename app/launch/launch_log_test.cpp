// What a launch against the fixture servers leaves behind: the push token, the advertising
// identifier and the device identifier travel in the queries of its requests (the fixture server's
// request log shows the identifiers, and that the token came) but never reach the program's log, not even when answers go wrong (half
// of them, among them answers larger than any request takes); and the unfinished downloads and the
// temporary files of writes an earlier run left are gone.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/launch/corvane_application.h"
#include "battery/core/battery_test_support.h"
#include "net/fixture_servers.h"
#include "platform/device/device_identifiers.h"
#include "platform/device/reachability.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/settle.h"
#include "platform/ui/application.h"
#include "shell/context/cvn_app.h"
#include "shell/intro/introduction_eula_view.h"
#include "shell/intro/introduction_mask_layer.h"

namespace {

constexpr const char* kPushToken = "5e1f0a9c3b7d4e2f8a6c1b0d9e3f7a2c5b8d1e4f7a0c3b6d9e2f5a8c1b4d7e0f";

class LaunchLog : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Languages::setPreferred({"zh-Hans"});
    platform::dropLocalizedStringCache();
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
  }
  void TearDown() override { platform::Reachability::setOverride(std::nullopt); }

  void startServers(platform::fixtures::FaultSettings faults = {}) {
    std::string error;
    servers = startFixtureServers({.faults = faults,
                                   .logSink =
                                       [this](const std::string& line) {
                                         std::lock_guard lock(requestLogMutex);
                                         requestLog.push_back(line);
                                       }},
                                  &error);
    ASSERT_TRUE(servers) << error;
  }

  // Launches, and lets the minute after it pass: the deferred launch, the configuration, the
  // keyword lists, the first statistics upload.
  void launchForAMinute() {
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    defaults.setBool(true, IntroductionMaskLayer::kDecidedKey);
    defaults.setBool(true, IntroductionEulaView::kAcceptedKey);
    defaults.setObject(platform::Value(kPushToken), "General.DeviceToken");
    battery_testing::useBatteryScript("0 0.40 unplugged\n");
    CvnApp::currentApp().initialize();
    application = std::make_shared<CorvaneApplication>(false);
    platform::Application::shared().setDelegate(application);
    battery_testing::activateApplication();
    ASSERT_TRUE(platform::testing::settleFor(60, 1));
  }

  // The request log's lines that hold the text, one a line.
  std::string requestLogLinesWith(const std::string& text) {
    std::lock_guard lock(requestLogMutex);
    std::string lines;
    for (const std::string& line : requestLog) {
      if (line.find(text) != std::string::npos) lines += line + "\n";
    }
    return lines;
  }

  std::unique_ptr<platform::fixtures::FixtureServer> servers;
  std::shared_ptr<CorvaneApplication> application;
  std::mutex requestLogMutex;
  std::vector<std::string> requestLog;
};

TEST_F(LaunchLog, NoTokenOrIdentifierReachesTheLog) {
  // Oversized answers pass every limit a request has; slow ones wait a moment only.
  startServers({.share = 0.5, .seed = 74, .pastTimeoutSeconds = 0.2, .oversizedBytes = std::size_t{40} << 20});
  platform::LogCapture log;
  launchForAMinute();
  const std::string secrets[] = {kPushToken, platform::DeviceIdentifiers::advertisingIdentifier(),
                                 platform::DeviceIdentifiers::deviceIdentifier(), CvnApp::currentApp().udid()};
  const std::string withToken = requestLogLinesWith("token=(hidden)");
  EXPECT_NE(withToken.find("oversized"), std::string::npos)
      << "the launch sent the token to an answer larger than any request takes:\n" << withToken;
  ASSERT_FALSE(log.lines().empty());
  for (const std::string& secret : secrets) {
    ASSERT_GE(secret.size(), 16u);
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
}

// The simulated servers' request log shows that a configuration request carried the push token,
// never the token itself.
TEST_F(LaunchLog, TheRequestLogShowsNoPushToken) {
  startServers();
  launchForAMinute();
  const std::string configuration = requestLogLinesWith(" config GET /corvane/options/t/remoteconfig.php?");
  ASSERT_FALSE(configuration.empty()) << requestLogLinesWith("");
  EXPECT_NE(configuration.find("&product=corvane&token=(hidden)&channel=0&jb=0 200"), std::string::npos) << configuration;
  EXPECT_EQ(requestLogLinesWith(kPushToken), "");
}

TEST_F(LaunchLog, DownloadsThatEarlierRunsLeftUnfinishedAreRemoved) {
  namespace fs = std::filesystem;
  startServers();
  const std::string documents = platform::Sandbox::current().documentsPath();
  const std::string tmp = platform::Sandbox::current().tmpPath();
  const std::string outside = platform::Sandbox::current().home() + "/kept.download";
  const std::vector<std::string> leftovers = {documents + "/keywords.plist.tmp_419871234567890123_tmp",
                                              documents + "/keywords.plist.tmp.download",
                                              documents + "/urllib/corvane_charge_rank_data_lib.zip.download",
                                              tmp + "/com.vantrel.BackgroundDownload.BackgroundSession.download",
                                              // A light update's package, its unpacked folder and the
                                              // zip reader's staging folder, and the app-info loader's
                                              // cache write.
                                              tmp + "/lupkg_1765780000_4242_123456789",
                                              tmp + "/lupkg_1765780000_4242_55/msg.plist",
                                              tmp + "/.lupkg_1765780000_4242_98765.unzip-Ab3xYz/skin/big.png",
                                              // The other installers' unpacking folder, the skins
                                              // waiting to be deleted, the suggestion archive's.
                                              tmp + "/lupkgAb3xYz/lib.plist",
                                              tmp + "/removed-skins/dusk.1/skin.png",
                                              tmp + "/market-newtop3000/newtop3000.plist",
                                              // A swap's backup beside its package.
                                              documents + "/bigpkg_1765780000_4242_123456789/old.png",
                                              documents + "/appdateloader.plist.4242.0.tmp"};
  const auto plant = [](const std::string& path, const std::string& text) {
    return platform::files::createDirectories(fs::path(path).parent_path().string()) &&
           platform::files::writeFile(path, text);
  };
  for (const std::string& path : leftovers) ASSERT_TRUE(plant(path, std::string(4096, 'x')));
  ASSERT_TRUE(plant(documents + "/bigpkg/new.png", "new"));
  // A backup whose package is missing is the only copy: it goes back into its place.
  ASSERT_TRUE(plant(documents + "/lonely_1765780000_4242_77/msg.plist", "only"));
  // Unless its package would be a kept place: no package replaces one, so a folder so named was
  // planted (by a light-update branch, say) to take the store's place.
  ASSERT_TRUE(plant(documents + "/history.dat-journal_1797335418_4242_26/msg.plist", "planted"));
  ASSERT_TRUE(plant(platform::Sandbox::current().cachesPath() + "/wallpaperCaches_1_2_3/msg.plist", "planted"));
  ASSERT_TRUE(platform::files::writeFile(outside, "x"));
  fs::create_symlink(outside, documents + "/linked.download");
  // Links of the light update's names are neither removed nor followed, nor are other names.
  const std::string outsideFolder = platform::Sandbox::current().home() + "/kept";
  ASSERT_TRUE(platform::files::createDirectories(outsideFolder));
  ASSERT_TRUE(platform::files::writeFile(outsideFolder + "/mine.txt", "x"));
  fs::create_directory_symlink(outsideFolder, tmp + "/.lupkg_1_2_3.unzip-aaaaaa");
  fs::create_symlink(outside, tmp + "/lupkg_1_2_4");
  fs::create_symlink(outside, documents + "/appdateloader.plist.1.2.tmp");
  fs::create_directory_symlink(outsideFolder, tmp + "/lupkgAAAAAA");
  fs::create_directory_symlink(outsideFolder, documents + "/linkedpkg_1_2_3");
  const std::vector<std::string> kept = {tmp + "/lupkg_notes",
                                         tmp + "/.lupkg_1_2_3.unzip-toolong",
                                         documents + "/appdateloader.plist.tmp",
                                         tmp + "/lupkgAb3xY/lib.plist",
                                         tmp + "/removed-skins.1/skin.png",
                                         tmp + "/market-newtop300/newtop3000.plist",
                                         documents + "/notes_1765780000_4242/x.txt",
                                         documents + "/notes_1_2_3x/x.txt"};
  for (const std::string& path : kept) ASSERT_TRUE(plant(path, "x"));
  launchForAMinute();
  for (const std::string& path : leftovers) EXPECT_FALSE(platform::files::exists(path)) << path;
  EXPECT_FALSE(platform::files::exists(tmp + "/lupkg_1765780000_4242_55"));
  EXPECT_FALSE(platform::files::exists(tmp + "/.lupkg_1765780000_4242_98765.unzip-Ab3xYz"));
  EXPECT_TRUE(fs::is_symlink(documents + "/linked.download"));
  EXPECT_TRUE(fs::is_symlink(tmp + "/.lupkg_1_2_3.unzip-aaaaaa"));
  EXPECT_TRUE(fs::is_symlink(tmp + "/lupkg_1_2_4"));
  EXPECT_TRUE(fs::is_symlink(documents + "/appdateloader.plist.1.2.tmp"));
  EXPECT_TRUE(fs::is_symlink(tmp + "/lupkgAAAAAA"));
  EXPECT_TRUE(fs::is_symlink(documents + "/linkedpkg_1_2_3"));
  EXPECT_FALSE(platform::files::exists(documents + "/linkedpkg"));
  EXPECT_EQ(platform::files::readText(documents + "/bigpkg/new.png").value_or(""), "new");
  EXPECT_FALSE(platform::files::exists(documents + "/lonely_1765780000_4242_77"));
  EXPECT_EQ(platform::files::readText(documents + "/lonely/msg.plist").value_or(""), "only");
  EXPECT_FALSE(platform::files::exists(documents + "/history.dat-journal_1797335418_4242_26"));
  EXPECT_FALSE(fs::is_directory(documents + "/history.dat-journal"));
  EXPECT_FALSE(platform::files::exists(platform::Sandbox::current().cachesPath() + "/wallpaperCaches_1_2_3"));
  EXPECT_FALSE(platform::files::exists(platform::Sandbox::current().cachesPath() + "/wallpaperCaches/msg.plist"));
  EXPECT_TRUE(platform::files::exists(outside));
  EXPECT_TRUE(platform::files::exists(outsideFolder + "/mine.txt"));
  for (const std::string& path : kept) EXPECT_TRUE(platform::files::exists(path)) << path;
}

TEST_F(LaunchLog, TemporaryFilesOfWritesThatEarlierRunsCutShortAreRemoved) {
  namespace fs = std::filesystem;
  startServers();
  const platform::Sandbox& sandbox = platform::Sandbox::current();
  const std::string outside = sandbox.home() + "/kept";
  for (const std::string& folder : {sandbox.documentsPath() + "/medals", sandbox.preferencesPath(),
                                    sandbox.cachesPath() + "/ImageCache", sandbox.tmpPath(), outside}) {
    ASSERT_TRUE(platform::files::createDirectories(folder));
  }
  const std::vector<std::string> leftovers = {
      platform::files::writeTemporaryFile(sandbox.documentsPath(), ".messagescfg.plist", std::string(4 << 20, 'x'), 0644),
      platform::files::writeTemporaryFile(sandbox.documentsPath() + "/medals", ".medalEvironment.plist", "", 0644),
      platform::files::writeTemporaryFile(sandbox.preferencesPath(), "com.vantrel.batterycare.plist", "p", 0644),
      platform::files::writeTemporaryFile(sandbox.cachesPath() + "/ImageCache", "ab12", "i", 0644),
      platform::files::writeTemporaryFile(sandbox.tmpPath(), "share.png", "s", 0644)};
  for (const std::string& path : leftovers) ASSERT_FALSE(path.empty());
  // Outside the folders the program writes, and behind a link, nothing is touched.
  const std::string beyond = platform::files::writeTemporaryFile(outside, "notes", "n", 0644);
  fs::create_symlink(outside, sandbox.documentsPath() + "/linked");
  fs::create_symlink(beyond, sandbox.documentsPath() + "/.linked.abcdef");
  ASSERT_TRUE(platform::files::writeFile(sandbox.documentsPath() + "/.hidden.plist", "kept"));
  platform::LogCapture log;
  launchForAMinute();
  for (const std::string& path : leftovers) EXPECT_FALSE(platform::files::exists(path)) << path;
  EXPECT_TRUE(platform::files::exists(beyond));
  EXPECT_TRUE(fs::is_symlink(sandbox.documentsPath() + "/.linked.abcdef"));
  EXPECT_TRUE(platform::files::exists(sandbox.documentsPath() + "/.hidden.plist"));
  EXPECT_TRUE(log.contains("launch: removed 5 temporary files of writes that earlier runs cut short"));
}

}  // namespace
