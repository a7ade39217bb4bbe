// Pictures of the power-drain rank for people to look at: the page over the fixture apps of all
// three kinds with their icons from the loopback server, with a tip open, and the loading
// placeholder with the no-network notice, in Chinese and English on the 3.5- and 4-inch screens.
// They go to gallery/apps_<screen>_<size>_<language>.png under the folder the tests run in.

#include <gtest/gtest.h>

#include <filesystem>

#include "apps/screens/app_module_preview_view_controller.h"
#include "apps/screens/app_rank_test_support.h"
#include "apps/screens/big_image_view_controller.h"
#include "apps/screens/introduction_big_image_view_controller.h"
#include "platform/device/reachability.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/locale.h"
#include "platform/ui/button.h"
#include "platform/ui/snapshot.h"
#include "platform/testing/settle.h"

namespace {

using platform::Value;

// Renders the rank page, the screenshot gallery, the module preview and the introduction pager to
// PNG files. The test parameter is the language, and each test loops over the two screen heights
// and sets its screen up again for each pass. For the rank pictures, installApps() turns the table
// below into served icons, record fields and process start times; show() and loadToEnd() then
// bring the page up, and save() writes what is on the screen. The few assertions mainly make sure
// that the wanted state was reached before its picture is taken.
struct RankGalleryApp {
  const char* process;
  const char* english;
  const char* chinese;
  const char* icon;
  int runningMinutes;
  const char* figure;  // the record's "ph"
};

// The process name is the key that ties a row to the fixture: installApps() files the record's
// fields under it, and startProcessesAgo() looks up the minutes by it. A name changed here alone
// would lose that link.
const RankGalleryApp kRankGalleryApps[] = {{"Heavy", "Youku", "优酷", "youku", 135, "228"},
                                           {"Mid", "WeChat", "微信", "wechat", 2900, "90"},
                                           {"Light", "Baidu Maps", "百度地图", "baidumap", 42, "137"},
                                           {"Blank", "QQ", "QQ", "qq", 7, "75"},
                                           {"Notes", "Kugou", "酷狗音乐", "kugou", 0, "120"}};

class AppsScreensGallery : public ::testing::TestWithParam<const char*>, protected ranktest::RankPageFixture {
 protected:
  void SetUp() override {
    platform::Languages::setPreferred({GetParam()});
    // The parameter is a C string, so it is made a std::string first to compare the text and not
    // the pointer.
    platform::Locale::setCurrent(std::string(GetParam()) == "en" ? "en_US" : "zh_CN");
  }

  void installApps(bool allKinds = true) {
    std::map<std::string, platform::Dictionary> extra;
    for (const RankGalleryApp& app : kRankGalleryApps) {
      const std::string path = std::string("/icons/") + app.icon + ".jpg";
      // The path is used twice, for the route here and for the address in the record below, so the
      // icon that the page asks for is the one served.
      server_.route(path, platform::testing::Reply{200, {{"Content-Type", "image/jpeg"}},
                                                   *platform::files::readText(platform::testing::resourcesPath() +
                                                                              "/blacklistlocal.bundle/" + app.icon + "@2x.jpg")});
      extra[app.process] = {{"en", Value(app.english)}, {"Cn", Value(app.chinese)}, {"lo", Value(server_.url(path))},
                             {"ph", Value(app.figure)}};
    }
    // The fixture comes first because the later steps build on it: the links fill up its resource
    // folder, and the new start times replace the data of its processes.
    ranktest::installRankFixture(server_, extra);
    if (allKinds) ranktest::addOtherKinds();
    linkApplicationResources();
    startProcessesAgo();
    AppInfoDataLoader::setTimingSource(std::make_shared<ranktest::ScanTiming>(0));
  }

  // The fixture's resource folder holds its own library and system-app list; the pictures and the
  // string tables are the application's.
  static void linkApplicationResources() {
    const std::filesystem::path root = platform::Resources::root();
    for (const auto& entry : std::filesystem::directory_iterator(platform::testing::resourcesPath())) {
      const std::filesystem::path target = root / entry.path().filename();
      // A name that is already there is left alone, so the fixture's own files win over the
      // application's. The check also lets the function run again on the same folder, where
      // creating an existing link would throw.
      if (!std::filesystem::exists(target)) std::filesystem::create_symlink(entry.path(), target);
    }
  }

  // The fixture's processes started at their apps' minutes before now (ticks of 1/100 s after boot).
  static void startProcessesAgo() {
    const std::string root = platform::testing::homePath() + "/proc";
    // Boot is put 200000 s back, about 55 hours. It must be further back than the longest running
    // time, 2900 minutes or 174000 s, or the tick count would turn negative.
    const double boot = platform::nowSince1970() - 200000;
    platform::files::writeFile(root + "/stat", "cpu  1 2 3 4\nbtime " + std::to_string(static_cast<long>(boot)) + "\n");
    const char* order[] = {"Light", "Heavy", "Mid", "Blank", "SpringBoard"};
    for (int index = 0; index < 5; ++index) {
      // A process that is not in the table, such as SpringBoard, counts as running for 600
      // minutes.
      int minutes = 600;
      for (const RankGalleryApp& app : kRankGalleryApps) {
        if (std::string(app.process) == order[index]) minutes = app.runningMinutes;
      }
      // Start times count from boot and not from now. For Heavy, 135 minutes are 8100 s, so it
      // started at (200000 - 8100) x 100 = 19190000 ticks.
      const long ticks = static_cast<long>((200000 - minutes * 60.0) * 100);
      const int pid = 100 + index;
      // The line follows the layout of Linux's /proc stat file, where the start time is field 22.
      // A number added or removed before it would shift it out of place.
      platform::files::writeFile(root + "/" + std::to_string(pid) + "/stat",
                                 std::to_string(pid) + " (" + order[index] + ") S 1 1 1 0 -1 0 0 0 0 0 5 3 0 0 20 0 1 0 " +
                                     std::to_string(ticks) + " 1 1 1\n");
    }
  }

  // The height and the language are part of the name, as in apps_rank_480_en.png, so passes do not
  // overwrite each other's pictures. The folder is made on first use, and finding it there already
  // is no error.
  static std::string galleryPath(const std::string& screen, double height) {
    std::filesystem::path folder = std::filesystem::current_path() / "gallery";
    std::filesystem::create_directories(folder);
    const std::string size = height > 480 ? "568" : "480";
    return (folder / ("apps_" + screen + "_" + size + "_" + GetParam() + ".png")).string();
  }

  void save(const std::string& screen, double height) {
    const std::string path = galleryPath(screen, height);
    EXPECT_TRUE(platform::renderScreenToPNG(path)) << path;
    // The picture has two pixels per point: 960 rows for 480 points and 1136 for 568. A screen
    // left at the size of the previous pass fails here.
    EXPECT_EQ(platform::snapshotScreen().height(), height * 2);
  }

  platform::testing::HttpTestServer server_;
};

TEST_P(AppsScreensGallery, RankPageWithItsThreeSectionsAndATip) {
  for (double height : {480.0, 568.0}) {
    installApps();
    show(height);
    ASSERT_TRUE(loadToEnd());
    // The count covers the whole test, since one server serves both heights.
    EXPECT_GE(server_.requests().size(), 5u);
    ASSERT_TRUE(platform::testing::settleFor(0.5));
    save("rank", height);
    page_->didSelectRowAtIndexPath(*page_->tableview(), platform::IndexPath::forRow(0, 0));
    platform::RunLoop::main().advanceBy(1);
    save("rank_tip", height);
    // The tip is closed and given two seconds to go before the next height installs its fixture
    // and shows a new page.
    page_->CloseAllExpendCell();
    platform::RunLoop::main().advanceBy(2);
  }
}

TEST_P(AppsScreensGallery, RankPageLoadingWithoutNetwork) {
  for (double height : {480.0, 568.0}) {
    // Without the system app, a run held at its first probe has found nothing yet.
    installApps(false);
    platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
    // The gate belongs to one pass of the loop and is in place before the page shows, so the load
    // cannot get past the probe before the picture is taken.
    appstest::ProbeGate hold("blank://");
    show(height);
    ASSERT_TRUE(startLoad());
    platform::RunLoop::main().advanceBy(0.5);
    save("rank_loading", height);
    hold.release();
    // The load is run to its end although its picture is already saved, so that it does not reach
    // into the next pass.
    ASSERT_TRUE(loadToEnd());
  }
}

// The apps run but the server answers 404 for every record and none is cached: once the load has
// ended, the placeholder shows its failure with the retry.
TEST_P(AppsScreensGallery, RankPageWhenNoRecordCame) {
  for (double height : {480.0, 568.0}) {
    appstest::useLibrary(ranktest::rankLibrary());
    ASSERT_TRUE(platform::writePropertyList(Value::dictionary({}), platform::Resources::root() + "/sysproc_filter_to_show.plist"));
    nettest::pointHostsAt(server_.url(""));
    appstest::writeProcessTable({"Light", "Heavy", "Mid", "Blank"});
    appstest::installSchemes({"light", "heavy", "mid", "blank"});
    // The placeholder's picture and texts come from the application's resources, so they are
    // linked in before the page shows.
    linkApplicationResources();
    AppInfoDataLoader::setTimingSource(std::make_shared<ranktest::ScanTiming>(0));
    show(height);
    ASSERT_TRUE(loadToEnd());
    // This tells the failure panel from the loading picture, which would otherwise be saved under
    // the wrong name.
    EXPECT_EQ(page_->wifiFailView()->panel().alpha(), 1);
    save("rank_no_records", height);
  }
}

TEST_P(AppsScreensGallery, ScreenshotGalleryUprightAndOnItsSide) {
  for (double height : {480.0, 568.0}) {
    platform::Screen::setMainBounds({320, height});
    // The picture served is one made for the screen's own height, so it fits the page in both
    // passes.
    const std::string shot = height > 480 ? "Default-568h@2x.png" : "Default@2x.png";
    server_.route("/shots/big.png", platform::testing::Reply{200, {{"Content-Type", "image/png"}},
                                                             *platform::files::readText(platform::testing::resourcesPath() + "/" + shot)});
    std::vector<std::string> big(3, server_.url("/shots/big.png"));
    window_ = std::make_shared<platform::Window>();
    // Index 1 opens the middle one of three equal pictures, so there is a neighbour on either
    // side. The status check below looks at the same index.
    auto gallery = BigImageViewController::create({}, big, 1, "1");
    window_->setRootViewController(gallery);
    window_->makeKeyAndVisible();
    ASSERT_TRUE(platform::testing::settle());
    ASSERT_EQ(gallery->waitViews()[1]->imageStatus(), ImageWaitView::kLoaded);
    save("gallery", height);
    // On its side the phone keeps its screen's bounds and turns the window: the gallery's view is
    // drawn alone, as the person sees it turned.
    gallery->willRotateTo(platform::InterfaceOrientation::LandscapeLeft);
    // Width and height change places, giving a view of 480 x 320 or 568 x 320. save() cannot be
    // used for it, because it draws the whole screen and expects the upright height.
    gallery->view()->setFrame(platform::Rect(0, 0, height, 320));
    EXPECT_TRUE(platform::renderToPNG(*gallery->view(), galleryPath("gallery_side", height)));
  }
}

TEST_P(AppsScreensGallery, ModulePreviewWithOneAndTwoButtons) {
  for (double height : {480.0, 568.0}) {
    for (bool installed : {false, true}) {
      platform::Screen::setMainBounds({320, height});
      window_ = std::make_shared<platform::Window>();
      // This is the rank page's background colour, so the preview is seen over the shade it would
      // have there.
      window_->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
      window_->setRootViewController(std::make_shared<platform::ViewController>());
      window_->makeKeyAndVisible();
      auto preview = AppModulePreviewViewController::create({"Default.png"}, 0, true, installed);
      // showView() is given no parent, so a key window with a plain root controller is put up
      // beforehand.
      preview->showView();
      platform::RunLoop::main().advanceBy(0.5);
      save(installed ? "preview_update" : "preview", height);
      // The preview is closed through its own button before the next pass, so that it does not end
      // up in the following picture.
      preview->buttonClose()->sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
    }
  }
}

// The introduction overlay's part as the pager's owner: the last page gets the start button, its
// own size, centred, its top 85 points above the page's bottom.
class IntroductionStartButtonOwner : public IntroductionBigImageViewControllerDelegate {
 public:
  explicit IntroductionStartButtonOwner(int lastIndex) : lastIndex_(lastIndex) {}
  void customImageViewItem(ImageWaitView& item, int index) override {
    // Indexes start at 0, so with three pages only index 2 goes on to get a button.
    if (index != lastIndex_) return;
    auto background = platform::Image::named("IntroductionMaskLayerStartButton.png");
    ASSERT_TRUE(background);
    auto start = platform::Button::make(platform::ButtonType::Custom);
    start->setBackgroundImage(background, platform::ControlState::kNormal);
    start->setTitle("开始使用", platform::ControlState::kNormal);
    const platform::Size size = background->size();
    // The button keeps the size of its background image. Half of the width left over goes on each
    // side, and on a page 480 points high its top lies at 480 - 85 = 395.
    start->setFrame(platform::Rect((item.frame().size.width - size.width) / 2, item.frame().size.height - 85, size.width,
                                   size.height));
    item.addSubview(start);
  }
  void IntroductionBigImageViewControllerDisappearAtIndex(int) override {}

 private:
  const int lastIndex_;
};

TEST_P(AppsScreensGallery, IntroductionPagerOnItsFirstAndLastPages) {
  for (double height : {480.0, 568.0}) {
    for (int page : {0, 2}) {
      platform::Screen::setMainBounds({320, height});
      // The test keeps the owner in a variable of its own for the whole pass, so it lives on even
      // if the pager does not hold on to it.
      auto owner = std::make_shared<IntroductionStartButtonOwner>(2);
      auto pager = IntroductionBigImageViewController::create(
          {{"IntroductionMaskLayer1.png"}, {"IntroductionMaskLayer2.png"}, {"IntroductionMaskLayer3.png"}}, page, owner);
      window_ = std::make_shared<platform::Window>();
      window_->setRootViewController(pager);
      window_->makeKeyAndVisible();
      platform::RunLoop::main().advanceBy(0.1);
      // A page whose picture is not loaded would give an empty image, so the test stops before
      // saving one.
      ASSERT_EQ(pager->waitViews()[page]->imageStatus(), ImageWaitView::kLoaded);
      save(page == 0 ? "introduction" : "introduction_start", height);
    }
  }
}

// Each test runs once per language, so the rank test alone writes 2 pictures x 2 heights x 2
// languages = 8 files. A language added here also needs its locale in SetUp(), where everything
// but "en" becomes zh_CN.
INSTANTIATE_TEST_SUITE_P(Languages, AppsScreensGallery, ::testing::Values("zh-Hans", "en"));

}  // namespace
