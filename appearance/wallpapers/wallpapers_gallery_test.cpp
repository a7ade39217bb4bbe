// Pictures of the wallpaper screens for people to look at, in Chinese and in English on the 3.5-
// and 4-inch screens: the new, hot and random grids with their thumbnails and counts, the loading
// and failure placeholders, the pull-to-refresh header and the load-more footer. They go to
// gallery/wallpapers_grid_<picture>_<height>_<language>.png under the folder the tests run in.

#include <gtest/gtest.h>

#include "appearance/wallpapers/wallpaper_cell.h"
#include "appearance/wallpapers/wallpaper_test_support.h"
#include "common/widgets/pleo_refresh_table_header_view.h"
#include "platform/testing/gallery_path.h"
#include "platform/testing/settle.h"
#include "platform/ui/snapshot.h"

namespace {

using namespace wallpapertest;

class WallpaperGridGallery : public WallpaperScreenTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    WallpaperScreenTest::SetUp();
    useLanguage(GetParam());
    serveFixtureAnswers();
  }

  void showOn(double height) {
    useScreen(height);
    window = std::make_shared<platform::Window>();
    root = std::make_shared<platform::ViewController>();
    navigation = std::make_shared<platform::NavigationController>(root);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
  }

  // Every slot on screen shows its thumbnail rather than the placeholder.
  static bool thumbnailsArrived(WallpaperBaseTableView& grid) {
    const auto placeholder = platform::Image::named(WallpaperCell::kPlaceholderImage);
    for (const auto& shown : grid.visibleCells()) {
      auto cell = std::dynamic_pointer_cast<WallpaperCell>(shown);
      for (int slot = 0; cell && slot < WallpaperCell::kSlots; ++slot) {
        if (cell->item(slot).frame().size.width > 0 && cell->item(slot).image() == placeholder) return false;
      }
    }
    return true;
  }

  // The grid's first page and the thumbnails on screen arrived, and its moves ended.
  static void settleGrid(WallpaperBaseTableView& grid) {
    ASSERT_EQ(settledItems(grid), 30u);
    grid.layoutIfNeeded();
    ASSERT_TRUE(platform::testing::settle());
    ASSERT_TRUE(thumbnailsArrived(grid));
    platform::testing::settleFor(1);
  }

  void save(const std::string& picture, double height) {
    const std::string size = height > 480 ? "568" : "480";
    EXPECT_TRUE(platform::renderScreenToPNG(
        platform::testing::galleryPicturePath("wallpapers_grid_" + picture + "_" + size + "_" + GetParam() + ".png")));
  }
};

TEST_P(WallpaperGridGallery, TheThreeGrids) {
  for (double height : {480.0, 568.0}) {
    showOn(height);
    auto screen = pushScreen();
    settleGrid(*screen->grid(WallpaperViewController::kNewGrid));
    save("new", height);
    for (auto which : {WallpaperViewController::kHotGrid, WallpaperViewController::kRandomGrid}) {
      screen->segmentView()->buttonClicked(*screen->segmentView()->buttons()[which]);
      settleGrid(*screen->grid(which));
      save(which == WallpaperViewController::kHotGrid ? "hot" : "random", height);
    }
  }
}

TEST_P(WallpaperGridGallery, TheHeaderAndTheFooter) {
  for (double height : {480.0, 568.0}) {
    showOn(height);
    auto screen = pushScreen();
    WallpaperBaseTableView& grid = *screen->grid(WallpaperViewController::kNewGrid);
    settleGrid(grid);
    grid.setContentOffset({0, grid.contentSize().height - grid.bounds().size.height});
    grid.layoutIfNeeded();
    ASSERT_TRUE(platform::testing::settle());
    ASSERT_TRUE(thumbnailsArrived(grid));
    grid.loadingMoreActivity()->startAnimating();
    platform::testing::settleFor(0.2);
    save("footer", height);
    grid.loadingMoreActivity()->stopAnimating();
    grid.setContentOffset({0, 0});
    grid.pleoRefresh().setState(PleoRefreshTableHeaderView::kLoading);
    grid.setContentInset({PleoRefreshTableHeaderView::kLoadingInset, 0, 0, 0});
    grid.setContentOffset({0, -PleoRefreshTableHeaderView::kLoadingInset});
    platform::testing::settleFor(0.2);
    save("refresh", height);
  }
}

TEST_P(WallpaperGridGallery, TheLoadingAndFailurePlaceholders) {
  server.route("/mh/wp-t6-p1.json", held.hold(platform::testing::Reply{.body = "{}"}));
  server.route("/mh/hot-p1.json", platform::testing::Reply{.status = 404, .body = "<html>gone</html>"});
  for (double height : {480.0, 568.0}) {
    showOn(height);
    auto screen = pushScreen();
    platform::RunLoop::main().advanceBy(0.5);
    EXPECT_EQ(screen->grid(WallpaperViewController::kNewGrid)->wifiFail().alpha(), 1);
    save("loading", height);
    screen->segmentView()->buttonClicked(*screen->segmentView()->buttons()[WallpaperViewController::kHotGrid]);
    WallpaperBaseTableView& hot = *screen->grid(WallpaperViewController::kHotGrid);
    // The new list's answer is held back on purpose, so the program never comes to rest here: the
    // wait is for the pictured outcome itself, the hot grid's failure panel.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return hot.wifiFail().panel().alpha() == 1; }, 10));
    EXPECT_FALSE(hot.pleoRefreshing());
    platform::RunLoop::main().advanceBy(0.5);
    save("failed", height);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, WallpaperGridGallery, ::testing::Values("zh-Hans", "en"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "en" ? "English" : "Chinese";
                         });

}  // namespace
