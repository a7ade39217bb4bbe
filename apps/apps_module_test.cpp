// The installed apps at launch: the device tools' links and the three launch jobs, headless.

#include <gtest/gtest.h>

#include <filesystem>

#include "apps/apps_module.h"
#include "apps/apps_test_support.h"
#include "apps/info/app_info_manager.h"
#include "apps/phone/phone_apps_loader.h"
#include "platform/device/reachability.h"
#include "platform/foundation/sandbox.h"
#include "platform/testing/settle.h"
#include "tools/ports/installed_apps_port.h"
#include "tools/ports/storage_clean_apps_port.h"

namespace {

using platform::Value;
using platform::testing::Reply;

// Runs the installed-apps module from its public entry points down to the files and requests it
// leaves behind. Set-up gives it resources, a fake process table, two openable schemes and a
// loopback server for its hosts, then fills the device tools' links. The tests start work through
// those links or the launch functions, let settle() wait out the worker threads, and then look at
// the answers, the files on disk and the server's hit counts.
class AppsModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nettest::startApp();
    for (const char* file : {"url__proname.plist", "sysproc_filter_to_show.plist", "mbAppInfoPlaceholder@2x.png"}) {
      platform::files::copy(platform::testing::resourcesPath() + "/" + file, platform::Resources::root() + "/" + file);
    }
    for (const char* folder : {"reviewApps.bundle", "predefinedApps.bundle", "blacklistlocal.bundle"}) {
      std::filesystem::copy(platform::testing::resourcesPath() + "/" + folder, platform::Resources::root() + "/" + folder,
                            std::filesystem::copy_options::recursive);
    }
    nettest::pointHostsAt(server_.url(""));
    // The four names get the pids 100 to 103; which of them count as system apps shows in the
    // loader's cache below.
    appstest::writeProcessTable({"launchd", "SpringBoard", "WeChat", "kugou"});
    appstest::installSchemes({"weixin", "mqq"});
    AppInfoDataLoader::setTimingSource(std::make_shared<appstest::StepTiming>());
    installAppsModule();
  }
  // The launch test overrides the network status; clearing it here keeps that from reaching a
  // later test.
  void TearDown() override { platform::Reachability::setOverride(std::nullopt); }

  platform::testing::HttpTestServer server_;
};

TEST_F(AppsModuleTest, TheToolsGetTheAppsListTheBlacklistAndTheRecordCacheWrites) {
  EXPECT_EQ(installedAppsPort().get()->getAllApps().size(), PhoneAppsLoader::loadReviewApps().size()) << "cleaning switch off";

  // Left empty until the callback runs, so an answer with no apps differs from no answer.
  std::optional<std::vector<BlacklistedApp>> detected;
  storageCleanAppsPort().get()->detectBlacklistedApps([&](std::vector<BlacklistedApp> apps) { detected = std::move(apps); });
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_TRUE(detected.has_value());
  ASSERT_EQ(detected->size(), 2u) << "WeChat and QQ are installed";
  EXPECT_EQ((*detected)[0].appName, "WeChat");

  server_.route("/dataenergy/r.json", Reply{200, {}, appstest::json(appstest::record("1", "Kept"))});
  // Writes stop before the record is fetched, so the save it brings on falls due while they are
  // held.
  storageCleanAppsPort().get()->stopFileOperation();
  ASSERT_FALSE(AppInfoCache::findCurrentInstance().cacheDataWithKey("r.json", true).isNil());
  // One second past the save delay, so a missing file means the write was held back and not merely
  // still waiting.
  platform::RunLoop::main().advanceBy(AppInfoCache::kSaveDelay + 1);
  EXPECT_FALSE(platform::files::exists(AppInfoCache::cacheFilePath())) << "no write while a clean fills the disk";
  storageCleanAppsPort().get()->startFileOperation();
  platform::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(platform::files::exists(AppInfoCache::cacheFilePath()));
}

TEST_F(AppsModuleTest, TheLaunchJobsWriteTheAppFilesAndAskBothHosts) {
  server_.route(appstest::recordPath("WeChat", "weixin"), Reply{200, {}, appstest::json(appstest::record("1", "WeChat"))});
  apps_launch::startLoaderWithAutoCache();
  const std::string documents = platform::Sandbox::current().documentsPath();
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_TRUE(platform::files::exists(documents + "/appdateloader.plist"));
  EXPECT_FALSE(AppInfoManager::findCurrentInstance().isRuning());
  Value loaderCache = platform::readPropertyList(documents + "/appdateloader.plist");
  // Of the four processes in the table, only SpringBoard lands in the system list.
  EXPECT_EQ(loaderCache["systemAppsCache"].count(), 1u) << "SpringBoard";
  Value installed = platform::readPropertyList(documents + "/corvane_charge_rank_srv_data_cache_installed_apps");
  EXPECT_GE(installed["list"].count(), 2u);

  // Set before the jobs run, because the blacklist check asks its host only on Wi-Fi.
  platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
  apps_launch::updateUrlSchemeLibrary();
  apps_launch::checkBlacklistVersion();
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(server_.hits("/dataenergy/getplistver.json"), 1);
  EXPECT_EQ(server_.hits("/sweepora/checknewblack.php"), 1);
}

}  // namespace
