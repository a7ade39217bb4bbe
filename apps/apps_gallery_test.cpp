// Pictures of what the installed apps give the device tools, for people to look at: the memory
// boost's app list (installed apps with their server icons, then the predefined apps) and the
// storage clean's blacklist warning, from fixture apps, in Chinese and English on the 3.5- and
// 4-inch screens. They go to gallery/apps_<screen>_<size>_<language>.png under the folder the
// tests run in.

#include <gtest/gtest.h>

#include <filesystem>

#include "apps/apps_module.h"
#include "apps/apps_test_support.h"
#include "apps/phone/phone_apps_loader.h"
#include "net/config/remote_switch_config.h"
#include "platform/device/device.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/notification_center.h"
#include "platform/testing/gallery_path.h"
#include "platform/testing/settle.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/window.h"
#include "tools/memory/memory_boost_test_support.h"
#include "tools/memory/new_memory_cleaning_view_controller.h"
#include "tools/ports/installed_apps_port.h"
#include "tools/ports/storage_clean_apps_port.h"
#include "tools/storage/storage_clean_view_controller.h"

namespace {

using platform::Value;

struct GalleryApp {
  const char* id;
  const char* english;
  const char* chinese;
  const char* icon;  // a picture among the resources, served as the record's "lo"
};

const GalleryApp kGalleryApps[] = {{"11", "WeChat", "微信", "blacklistlocal.bundle/wechat@2x.jpg"},
                                   {"12", "QQ", "QQ", "blacklistlocal.bundle/qq@2x.jpg"},
                                   {"13", "Youku", "优酷", "blacklistlocal.bundle/youku@2x.jpg"},
                                   {"14", "Baidu Maps", "百度地图", "blacklistlocal.bundle/baidumap@2x.jpg"}};

class AppsGallery : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    platform::Languages::setPreferred({GetParam()});
    platform::Locale::setCurrent(std::string(GetParam()) == "en" ? "en_US" : "zh_CN");
    RemoteSwitchConfigManager::sharedSingleton()._doUpdateWithConfig(
        std::make_shared<RemoteSwitchConfig>(Value::dictionary({{"i.s.c", true}, {"i.s.a", true}})));
    installAppsModule();
    writeLoaderCache();
  }

  // The loader's cache as a run over the fixture apps leaves it.
  void writeLoaderCache() {
    platform::Array installed;
    for (const GalleryApp& app : kGalleryApps) {
      platform::Dictionary record = appstest::record(app.id, app.english);
      record["Cn"] = Value(app.chinese);
      record["lo"] = Value(server_.url(std::string("/icons/") + app.id + ".jpg"));
      server_.route(std::string("/icons/") + app.id + ".jpg",
                    platform::testing::Reply{200, {{"Content-Type", "image/jpeg"}},
                                             *platform::files::readText(platform::testing::resourcesPath() + "/" + app.icon)});
      installed.push_back(Value::dictionary({{"info", Value(record)}}));
    }
    Value cache = Value::dictionary({{"runningAppsCache", Value::array({})}, {"systemAppsCache", Value::array({})},
                                     {"notRunningAppsCache", Value(installed)}, {"cacheDate", Value(1.0)}});
    ASSERT_TRUE(platform::writePropertyList(cache, AppInfoDataLoader::cacheFilePath()));
  }

  void show(const std::shared_ptr<platform::ViewController>& controller, double height) {
    ASSERT_TRUE(platform::Device::setProfile(height > 480 ? "iPhone5,2" : "iPhone4,1"));
    // A device profile brings its own installed schemes.
    appstest::installSchemes({"weixin", "mqq", "youku", "baidumap"});
    platform::Screen::setMainBounds({320, height});
    window_ = std::make_shared<platform::Window>();
    window_->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
    window_->setRootViewController(std::make_shared<platform::NavigationController>(controller));
    window_->makeKeyAndVisible();
  }

  platform::Snapshot save(const std::string& screen, double height) {
    const std::string size = height > 480 ? "568" : "480";
    const std::string path =
        platform::testing::galleryPicturePath("apps_" + screen + "_" + size + "_" + GetParam() + ".png");
    EXPECT_TRUE(platform::renderScreenToPNG(path)) << path;
    return platform::snapshotScreen();
  }

  platform::testing::HttpTestServer server_;
  std::shared_ptr<platform::Window> window_;
};

TEST_P(AppsGallery, MemoryBoostListsTheInstalledAndPredefinedApps) {
  auto memory = std::make_shared<memorytest::ScriptedMemory>(700 * memorytest::kMiB, 324 * memorytest::kMiB);
  MemBooster::sharedInstance().setMemorySource(memory);
  ASSERT_EQ(installedAppsPort().get()->getAllApps().size(), std::size(kGalleryApps) + PhoneAppsLoader::loadPredefinedApps().size());
  for (double height : {480.0, 568.0}) {
    MemBooster::sharedInstance().resetBoostedState();
    auto page = NewMemoryCleaningViewController::create();
    show(page, height);
    ASSERT_TRUE(platform::testing::settleFor(0.2));
    // The list shows while the scan marks its rows.
    // The icons of the rows on screen come from the server; later rows ask as they scroll in.
    EXPECT_GE(server_.requests().size(), 3u);
    ASSERT_TRUE(platform::testing::settleFor(1.3));
    platform::Snapshot shot = save("memory_list", height);
    EXPECT_EQ(shot.height(), height * 2);
    ASSERT_TRUE(platform::testing::settleFor(10));
  }
}

TEST_P(AppsGallery, StorageCleanWarnsOfTheInstalledBlacklistedApps) {
  for (double height : {480.0, 568.0}) {
    auto page = StorageCleanViewController::create();
    show(page, height);
    ASSERT_TRUE(platform::testing::settle());
    ASSERT_NE(page->blacklistedAppsView(), nullptr);
    ASSERT_TRUE(platform::testing::settleFor(1.5));
    platform::Snapshot shot = save("storage_blacklist", height);
    EXPECT_EQ(shot.height(), height * 2);
    platform::NotificationCenter::defaultCenter().post("finishedStorage");
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, AppsGallery, ::testing::Values("zh-Hans", "en"));

}  // namespace
