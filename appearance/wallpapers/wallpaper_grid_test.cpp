#include "appearance/wallpapers/wallpaper_base_table_view.h"

#include "appearance/wallpapers/wallpaper_cell.h"
#include "appearance/wallpapers/wallpaper_test_support.h"
#include "platform/foundation/resources.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"

namespace {

using namespace wallpapertest;

std::vector<std::string> rowIndexes(const std::vector<Array>& rows) {
  std::vector<std::string> shown;
  for (const Array& row : rows) {
    std::string text;
    for (const Value& entry : row) text += entry.count() == 0 ? "-" : entry["wp_index"].stringValue();
    shown.push_back(text);
  }
  return shown;
}

class RecordingGridDelegate : public WallpaperBaseTableViewDelegate {
 public:
  void baseTableViewInitializeData(WallpaperBaseTableView&) override { wishes.push_back("first load"); }
  void baseTableViewRefreshData(WallpaperBaseTableView&) override { wishes.push_back("refresh"); }
  void baseTableViewLoadMoreData(WallpaperBaseTableView&) override { wishes.push_back("next page"); }
  void baseTableViewDidSelectAtIndex(WallpaperBaseTableView&, int index) override {
    wishes.push_back("wallpaper " + std::to_string(index));
  }
  std::vector<std::string> wishes;
};

class WallpaperGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Resources::setRoot(platform::testing::resourcesPath());
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
    grid->setBaseDelegate(delegate);
  }
  void TearDown() override { platform::Reachability::setOverride(std::nullopt); }

  // The first page of `count` items of a list of `total`.
  void fill(int count, int total) {
    grid->setTotal(total);
    grid->loadFirstPageData(wallpaperItems(count));
    grid->setIsMore(count < total);
    grid->reCreateBaseFooterView();
    grid->reloadData();
    grid->layoutIfNeeded();
  }
  // A finger drags the grid to its end and holds it there.
  void dragToTheEnd() {
    grid->scrollViewWillBeginDragging();
    grid->setContentOffset({0, grid->contentSize().height - grid->bounds().size.height});
    grid->scrollViewDidScroll();
  }

  std::shared_ptr<WallpaperBaseTableView> grid = WallpaperBaseTableView::create(platform::Rect(0, 40, 320, 440));
  std::shared_ptr<RecordingGridDelegate> delegate = std::make_shared<RecordingGridDelegate>();
};

TEST(WallpaperGridRows, ItemsAreCutIntoRowsOfThree) {
  EXPECT_EQ(rowIndexes(WallpaperBaseTableView::reorganizationData(wallpaperItems(7), 3)),
            (std::vector<std::string>{"012", "345", "6--"}));
  EXPECT_EQ(rowIndexes(WallpaperBaseTableView::reorganizationData(wallpaperItems(6), 3)),
            (std::vector<std::string>{"012", "345"}));
  EXPECT_TRUE(WallpaperBaseTableView::reorganizationData({}, 3).empty());
}

TEST_F(WallpaperGridTest, ATapReportsItsItemAndCountsShowOnBadges) {
  Array items = wallpaperItems(9);
  items[7].set("c", 23);
  items[8].set("c", Value());
  grid->setTotal(9);
  grid->loadFirstPageData(items);
  auto cell = WallpaperCell::create();
  cell->setDelegate(std::shared_ptr<WallpaperCellDelegate>());
  struct Clicks : WallpaperCellDelegate {
    void wallpaperClicked(int index) override { clicked.push_back(index); }
    std::vector<int> clicked;
  };
  auto clicks = std::make_shared<Clicks>();
  cell->setDelegate(clicks);
  cell->layoutWidget(grid->gridData()[2]);
  cell->tapOne(1);
  EXPECT_EQ(clicks->clicked, std::vector<int>{7});
  EXPECT_EQ(cell->countLabel(1).text(), "人气 23");
  EXPECT_FALSE(cell->badge(1).isHidden());
  EXPECT_LT(cell->badge(1).frame().size.width, 50);
  EXPECT_TRUE(cell->badge(2).isHidden());

  grid->wallpaperClicked(7);
  EXPECT_EQ(delegate->wishes, std::vector<std::string>{"wallpaper 7"});
}

TEST_F(WallpaperGridTest, TheFooterShowsOnlyWhileTheServerHoldsMore) {
  fill(30, 30);
  EXPECT_EQ(grid->tableFooterView()->frame().size.height, 0);
  EXPECT_EQ(grid->loadingMoreActivity(), nullptr);
  fill(30, 31);
  EXPECT_EQ(grid->tableFooterView()->frame().size.height, WallpaperBaseTableView::kFooterHeight);
}

TEST_F(WallpaperGridTest, ADragToTheEndAsksForTheNextPageOnce) {
  fill(30, 95);
  dragToTheEnd();
  grid->scrollViewDidScroll();
  EXPECT_EQ(delegate->wishes, std::vector<std::string>{"next page"});
  EXPECT_TRUE(grid->isLoadMore());
  EXPECT_TRUE(grid->loadingMoreActivity()->isAnimating());

  // The page comes while the finger still holds the grid: it waits for the scrolling to end.
  grid->setMoreData(wallpaperItems(30));
  grid->finishLoadMore();
  EXPECT_EQ(grid->data()->size(), 30u);
  const double offset = grid->contentOffset().y;
  grid->scrollViewDidEndDragging(false);
  EXPECT_EQ(grid->data()->size(), 60u);
  EXPECT_EQ(grid->contentOffset().y, std::trunc(offset));
  EXPECT_FALSE(grid->isLoadMore());
  EXPECT_FALSE(grid->loadingMoreActivity()->isAnimating());
}

TEST_F(WallpaperGridTest, WithoutNetworkTheFooterBouncesOutWhenTheDragEnds) {
  platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
  fill(30, 95);
  dragToTheEnd();
  EXPECT_TRUE(delegate->wishes.empty());
  EXPECT_TRUE(grid->loadingMoreActivity()->isAnimating());
  grid->scrollViewDidEndDragging(false);
  EXPECT_FALSE(grid->isLoadMore());
  EXPECT_FALSE(grid->loadingMoreActivity()->isAnimating());
  platform::RunLoop::main().advanceBy(1);
  EXPECT_LE(grid->contentOffset().y, grid->contentSize().height - grid->bounds().size.height - 50);
  // A later drag may ask again.
  platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
  dragToTheEnd();
  EXPECT_EQ(delegate->wishes, std::vector<std::string>{"next page"});
}

TEST_F(WallpaperGridTest, WhileThePagerIsOpenAPageIsAppendedAtOnce) {
  fill(30, 95);
  grid->setNeedLoadMore(true);
  grid->setMoreData(wallpaperItems(30));
  grid->finishLoadMore();
  EXPECT_EQ(grid->data()->size(), 60u);
}

// Shown again with a page that completes the list, the grid appends it and keeps its more flag and
// footer as they were; a page appended after a drag recomputes them.
TEST_F(WallpaperGridTest, APageAppendedOnShowingKeepsTheMoreFlag) {
  fill(30, 60);
  grid->setMoreData(wallpaperItems(30));
  grid->willLoadMoreData();
  EXPECT_EQ(grid->data()->size(), 60u);
  EXPECT_TRUE(grid->isMore());
  EXPECT_EQ(grid->tableFooterView()->frame().size.height, WallpaperBaseTableView::kFooterHeight);

  fill(30, 60);
  grid->setNeedLoadMore(true);
  grid->setMoreData(wallpaperItems(30));
  grid->finishLoadMore();
  EXPECT_FALSE(grid->isMore());
  EXPECT_EQ(grid->tableFooterView()->frame().size.height, 0);
}

TEST_F(WallpaperGridTest, APullRefreshesOnceUntilTheReplyCame) {
  fill(30, 95);
  grid->pleoRefreshTableHeaderDidTriggerRefresh();
  grid->pleoRefreshTableHeaderDidTriggerRefresh();
  platform::testing::settle();
  EXPECT_EQ(delegate->wishes, std::vector<std::string>{"refresh"});
  grid->pleoRefreshTableHeaderChangeStatusToNormal();
  grid->pleoRefreshTableHeaderDidTriggerRefresh();
  platform::testing::settle();
  EXPECT_EQ(delegate->wishes.size(), 2u);
}

TEST_F(WallpaperGridTest, AnEmptyGridShowsItsFailureAndItsRetryAsksAgain) {
  grid->judgeShowLoadingView(true);
  EXPECT_EQ(grid->wifiFail().alpha(), 1);
  grid->WifiFailViewClicked(grid->wifiFail());
  EXPECT_EQ(delegate->wishes, std::vector<std::string>{"first load"});
  fill(3, 3);
  grid->judgeShowLoadingView(true);
  EXPECT_EQ(grid->wifiFail().alpha(), 0);
}

}  // namespace
