// The installed apps against the project's fixture server, as the program meets it: the URL-scheme
// library update, the blacklist version check and the per-app records, each from the answers kept
// in platform/fixtures/answers (market/dataenergy, config/sweepora), and the hostile answers kept
// there under /hostile/<case>/, each of which leaves what was installed before in use.

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <set>

#include "apps/apps_test_support.h"
#include "apps/blacklist/blacklist_detector.h"
#include "apps/blacklist/remote_black_list_helper.h"
#include "apps/info/app_info_data_loader.h"
#include "apps/info/app_info_manager.h"
#include "apps/info/app_info_url_scheme_libs.h"
#include "net/fixture_servers.h"
#include "platform/device/reachability.h"
#include "platform/device/system_readers.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/command_output.h"
#include "platform/testing/settle.h"

namespace {

using platform::Value;

constexpr const char* kFixtureLibraryVersion = "2014120101";
constexpr std::int64_t kFixtureBlacklistVersion = 2014120101;

std::string fixtureRecordName(const std::string& proname, const std::string& scheme) {
  return AppInfoCache::getAppInfoLoadUrl(Value::dictionary({{"proname", Value(proname)}}), scheme);
}

class AppsFixtureAnswersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nettest::startApp();
    // The shipped library, so that the server's version is compared with the real one.
    ASSERT_TRUE(platform::files::copy(platform::testing::resourcesPath() + "/url__proname.plist",
                                      platform::Resources::root() + "/url__proname.plist"));
    platform::files::copy(platform::testing::resourcesPath() + "/mbAppInfoPlaceholder@2x.png",
                          platform::Resources::root() + "/mbAppInfoPlaceholder@2x.png");
    platform::Languages::setPreferred({"en"});
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
    std::string error;
    server_ = startFixtureServers({.logSink =
                                       [this](const std::string& line) {
                                         std::lock_guard lock(logMutex_);
                                         log_.push_back(line);
                                       }},
                                  &error);
    ASSERT_TRUE(server_) << error;
  }
  void TearDown() override { platform::Reachability::setOverride(std::nullopt); }

  // Every request of the two hosts goes to the hostile answers of one case.
  void pointAtHostileCase(const std::string& hostileCase) {
    for (const char* name : {"market", "config"}) {
      for (const std::string& host : {std::string(name), std::string(name) + "-intl"}) {
        platform::ServerHosts::shared().set(host, server_->baseUrl(name) + "/hostile/" + hostileCase);
      }
    }
  }

  static void updateLibrary() {
    AppInfoUrlSchemeLibs& libs = AppInfoUrlSchemeLibs::findCurrentInstance();
    libs.update();
    ASSERT_TRUE(platform::testing::settle());
    EXPECT_FALSE(libs.isCheckingVersion());
    EXPECT_FALSE(libs.isUpdating());
  }
  static void checkBlacklist() {
    RemoteBlackListHelper::sharedInstance().getRemoteBlackListVersion();
    ASSERT_TRUE(platform::testing::settle());
    EXPECT_FALSE(RemoteBlackListHelper::sharedInstance().isDownloadingBlackList());
  }
  static Value record(const std::string& name, bool synchronous) {
    return AppInfoCache::findCurrentInstance().cacheDataWithKey(name, synchronous);
  }
  static std::optional<std::string> storedLibraryVersion() {
    return platform::UserDefaults::standard().stringForKey(AppInfoUrlSchemeLibs::kLastVersionKey);
  }
  static std::int64_t storedBlacklistVersion() {
    return platform::UserDefaults::standard().integerForKey(RemoteBlackListHelper::kNewestVersionKey);
  }
  static std::vector<std::string> detectedBlacklistNames() {
    std::vector<std::string> names;
    for (const BlacklistedApp& app : BlacklistDetector::detect().value_or(std::vector<BlacklistedApp>())) {
      names.push_back(app.appName);
    }
    return names;
  }

  // Whether the server has answered a request whose path holds the text.
  bool answered(const std::string& text) {
    std::lock_guard lock(logMutex_);
    return std::any_of(log_.begin(), log_.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
  }
  // A background record fetch: asked, answered, and its answer taken in.
  void fetchInBackground(const std::string& name, const std::string& pathPrefix) {
    (void)record(name, false);
    ASSERT_TRUE(platform::testing::settle());
    EXPECT_TRUE(answered(pathPrefix + "/dataenergy/" + name)) << pathPrefix;
  }

  std::mutex logMutex_;
  std::vector<std::string> log_;
  std::unique_ptr<platform::fixtures::FixtureServer> server_;
};

TEST_F(AppsFixtureAnswersTest, TheLibraryUpdateInstallsTheServersNewerLibrary) {
  ASSERT_EQ(AppInfoUrlSchemeLibs::_loadLocalLib()["version"].text(), "2014030501");
  updateLibrary();
  EXPECT_EQ(storedLibraryVersion(), kFixtureLibraryVersion);
  const Value installed = platform::readPropertyList(AppInfoUrlSchemeLibs::downloadedLibraryPath());
  EXPECT_TRUE(AppInfoUrlSchemeLibs::checkLoadLocalLibData(installed));
  EXPECT_EQ(installed["list"].asArray()->size(), AppInfoUrlSchemeLibs::loadProc_Url_Libs()->size());
  EXPECT_FALSE(platform::files::exists(AppInfoManagerHelper::GetDownloadDir() + "/" + AppInfoUrlSchemeLibs::kZipFileName));
}

TEST_F(AppsFixtureAnswersTest, TheBlacklistCheckUnpacksTheServersListWhichThenServes) {
  checkBlacklist();
  EXPECT_EQ(storedBlacklistVersion(), kFixtureBlacklistVersion);
  EXPECT_EQ(RemoteBlackListHelper::sharedInstance().curruntNewestBlackListFolder(),
            platform::Sandbox::current().documentsPath() + "/remoteBlackList/remoteblacklist.bundle");
  appstest::installSchemes({"weixin", "qqmusic"});
  std::optional<std::vector<BlacklistedApp>> apps = BlacklistDetector::detect();
  ASSERT_TRUE(apps);
  ASSERT_EQ(apps->size(), 2u);
  EXPECT_EQ((*apps)[0].appName, "WeChat");
  EXPECT_TRUE((*apps)[0].iconPath.ends_with("remoteblacklist.bundle/wechat@2x.jpg")) << (*apps)[0].iconPath;
  EXPECT_EQ((*apps)[1].appName, "QQ Music") << "the app only the downloaded list names";
  EXPECT_TRUE((*apps)[1].iconPath.ends_with("mbAppInfoPlaceholder@2x.png")) << "its icon is not in the package";
}

TEST_F(AppsFixtureAnswersTest, RecordsAreFetchedCachedAndSaved) {
  const Value youku = record(fixtureRecordName("Youku", "youku"), true);
  ASSERT_TRUE(youku.isDictionary());
  EXPECT_EQ(youku["en"].text(), "Youku");
  EXPECT_EQ(youku["Cn"].text(), "优酷");
  EXPECT_EQ(youku["lo"].text(), server_->baseUrl("market") + "/dataenergy/icons/youku.jpg");

  // One app's several schemes and its bare process name name the same record on the server.
  const std::string wechat = fixtureRecordName("WeChat", "wechat");
  EXPECT_TRUE(record(wechat, false).isNil()) << "without a synchronous fetch the first answer is empty";
  fetchInBackground(wechat, "GET ");
  EXPECT_EQ(record(wechat, false)["tw"].text(), "微信");
  EXPECT_EQ(record(fixtureRecordName("WeChat", ""), true)["id"], record(fixtureRecordName("WeChat", "weixin"), true)["id"]);

  const std::string qqMusic = fixtureRecordName("QQMusic", "qqmusic");
  EXPECT_TRUE(record(qqMusic, true).isNil()) << "an \"empty\" record is never handed out";
  EXPECT_TRUE(record(fixtureRecordName("NoSuchApp", "nosuchapp"), true).isNil()) << "404";
  // The library's one entry without a process name, the store's scheme, which every phone opens:
  // the one installed app a phone without the fixture apps lists.
  const Value store = record(AppInfoCache::getAppInfoLoadUrl(Value::dictionary({}), "itms-apps"), true);
  EXPECT_EQ(store["en"].stringValue(), "App Store");

  platform::RunLoop::main().advanceBy(AppInfoCache::kSaveDelay);
  const Value saved = platform::readPropertyList(AppInfoCache::cacheFilePath());
  EXPECT_EQ(saved[fixtureRecordName("Youku", "youku")]["en"].text(), "Youku");
  EXPECT_EQ(saved[qqMusic]["empty"].text(), "1");
  EXPECT_GT(saved[qqMusic]["time"].doubleValue(), saved[wechat]["time"].doubleValue() + 80000) << "kept 47 hours";
  EXPECT_EQ(saved.dictionaryItems().size(), 6u);
}

TEST_F(AppsFixtureAnswersTest, EveryHostileAnswerLeavesWhatWasInstalledInUse) {
  updateLibrary();
  checkBlacklist();
  const std::string youkuName = fixtureRecordName("Youku", "youku");
  ASSERT_TRUE(record(youkuName, true).isDictionary());
  const std::string library = *platform::files::readText(AppInfoUrlSchemeLibs::downloadedLibraryPath());
  appstest::installSchemes({"weixin", "qqmusic"});
  const std::vector<std::string> blacklisted = detectedBlacklistNames();
  ASSERT_EQ(blacklisted.size(), 2u);
  // A day later the record is stale: every record question fetches again in the background.
  platform::RunLoop::main().advanceBy(25 * 3600);

  for (const char* hostileCase :
       {"not-object", "version-number", "oversized", "truncated-zip", "climbing-zip", "status-404", "status-503"}) {
    pointAtHostileCase(hostileCase);
    updateLibrary();
    checkBlacklist();
    EXPECT_EQ(record(youkuName, false)["l"].text(), "5") << hostileCase << ": the stale record serves meanwhile";
    fetchInBackground(youkuName, std::string("/hostile/") + hostileCase);
    EXPECT_TRUE(record(fixtureRecordName("Kugou", "kugouURL"), true).isNil()) << hostileCase;

    EXPECT_EQ(storedLibraryVersion(), kFixtureLibraryVersion) << hostileCase;
    EXPECT_EQ(platform::files::readText(AppInfoUrlSchemeLibs::downloadedLibraryPath()), library) << hostileCase;
    EXPECT_EQ(storedBlacklistVersion(), kFixtureBlacklistVersion) << hostileCase;
    EXPECT_EQ(detectedBlacklistNames(), blacklisted) << hostileCase;
    EXPECT_EQ(record(youkuName, false)["l"].text(), "5") << hostileCase;
  }
  // The climbing entries named a file beside the download folders; nothing was written there.
  const std::string documents = platform::Sandbox::current().documentsPath();
  EXPECT_FALSE(platform::files::exists(documents + "/url__proname.plist"));
  EXPECT_FALSE(platform::files::exists(documents + "/remoteblacklist.bundle"));
  EXPECT_TRUE(platform::files::list(platform::Sandbox::current().tmpPath()).empty()) << "no unpacking folder is left";
}

// The phone a person starts the program with (scripts/fixture-proc, the schemes docs/apps.md
// names, the fixture servers): the loader finds the five running fixture apps and the six running
// system apps, and a second run the installed apps that do not run (Kugou, and the store every
// phone has), whose records the first run asked for.
TEST_F(AppsFixtureAnswersTest, ThePhonesProcessTableForAPersonFillsTheLoadersThreeLists) {
  const std::string root = platform::testing::homePath() + "/phone-proc";
  const std::optional<platform::testing::CommandOutput> script =
      platform::testing::runCommand(platform::testing::resourcesPath() + "/../scripts/fixture-proc " + root);
  ASSERT_TRUE(script);
  ASSERT_EQ(script->status, 0) << script->out;
  platform::SystemReaders::setProcRoot(root);
  ASSERT_TRUE(platform::files::copy(platform::testing::resourcesPath() + "/sysproc_filter_to_show.plist",
                                    platform::Resources::root() + "/sysproc_filter_to_show.plist"));
  appstest::installSchemes({"weixin", "mqq", "baidumap", "youku", "kugouURL", "qiyi-iphone"});
  AppInfoDataLoader::setTimingSource(std::make_shared<appstest::StepTiming>());
  AppInfoManager::findCurrentInstance().startLoadInstalledApps();
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_FALSE(AppInfoManager::findCurrentInstance().isRuning());

  auto englishNames = [](const std::shared_ptr<AppInfoDataLoader>& loader, int type) {
    std::set<std::string> names;
    for (const AppInfoItem& item : loader->getApps(type, false).value_or(std::vector<AppInfoItem>())) {
      names.insert(item.info["en"].text());
    }
    return names;
  };
  auto run = [] {
    auto loader = AppInfoDataLoader::create();
    loader->isSynchronousRequestRuningInfo = true;
    loader->start();
    EXPECT_TRUE(platform::testing::settle());
    EXPECT_FALSE(loader->isLoading());
    return loader;
  };
  run();
  // The first run asks for that record in the background; once its answer is taken in, the second
  // run finds it.
  ASSERT_FALSE(record(fixtureRecordName("Kugou", "kugouURL"), false).isNil());
  const std::shared_ptr<AppInfoDataLoader> loader = run();
  EXPECT_EQ(englishNames(loader, AppInfoDataLoader::kRunningApps),
            (std::set<std::string>{"WeChat", "QQ", "Baidu Maps", "Youku", "iQiyi"}));
  EXPECT_EQ(englishNames(loader, AppInfoDataLoader::kNotRunningApps), (std::set<std::string>{"App Store", "Kugou Music"}))
      << "the store, whose scheme every phone opens, and Kugou";
  EXPECT_EQ(englishNames(loader, AppInfoDataLoader::kRunningSystemApps).size(), 6u)
      << "SpringBoard, Messages, Phone, Mail, Camera and Maps";
}

}  // namespace
