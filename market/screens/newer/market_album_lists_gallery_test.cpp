// A gallery of the must-have list, an album's apps and the newest games as the market root opens
// them, for people to look at, against the fixture servers, in both Chinese scripts on the 3.5- and
// 4-inch screens, each audited for cut, overlapping and faint text; and the root's wallpaper rating
// prompt. Pictures go to gallery/market_*.png.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "appearance/wallpapers/wallpaper_detail_view_controller.h"
#include "market/data/newer/app_info_data_collection.h"
#include "market/screens/market_gallery_test_support.h"
#include "market/screens/newer/free_app_root_view_controller.h"
#include "market/screens/newer/game_segment_list_view_controller.h"
#include "market/screens/newer/necessary_app_view_controller.h"
#include "market/screens/newer/recommend_album_app_list_view_controller.h"
#include "market/screens/widgets/k_app_market_cell.h"
#include "platform/testing/settle.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/layout_audit.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/window.h"
#include "shell/tabs/k_tab_bar_item.h"

namespace {

class MarketAlbumListsGallery : public ::testing::TestWithParam<market_gallery::GalleryCase> {
 protected:
  void SetUp() override {
    server_ = market_gallery::prepare(GetParam());
    ASSERT_TRUE(server_);
    root_ = FreeAppRootViewController::sharedSingleton();
    navigation_ = std::make_shared<platform::NavigationController>(root_);
    navigation_->setTabBarItem(root_->customTabBarItem());
    tabs_ = std::make_shared<platform::TabBarController>();
    tabs_->setViewControllers({navigation_});
    window_ = std::make_shared<platform::Window>();
    window_->setRootViewController(tabs_);
    window_->makeKeyAndVisible();
    // The index's rows come with its reply; the running flag clears on a later turn of the clock,
    // which only moving it brings.
    ASSERT_TRUE(platform::testing::settle());
    EXPECT_GT(root_->infoCollection()->countOfRootRows(), 0);
    market_gallery::settleAndShow();
    EXPECT_FALSE(root_->isRefreshing());
  }

  // The screen the root pushed, once its answers and pictures have come.
  template <class Screen>
  std::shared_ptr<Screen> pushed() {
    auto screen = std::dynamic_pointer_cast<Screen>(navigation_->topViewController());
    EXPECT_TRUE(screen);
    market_gallery::settleAndShow();
    return screen;
  }

  void write(const std::string& name) { market_gallery::writePicture(name, GetParam()); }

  // The album's description is folded to its 80-point box by design.
  void writeAndAudit(const std::string& name, NewMarketAppListViewController& screen, const platform::View* folded = nullptr) {
    write(name);
    std::vector<platform::Rect> accepted;
    if (folded) accepted.push_back(folded->convertRectToView(folded->bounds(), nullptr));
    market_gallery::auditListScreen(name, *window_, *navigation_, screen, std::move(accepted));
  }

  std::unique_ptr<platform::fixtures::FixtureServer> server_;
  std::shared_ptr<FreeAppRootViewController> root_;
  std::shared_ptr<platform::NavigationController> navigation_;
  std::shared_ptr<platform::TabBarController> tabs_;
  std::shared_ptr<platform::Window> window_;
};

TEST_P(MarketAlbumListsGallery, MustHaveFromTheHeaderButton) {
  root_->onHeaderButton3Pressed();
  auto screen = pushed<NecessaryAppViewController>();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->numberOfSectionsInTableView(screen->tableView()), 3);
  writeAndAudit("list_necessary", *screen);
}

TEST_P(MarketAlbumListsGallery, AlbumFromACover) {
  root_->showRecommendAlbumList(platform::Value(platform::Dictionary{{"id", "7"}, {"ti", "海之日"}}));
  auto screen = pushed<RecommendAlbumAppListViewController>();
  ASSERT_TRUE(screen);
  EXPECT_NE(screen->descriptionLabel(), nullptr);
  writeAndAudit("list_album", *screen, screen->descriptionLabel());
}

// The night-sky album, whose second app wears the large corner ribbon beside its name.
TEST_P(MarketAlbumListsGallery, TheNightSkyAlbumFromItsBanner) {
  root_->showRecommendAlbumList(platform::Value(platform::Dictionary{{"id", "8"}, {"ti", "夜空"}}));
  auto screen = pushed<RecommendAlbumAppListViewController>();
  ASSERT_TRUE(screen);
  writeAndAudit("list_album_night", *screen, screen->descriptionLabel());
}

// An album whose answer carries no description: the caption over an empty one.
TEST_P(MarketAlbumListsGallery, AnAlbumWithoutADescription) {
  root_->showRecommendAlbumList(platform::Value(platform::Dictionary{{"id", "9"}, {"ti", "安静时光"}}));
  auto screen = pushed<RecommendAlbumAppListViewController>();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->descriptionText(), "");
  writeAndAudit("list_album_undescribed", *screen);
}

TEST_P(MarketAlbumListsGallery, NewestGamesFromTheSectionsMore) {
  root_->onShowMorePressedOnType(4);
  auto screen = pushed<GameSegmentListViewController>();
  ASSERT_TRUE(screen);
  EXPECT_GT(screen->numberOfRowsInSection(screen->tableView(0), 0), 0);
  writeAndAudit("list_newest", *screen);
}

TEST_P(MarketAlbumListsGallery, TheWallpaperRatingPrompt) {
  platform::NotificationCenter::defaultCenter().post(WallpaperDetailViewController::kScoreAlertNotification);
  ASSERT_TRUE(platform::testing::settleFor(1));  // the prompt comes a moment after the notice
  EXPECT_EQ(platform::AlertView::visibleAlerts().size(), 1u);
  write("root_rating");
}

INSTANTIATE_TEST_SUITE_P(Chinese, MarketAlbumListsGallery, ::testing::ValuesIn(market_gallery::kChineseCases),
                         market_gallery::caseName);

}  // namespace
