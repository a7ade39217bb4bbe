// Pictures of the newer market's categories screen (its game and topic segments) and of one
// category's app list, against the fixture servers, in simplified and traditional Chinese on the
// 3.5- and 4-inch screens: gallery/market_categories*_<language>_<height>.png.

#include <gtest/gtest.h>

#include "market/screens/app_categories_view_controller.h"
#include "market/screens/market_app_list_screens.h"
#include "net/fixture_servers.h"
#include "platform/device/device.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/time_zone.h"
#include "platform/net/http_queue.h"
#include "platform/testing/gallery_path.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/window.h"
#include "shell/context/cvn_app.h"

namespace {

// One picture run: the language set as the preferred one and the screen height in points, which
// also picks the device and ends the file name.
struct CategoryGalleryCase {
  const char* language;
  double height;
};

const CategoryGalleryCase kCategoryGalleryCases[] = {
    {"zh-Hans", 480}, {"zh-Hans", 568}, {"zh-Hant", 480}, {"zh-Hant", 568}};

// 2026-12-13 10:00 UTC, the fixture apps' day: their limited-free countdowns read hours, not years.
constexpr double kCategoryGalleryNow = 1797156000;

class MarketCategoryGallery : public ::testing::TestWithParam<CategoryGalleryCase> {
 protected:
  // Language, clock, device and screen are process-wide, so each case sets them all again before
  // any screen is built. The ASSERTs end a failed set-up here, and the test body is then not run.
  void SetUp() override {
    platform::Languages::setPreferred({GetParam().language});
    // Strings cached under the previous case's language would otherwise show up in this case's
    // pictures.
    platform::dropLocalizedStringCache();
    platform::Locale::setCurrent("zh_CN");
    platform::TimeZone::setDefault(platform::TimeZone::gmt());
    platform::testing::clock().set(kCategoryGalleryNow);
    // The profile has to agree with the bounds set next: 568 takes iPhone5,2 and 480 takes
    // iPhone3,1.
    ASSERT_TRUE(platform::Device::setProfile(GetParam().height > 480 ? "iPhone5,2" : "iPhone3,1"));
    platform::Screen::setMainBounds({320, GetParam().height});
    CvnApp::currentApp().initialize();
    std::string error;
    server_ = startFixtureServers({.logSink = [](const std::string&) {}}, &error);
    ASSERT_TRUE(server_) << error;
    navigation_ = std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>());
    window_ = std::make_shared<platform::Window>();
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
  }

  // A reply can start further requests, such as for pictures, so one wait is not enough: each of
  // the three rounds waits up to 10 seconds for the shared queue to empty, then moves time on by 1
  // second. Requests on another queue are not seen here, so the test waits for their rows itself.
  static void settle() {
    for (int turn = 0; turn < 3; ++turn) {
      EXPECT_TRUE(platform::RunLoop::main().runUntil([] { return platform::HttpQueue::shared().requestCount() == 0; }, 10));
      platform::RunLoop::main().advanceBy(1);
    }
  }

  // Settles first, so late replies are in the picture; "categories" in zh-Hans at 480 gives
  // market_categories_zh-Hans_480.png.
  void write(const std::string& name) {
    settle();
    const std::string file = "market_" + name + "_" + GetParam().language + "_" +
                             std::to_string(static_cast<int>(GetParam().height)) + ".png";
    EXPECT_TRUE(platform::renderScreenToPNG(platform::testing::galleryPicturePath(file)));
  }

  std::unique_ptr<platform::fixtures::FixtureServer> server_;
  std::shared_ptr<platform::NavigationController> navigation_;
  std::shared_ptr<platform::Window> window_;
};

TEST_P(MarketCategoryGallery, CategoriesTopicsAndACategorysApps) {
  auto categories = AppCategoriesViewController::create();
  navigation_->pushViewController(categories, false);
  // The newer market's requests travel on their own queue, so the screen's rows tell when it came.
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return categories->gameTable().numberOfRowsInSection(0) == 4; }, 10));
  write("categories");
  // The index goes both to the control and to the screen, so that the marked segment and the
  // content shown agree.
  categories->segmentedControl().setSelectedSegmentIndex(2);
  categories->configWhichTableShowByIndex(2);
  write("categories_topics");
  EXPECT_EQ(categories->topicsView().subviews().size(), 4u) << "three tiles and the pull header";

  // Calls the row handler directly with the app table, although the topics are showing; {0, 1} is
  // the second row.
  categories->didSelectRowAtIndexPath(categories->appTable(), {0, 1});
  auto list = std::dynamic_pointer_cast<CategoryAppsListViewController>(navigation_->topViewController());
  ASSERT_TRUE(list);
  // Asking for the view loads it; tableView() dereferences a pointer that is unset until then.
  list->view();
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return list->tableView().numberOfRowsInSection(0) > 3; }, 10));
  write("category_apps");
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndScreens, MarketCategoryGallery, ::testing::ValuesIn(kCategoryGalleryCases),
                         [](const ::testing::TestParamInfo<CategoryGalleryCase>& info) {
                           std::string name = std::string(info.param.language) + "_" +
                                              std::to_string(static_cast<int>(info.param.height));
                           // Test names may hold only letters, digits and underscores, so zh-Hans
                           // at 480 becomes zh_Hans_480.
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });

}  // namespace
