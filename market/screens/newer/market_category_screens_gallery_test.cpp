// Pictures of the newer market's categories screen (its game, app and topic segments) and of four
// categories' app lists, against the fixture servers, in simplified and traditional Chinese on the
// 3.5- and 4-inch screens: gallery/market_categor*_<height>_<language>.png.

#include <gtest/gtest.h>

#include "market/screens/market_gallery_test_support.h"
#include "market/screens/newer/app_categories_view_controller.h"
#include "market/screens/newer/market_app_list_screens.h"
#include "platform/testing/settle.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"

namespace {

class MarketCategoryGallery : public ::testing::TestWithParam<market_gallery::GalleryCase> {
 protected:
  void SetUp() override {
    server_ = market_gallery::prepare(GetParam());
    ASSERT_TRUE(server_);
    navigation_ = std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>());
    window_ = std::make_shared<platform::Window>();
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
  }

  void write(const std::string& name) {
    market_gallery::settleAndShow(3);
    market_gallery::writePicture(name, GetParam());
  }

  std::unique_ptr<platform::fixtures::FixtureServer> server_;
  std::shared_ptr<platform::NavigationController> navigation_;
  std::shared_ptr<platform::Window> window_;
};

TEST_P(MarketCategoryGallery, CategoriesTopicsAndACategorysApps) {
  auto categories = AppCategoriesViewController::create();
  navigation_->pushViewController(categories, false);
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_EQ(categories->gameTable().numberOfRowsInSection(0), 4);
  write("categories");
  categories->segmentedControl().setSelectedSegmentIndex(1);
  categories->configWhichTableShowByIndex(1);
  EXPECT_EQ(categories->appTable().numberOfRowsInSection(0), 12) << "tools, weather and education first";
  write("categories_apps");
  categories->segmentedControl().setSelectedSegmentIndex(2);
  categories->configWhichTableShowByIndex(2);
  write("categories_topics");
  EXPECT_EQ(categories->topicsView().subviews().size(), 4u) << "three tiles and the pull header";

  // Weather (seven apps, the largest genre, whole on its first page), the games of the puzzle kind
  // (two), role-playing and board games (one each): every category lists apps.
  const struct {
    platform::TableView& table;
    int row;
    int apps;
    const char* picture;
  } lists[] = {{categories->appTable(), 1, 7, "category_apps"},
               {categories->gameTable(), 1, 2, "category_apps_games"},
               {categories->gameTable(), 0, 1, "category_apps_rpg"},
               {categories->gameTable(), 3, 1, "category_apps_board"}};
  for (const auto& shown : lists) {
    categories->didSelectRowAtIndexPath(shown.table, {0, shown.row});
    auto list = std::dynamic_pointer_cast<CategoryAppsListViewController>(navigation_->topViewController());
    ASSERT_TRUE(list);
    list->view();
    ASSERT_TRUE(platform::testing::settle());
    ASSERT_EQ(list->tableView().numberOfRowsInSection(0), shown.apps) << shown.picture;
    write(shown.picture);
    navigation_->popViewControllerAnimated(false);
  }
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndScreens, MarketCategoryGallery, ::testing::ValuesIn(market_gallery::kChineseCases),
                         market_gallery::caseName);

}  // namespace
