#include "appearance/wallpapers/wallpaper_thumb_scroll_view.h"

#include "appearance/wallpapers/wallpaper_service.h"
#include "appearance/wallpapers/wallpaper_test_support.h"
#include "appearance/wallpapers/wallpaper_utility.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/settle.h"

namespace {

using namespace wallpapertest;

class WallpaperStrip : public WallpaperServerTest {
 protected:
  void SetUp() override {
    WallpaperServerTest::SetUp();
    platform::Resources::setRoot(platform::testing::resourcesPath());
  }

  std::shared_ptr<WallpaperThumbScrollView> strip =
      WallpaperThumbScrollView::create(platform::Rect(0, 10.5, 320, 166), Array{});
};

TEST_F(WallpaperStrip, ItsContentIsItsTilesAndTheFooterWhileMoreExist) {
  strip->loadDataReturn(wallpaperItems(3));
  EXPECT_EQ(strip->contentSize().width, 336);
  EXPECT_TRUE(strip->footerView()->isHidden());
  strip->setIsMore(true);
  strip->reloadData();
  EXPECT_EQ(strip->contentSize().width, 396);
  EXPECT_EQ(strip->footerView()->frame(), platform::Rect(336, 0, 60, 166));
}

TEST_F(WallpaperStrip, TheFirstRefreshLoadsAndLaterOnesRefreshWithTheUpdateTime) {
  server.route("/mh/wp-t6-p1.json", jsonReply(wallpaperPage(0, 30, 95, 1700000500)));
  WallpaperUtility::setWallpaperGridViewFirstDisplayTime();
  strip->refreshData();
  ASSERT_EQ(settledPosts(), 1u);
  EXPECT_EQ(wallpaper::replyFetchType(listener.posts[0].info), wallpaper::kFirstLoad);
  EXPECT_EQ(strip->dataArray().size(), 30u);
  EXPECT_TRUE(strip->isMore());
  EXPECT_EQ(platform::UserDefaults::standard().dateForKey(WallpaperUtility::kRecentlyDisplayTimeKey)->since1970(), 1700000500);
  strip->refreshData();
  ASSERT_EQ(settledPosts(), 2u);
  EXPECT_EQ(wallpaper::replyFetchType(listener.posts[1].info), wallpaper::kRefresh);
  EXPECT_EQ(server.hits("/mh/wp-t6-p1.json"), 2);
}

TEST_F(WallpaperStrip, ScrollingThreeHundredTilesBothWaysReusesAtMostFourViews) {
  strip->loadDataReturn(wallpaperItems(300));
  std::size_t most = 0;
  for (double x = 0; x <= strip->contentSize().width - 320; x += 37) {
    strip->setContentOffset({x, 0});
    strip->layoutSubviews();
    most = std::max(most, strip->visibleTileViews().size() + strip->recycledTileViews().size());
  }
  for (double x = strip->contentSize().width - 320; x >= 0; x -= 53) {
    strip->setContentOffset({x, 0});
    strip->layoutSubviews();
    most = std::max(most, strip->visibleTileViews().size() + strip->recycledTileViews().size());
  }
  EXPECT_LE(most, 4u);
  EXPECT_GE(most, 3u);
}

TEST_F(WallpaperStrip, ATapReportsItsIndexWithTheListPageAndMoreFlag) {
  struct Taps : WallpaperThumbScrollViewDelegate {
    void thumbScrollViewClickedViewAtIndex(WallpaperThumbScrollView&, std::int32_t index, const Array& data,
                                           std::int32_t page, bool more) override {
      seen.push_back({index, data.size(), page, more});
    }
    std::vector<std::tuple<std::int32_t, std::size_t, std::int32_t, bool>> seen;
  };
  auto taps = std::make_shared<Taps>();
  strip->setThumbDelegate(taps);
  strip->setIsMore(true);
  Dictionary first = *wallpaper::wallpaperReplyInfo(
      wallpaper::WallpaperList::kNew, wallpaperPage(0, 30, 95),
      wallpaper::makeRequestInfo(1, wallpaper::makeUiUserInfo(wallpaper::kFirstLoad, wallpaper::kStripTag)));
  strip->fetchWallpaperReturn(first);
  strip->layoutSubviews();
  ASSERT_GE(strip->visibleTileViews().size(), 2u);
  WallpaperThumbView& second = **std::find_if(strip->visibleTileViews().begin(), strip->visibleTileViews().end(),
                                              [](const auto& tile) { return tile->index() == 1; });
  second.tapOne();
  ASSERT_EQ(taps->seen.size(), 1u);
  EXPECT_EQ(taps->seen[0], std::make_tuple(1, std::size_t{30}, 2, true));
}

TEST_F(WallpaperStrip, ADragToTheEndAsksOnceAndAppendsWhenTheStripStops) {
  server.route("/mh/wp-t6-p2.json", jsonReply(wallpaperPage(30, 30, 95)));
  strip->fetchWallpaperReturn(*wallpaper::wallpaperReplyInfo(
      wallpaper::WallpaperList::kNew, wallpaperPage(0, 30, 95),
      wallpaper::makeRequestInfo(1, wallpaper::makeUiUserInfo(wallpaper::kFirstLoad, wallpaper::kStripTag))));
  strip->scrollViewWillBeginDragging();
  strip->setContentOffset({strip->contentSize().width - 320, 0});
  strip->scrollViewDidScroll();
  strip->scrollViewDidScroll();
  ASSERT_EQ(settledPosts(), 1u);
  EXPECT_EQ(server.hits("/mh/wp-t6-p2.json"), 1);
  EXPECT_EQ(strip->dataArray().size(), 30u);  // still held by the finger
  // The wallpaper screen's replies are its own.
  platform::NotificationCenter::defaultCenter().post(
      wallpaper::kFetchWallpaperNotification, nullptr,
      *wallpaper::wallpaperReplyInfo(wallpaper::WallpaperList::kNew, wallpaperPage(900, 3, 3),
                                     wallpaper::makeRequestInfo(1, wallpaper::makeUiUserInfo(wallpaper::kRefresh, wallpaper::kNewGridTag))));
  strip->scrollViewDidEndDragging(false);
  EXPECT_EQ(strip->dataArray().size(), 60u);
  EXPECT_EQ(strip->currentPage(), 3);
  EXPECT_FALSE(strip->isLoadMore());
}

TEST_F(WallpaperStrip, AFailedOrForeignNextPageStopsTheLoadMore) {
  strip->fetchWallpaperReturn(*wallpaper::wallpaperReplyInfo(
      wallpaper::WallpaperList::kNew, wallpaperPage(0, 30, 95),
      wallpaper::makeRequestInfo(1, wallpaper::makeUiUserInfo(wallpaper::kFirstLoad, wallpaper::kStripTag))));
  platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
  strip->scrollViewWillBeginDragging();
  strip->setContentOffset({strip->contentSize().width - 320, 0});
  strip->scrollViewDidScroll();
  EXPECT_TRUE(strip->isLoadMore());
  EXPECT_TRUE(strip->activityView()->isAnimating());
  strip->scrollViewDidEndDragging(false);
  EXPECT_FALSE(strip->isLoadMore());
  EXPECT_FALSE(strip->activityView()->isAnimating());
  platform::testing::settleFor(1);
  EXPECT_LE(strip->contentOffset().x, strip->contentSize().width - 320 - 60);
  // A next page for another page than the one due is refused.
  strip->fetchWallpaperReturn(*wallpaper::wallpaperReplyInfo(
      wallpaper::WallpaperList::kNew, wallpaperPage(60, 30, 95),
      wallpaper::makeRequestInfo(3, wallpaper::makeUiUserInfo(wallpaper::kNextPage, wallpaper::kStripTag))));
  EXPECT_EQ(strip->dataArray().size(), 30u);
  EXPECT_FALSE(strip->moreData());
}

// A strip narrower than its frame bounces back past its start as far as its footer's margin: to
// x = W − w − 60, which lies below 0.
TEST_F(WallpaperStrip, AStoppedLoadMoreScrollsToTheFootersMarginEvenBelowTheStart) {
  strip->fetchWallpaperReturn(*wallpaper::wallpaperReplyInfo(
      wallpaper::WallpaperList::kNew, wallpaperPage(0, 1, 95),
      wallpaper::makeRequestInfo(1, wallpaper::makeUiUserInfo(wallpaper::kFirstLoad, wallpaper::kStripTag))));
  ASSERT_EQ(strip->contentSize().width, 114 + 60);
  platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
  strip->scrollViewWillBeginDragging();
  strip->scrollViewDidScroll();
  ASSERT_TRUE(strip->isLoadMore());
  strip->scrollViewDidEndDragging(false);
  platform::testing::settleFor(1);
  EXPECT_EQ(strip->contentOffset().x, 114 + 60 - 320 - 60);
}

}  // namespace
