// Pictures of the device tools' screens for people to look at, in Chinese and in English, on the
// 3.5- and 4-inch screens: the handbook, device information, the power-mode page, memory boost,
// the earlier cleaning page's header and list, the memory tip and storage cleaning. They go to
// gallery/tools_<screen>_<size>_<language>.png under the folder the tests run in. The checks stay
// on a few pixels: that the screen is drawn.

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <functional>

#include "common/helpers/common.h"
#include "net/config/remote_switch_config.h"
#include "platform/device/device.h"
#include "platform/device/status_bar_items.h"
#include "platform/device/system_readers.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/random.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/gallery_path.h"
#include "platform/testing/fixed_random.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/window.h"
#include "tools/deviceinfo/device_information_view_controller.h"
#include "tools/deviceinfo/device_readings.h"
#include "tools/handbook/health_view_controller.h"
#include "tools/handbook/maintaince_view_controller.h"
#include "tools/memory/clear_header_view.h"
#include "tools/memory/clear_table_view.h"
#include "tools/memory/memory_boost_test_support.h"
#include "tools/memory/new_memory_cleaning_view_controller.h"
#include "tools/memory/share_complete_view.h"
#include "tools/ports/installed_apps_test_support.h"
#include "tools/ports/storage_clean_apps_test_support.h"
#include "tools/power/state_switcher_view_controller.h"
#include "tools/storage/storage_clean_result_view.h"
#include "tools/storage/storage_clean_view_controller.h"
#include "tools/storage/storage_helper.h"
#include "tools/storage/storage_scan_views.h"

namespace {

using platform::testing::settle;
using platform::testing::settleFor;

// The icon of one of the phone's own apps among the resources, as an installed app lists it.
std::string galleryAppIcon(const std::string& icon) {
  return platform::Resources::pathForResource(icon + "@2x", "png", "predefinedApps.bundle/ios7");
}

class ToolsGallery : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    platform::Languages::setPreferred({GetParam()});
    platform::Locale::setCurrent(english() ? "en_US" : "zh_CN");
    RemoteSwitchConfigManager::sharedSingleton()._doUpdateWithConfig(
        std::make_shared<RemoteSwitchConfig>(platform::Value::dictionary({{"i.s.c", true}, {"i.s.a", true}})));
  }
  bool english() const { return std::string(GetParam()) == "en"; }

  // Shows the controller in a navigation controller on a screen of that height.
  void show(const std::shared_ptr<platform::ViewController>& controller, double height) {
    ASSERT_TRUE(platform::Device::setProfile(height > 480 ? "iPhone5,2" : "iPhone4,1"));
    platform::Screen::setMainBounds({320, height});
    window_ = std::make_shared<platform::Window>();
    window_->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
    window_->setRootViewController(std::make_shared<platform::NavigationController>(controller));
    window_->makeKeyAndVisible();
  }
  platform::Snapshot save(const std::string& screen, double height) {
    const std::string size = height > 480 ? "568" : "480";
    const std::string path =
        platform::testing::galleryPicturePath("tools_" + screen + "_" + size + "_" + GetParam() + ".png");
    EXPECT_TRUE(platform::renderScreenToPNG(path)) << path;
    return platform::snapshotScreen();
  }
  static void advance(double seconds) { settleFor(seconds); }

  std::shared_ptr<platform::Window> window_;
};

TEST_P(ToolsGallery, Handbook) {
  for (double height : {480.0, 568.0}) {
    show(MaintainceViewController::create(), height);
    advance(0.5);
    platform::Snapshot shot = save("handbook", height);
    EXPECT_EQ(shot.height(), height * 2);
  }
}

TEST_P(ToolsGallery, OlderHandbookWhileLoadingAndLoaded) {
  for (double height : {480.0, 568.0}) {
    auto screen = std::make_shared<HealthViewController>();
    screen->scrollToPage(1);
    show(screen, height);
    advance(0.05);
    save("health_loading", height);
    advance(2);
    ASSERT_TRUE(screen->isLoaded());
    platform::Snapshot shot = save("health", height);
    EXPECT_EQ(shot.height(), height * 2);
  }
}

TEST_P(ToolsGallery, DeviceInformation) {
  const std::string proc = platform::testing::homePath() + "/proc";
  platform::files::createDirectories(proc);
  ASSERT_TRUE(platform::files::writeFile(proc + "/stat", "cpu  100 0 100 800 0 0 0 0 0 0\nbtime 1500000000\n"));
  // A desktop's 16 GiB, a quarter of it free and an eighth inactive: the page shows the phone's
  // memory shared out so, in use all but the free quarter.
  ASSERT_TRUE(platform::files::writeFile(
      proc + "/meminfo", "MemTotal: 16777216 kB\nMemFree: 4194304 kB\nActive: 8388608 kB\nInactive: 2097152 kB\n"));
  platform::SystemReaders::setProcRoot(proc);
  for (double height : {480.0, 568.0}) {
    DeviceReadings::getCPUInfo();
    auto screen = std::make_shared<DeviceInformationViewController>();
    show(screen, height);
    ASSERT_TRUE(platform::files::writeFile(proc + "/stat", "cpu  140 0 120 840 0 0 0 0 0 0\nbtime 1500000000\n"));
    advance(4);
    platform::Snapshot shot = save("deviceinfo", height);
    EXPECT_EQ(shot.height(), height * 2);
    EXPECT_EQ(screen->memoryFigure()->text(), height > 480 ? "768M" : "384M") << "three quarters of 1 GB or 512 MB in use";
    // The share rows in place of the network sections' rows, their first header at the top.
    ASSERT_TRUE(platform::files::writeFile(proc + "/stat", "cpu  190 0 150 900 0 0 0 0 0 0\nbtime 1500000000\n"));
    screen->refreshCPUInfo();
    screen->refreshMemoryInfo();
    auto table = std::dynamic_pointer_cast<platform::TableView>(screen->view());
    ASSERT_TRUE(table);
    table->setContentOffset({0, table->rectForHeaderInSection(1).origin.y}, false);
    advance(0.5);
    save("deviceinfo_share_rows", height);
  }
  platform::SystemReaders::setProcRoot("");
}

TEST_P(ToolsGallery, PowerModeWithAndWithoutItsHelpRow) {
  platform::UserDefaults::standard().setObject(platform::Value(5), platform::StatusBarItems::kDataNetworkTypeDefault);
  platform::UserDefaults::standard().setBool(true, platform::StatusBarItems::kBluetoothEnabledDefault);
  for (double height : {480.0, 568.0}) {
    auto screen = std::make_shared<StateSwitcherViewController>();
    show(screen, height);
    advance(0.5);
    save("powermode", height);
    auto& list = static_cast<platform::TableView&>(*screen->view());
    list.delegate()->didSelectRowAtIndexPath(list, platform::IndexPath::forRow(4, 0));
    advance(1);
    platform::Snapshot shot = save("powermode_help", height);
    EXPECT_EQ(shot.height(), height * 2);
    screen->_deleteWebViewCell();
    advance(1);
  }
}

TEST_P(ToolsGallery, MemoryBoostBeforeDuringAndAfter) {
  auto memory = std::make_shared<memorytest::ScriptedMemory>(700 * memorytest::kMiB, 324 * memorytest::kMiB);
  memory->releasePerPass = 60 * memorytest::kMiB;
  MemBooster::sharedInstance().setMemorySource(memory);
  answerInstalledApps([this] {
    const std::vector<std::string> names = english() ? std::vector<std::string>{"Weather", "Mail", "Music", "Photos", "Maps"}
                                                     : std::vector<std::string>{"天气", "邮件", "音乐", "照片", "地图"};
    const std::vector<std::string> icons{"weather", "mail", "music", "photos", "maps"};
    std::vector<MBAppInfo> apps;
    for (std::size_t i = 0; i < names.size(); ++i) apps.push_back(MBAppInfo{names[i], galleryAppIcon(icons[i]), 0});
    return apps;
  });
  for (double height : {480.0, 568.0}) {
    MemBooster::sharedInstance().resetBoostedState();
    memory->set(700 * memorytest::kMiB, 324 * memorytest::kMiB);
    auto page = NewMemoryCleaningViewController::create();
    show(page, height);
    advance(3.3);
    save("memory_scanning", height);
    settle();
    advance(4);
    save("memory_scanned", height);
    page->actionButton().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
    advance(1);
    save("memory_boosting", height);
    advance(3);
    platform::Snapshot shot = save("memory_result", height);
    EXPECT_EQ(shot.height(), height * 2);
  }
}

// The app names of the earlier cleaning list, one white row each.
class EarlierCleanRows : public platform::TableViewDataSource {
 public:
  explicit EarlierCleanRows(std::vector<std::string> names) : names_(std::move(names)) {}
  int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(names_.size()); }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                 const platform::IndexPath& path) override {
    auto cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Default, "row");
    cell->setBackgroundColor(platform::Color::clearColor());
    cell->textLabel()->setTextColor(platform::Color::whiteColor());
    cell->textLabel()->setText(names_[static_cast<std::size_t>(path.row)]);
    return cell;
  }

 private:
  std::vector<std::string> names_;
};

// The earlier cleaning page's header over its list while cleaning and once finished, and the
// result panel with a memory tip (the first tip: long enough to sit lower).
TEST_P(ToolsGallery, EarlierCleanHeaderListAndMemoryTip) {
  auto rows = std::make_shared<EarlierCleanRows>(
      english() ? std::vector<std::string>{"Weather", "Mail", "Music", "Photos", "Maps", "Notes"}
                : std::vector<std::string>{"天气", "邮件", "音乐", "照片", "地图", "备忘录"});
  for (double height : {480.0, 568.0}) {
    const bool tall = height > 480;
    show(std::make_shared<platform::ViewController>(), height);
    auto header = std::make_shared<ClearHeaderView>(platform::Rect(0, 64, 320, ClearHeaderView::kHeight));
    window_->addSubview(header);
    header->setMemoryText(412);
    header->setAppNumber(6, 86);
    auto list = std::make_shared<ClearTableView>(platform::Rect(0, 64 + ClearHeaderView::kHeight, 320, tall ? 150 : 100));
    list->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
    list->setRowHeight(40);
    list->setDataSource(rows);
    list->reloadData();
    window_->addSubview(list);
    list->scrollTableViewWithInterVal(1, 0);
    advance(0.5);
    save("earlier_clean", height);
    header->showFinishedView(true);
    save("earlier_clean_finished", height);
    header->removeFromSuperview();
    list->removeFromSuperview();

    platform::random::install(std::make_shared<platform::testing::FixedRandom>(0));  // the first memory tip
    auto panel = std::make_shared<ShareCompleteView>(platform::Rect(0, tall ? 232 : 202, 320, tall ? 204 : 154));
    window_->addSubview(panel);
    EXPECT_EQ(panel->addTipView()->text(), platform::localizedString("tip_memoryTip1"));
    save("memory_tip", height);
    platform::random::install(nullptr);
  }
}

// A fill that writes nothing and takes no time, for pictures.
class GalleryFillSource final : public StorageFillSource {
 public:
  std::uint64_t freeBytes() override { return 1ull << 30; }
  double now() override { return time_.load(); }
  void pause(double seconds) override { time_ = time_.load() + seconds; }
  std::string parentFolder() override { return platform::testing::homePath(); }

 private:
  std::atomic<double> time_{0};
};

// The storage page's run is the longest of the tools' pictures: a suite of its own keeps each
// suite's time well inside its bound on a loaded machine.
// The storage result panel without the clean before it: a result without gain (its tip in the
// box), one with the suggestion in the box, and 9.96 GB in the two-character layout.
TEST_P(ToolsGallery, StorageResultsWithoutGainAndInGigabytes) {
  StorageHelper::setVolumeSource([] { return StorageVolumeFigures{64ull << 30, 32ull << 30}; });
  platform::UserDefaults::standard().setObject(platform::Value(10240), "totalstorageMB");
  for (double height : {480.0, 568.0}) {
    auto page = std::make_shared<platform::ViewController>();
    show(page, height);
    page->view()->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
    // As the storage page makes it: the page less its bars.
    auto panel = std::make_shared<StorageCleanResultView>(
        platform::Rect(0, 0, 320, page->view()->bounds().size.height - (common::isIos7Later() ? 64 : 44)));
    page->view()->addSubview(panel);
    const std::pair<const char*, std::function<void()>> results[] = {
        {"storage_result_good", [&panel] { panel->showNoFileNeedCleanWithSuggestion(false); }},
        {"storage_result_suggestion", [&panel] { panel->showNoFileNeedCleanWithSuggestion(true); }},
        {"storage_result_gigabytes", [&panel] { panel->showSpaceCleanedInGB(9.96f); }},
    };
    for (const auto& [name, showResult] : results) {
      showResult();
      settle();
      platform::Snapshot shot = save(name, height);
      EXPECT_EQ(shot.height(), height * 2);
    }
  }
  StorageHelper::setVolumeSource({});
}

class ToolsStorageGallery : public ToolsGallery {};

TEST_P(ToolsStorageGallery, StorageCleanInItsStates) {
  std::atomic<std::uint64_t> free{(12ull << 30) + (400ull << 20)};
  StorageHelper::setVolumeSource([&free] { return StorageVolumeFigures{64ull << 30, free.load()}; });
  platform::UserDefaults::standard().setObject(platform::Value(1), StorageCleaner::kFillCapKey);
  platform::UserDefaults::standard().setObject(platform::Value(840), "totalstorageMB");
  answerInstalledApps([] {
    std::vector<MBAppInfo> apps;
    for (std::string name : {"Mail", "Safari", "Music", "Photos", "Camera", "Maps"}) {
      std::string icon = name;
      icon[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(icon[0])));
      apps.push_back(MBAppInfo{name, galleryAppIcon(icon), 0});
    }
    return apps;
  });
  installScriptedStorageCleanApps()->detect = [](std::function<void(std::vector<BlacklistedApp>)> done) {
    done({BlacklistedApp{"Music", "", galleryAppIcon("music")}, BlacklistedApp{"Photos", "", galleryAppIcon("photos")},
          BlacklistedApp{"Maps", "", galleryAppIcon("maps")}});
  };
  for (double height : {480.0, 568.0}) {
    platform::UserDefaults::standard().removeObjectForKey("lastShowDate");
    free = (12ull << 30) + (400ull << 20);
    auto page = StorageCleanViewController::create();
    page->cleaner().setFillSource(std::make_shared<GalleryFillSource>());
    show(page, height);
    advance(1.5);
    save("storage_ready", height);
    page->actionButton().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
    advance(0.5);
    save("storage_alert", height);
    if (auto window = platform::Window::keyWindow()) {
      for (const auto& view : window->subviews()) {
        if (auto alert = std::dynamic_pointer_cast<StorageFullAlertView>(view)) alert->pressKnowButton();
      }
    }
    advance(1.0);
    free = (12ull << 30) + (700ull << 20);
    settle();
    advance(8);
    save("storage_cleaning", height);
    advance(11);
    save("storage_countdown", height);
    // The middle of the band's roll down, the result already shown over it.
    double waited = 0;
    for (; !page->resultView().superview() && waited < 5.5; waited += 0.05) advance(0.05);
    ASSERT_TRUE(page->resultView().superview()) << "the count-down ends in the result";
    advance(0.5);
    save("storage_rolldown", height);
    advance(5.5 - waited);
    platform::Snapshot shot = save("storage_result", height);
    EXPECT_EQ(shot.height(), height * 2);
    platform::NotificationCenter::defaultCenter().post("finishedStorage");
    advance(1);
    // A restart: the bar detects again while the warning fades out, over a placeholder band.
    page->makePlaceholderViewOver(page->actionButton());
    page->forceRestart();
    advance(0.15);
    save("storage_restart", height);
  }
  StorageHelper::setVolumeSource({});
}

// A clean without gain: the result shows as the band starts to roll down, and half way the band
// covers the scanning icons as it comes (the share lines of a gain stand over that place).
TEST_P(ToolsStorageGallery, StorageCleanWithoutGainRollingDown) {
  StorageHelper::setVolumeSource([] { return StorageVolumeFigures{64ull << 30, 32ull << 30}; });
  platform::UserDefaults::standard().setObject(platform::Value(1), StorageCleaner::kFillCapKey);
  // The storage-full alert was shown today, so the clean starts at once.
  platform::UserDefaults::standard().setObject(
      platform::Value(platform::Date::fromSince1970(platform::testing::clock().now())), "lastShowDate");
  answerInstalledApps([] {
    std::vector<MBAppInfo> apps;
    for (const char* name : {"Mail", "Safari", "Music", "Photos", "Camera", "Maps"}) {
      std::string icon = name;
      icon[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(icon[0])));
      apps.push_back(MBAppInfo{name, galleryAppIcon(icon), 0});
    }
    return apps;
  });
  for (double height : {480.0, 568.0}) {
    auto page = StorageCleanViewController::create();
    page->cleaner().setFillSource(std::make_shared<GalleryFillSource>());
    show(page, height);
    advance(1.5);
    page->actionButton().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
    advance(1.0);
    for (double waited = 0; !page->resultView().superview() && waited < 20; waited += 0.05) advance(0.05);
    ASSERT_TRUE(page->resultView().superview()) << "the clean ends in its result";
    advance(0.5);
    save("storage_nogain_rolldown", height);
    advance(1);
    save("storage_nogain_result", height);
  }
  StorageHelper::setVolumeSource({});
}

INSTANTIATE_TEST_SUITE_P(Languages, ToolsGallery, ::testing::Values("zh-Hans", "en"));
// One suite a language: the storage run alone takes minutes on a loaded machine.
INSTANTIATE_TEST_SUITE_P(Chinese, ToolsStorageGallery, ::testing::Values("zh-Hans"));
INSTANTIATE_TEST_SUITE_P(English, ToolsStorageGallery, ::testing::Values("en"));

}  // namespace
