/*
 * Drives the wallpaper screen against a test server: opening, paging, changing grids, going into
 * the pager and back, and losing its view to a memory warning. Each test sets up the lists with
 * serveLists before pushScreen, because opening the screen already loads the new list, and then
 * settles the loads and slides it sets off. Two tests also post fetch notifications of their own,
 * built by wallpaperReplyInfo, to stage a reply with a chosen page and tag at a chosen moment.
 */
#include "appearance/wallpapers/wallpaper_view_controller.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "appearance/wallpapers/wallpaper_cell.h"
#include "appearance/wallpapers/wallpaper_detail_view_controller.h"
#include "appearance/wallpapers/wallpaper_service.h"
#include "appearance/wallpapers/wallpaper_test_support.h"
#include "platform/foundation/log.h"
#include "platform/foundation/string_table.h"
#include "platform/testing/settle.h"
#include "platform/testing/user_path.h"
#include "platform/ui/application.h"

namespace {

using namespace wallpapertest;

class WallpaperScreen : public WallpaperScreenTest {};

TEST_F(WallpaperScreen, OpensOnTheNewGridWithItsFirstPage) {
  // 95 wallpapers are three whole pages of 30 and 5 over: more to load after page 1, but 3 pages
  // for the random order, which leaves the partial page out.
  serveLists(95);
  auto screen = pushScreen();
  WallpaperBaseTableView& fresh = *screen->grid(WallpaperViewController::kNewGrid);
  ASSERT_EQ(settledItems(fresh), 30u);
  EXPECT_TRUE(fresh.isDisplay());
  EXPECT_EQ(server.hits("/mh/wp-t6-p1.json"), 1);
  // The hot list is not asked for while its grid has not been shown.
  EXPECT_EQ(server.hits("/mh/hot-p1.json"), 0);
  EXPECT_EQ(screen->nextPage(WallpaperViewController::kNewGrid), 2);
  EXPECT_TRUE(fresh.isMore());
  // The new list's size gave the random order its pages.
  EXPECT_EQ(kService::instance().randomData()->total(), 3);
  EXPECT_EQ(fresh.wifiFail().alpha(), 0);
}

// The new list's size comes from the server: a size past any real list gives the random order its
// most pages, not a page number for every 30 of two billion, and says it was cut.
TEST_F(WallpaperScreen, AHugeListSizeGivesTheRandomOrderItsMostPages) {
  // An integer, a double and a text: replyTotal reads each as 2147483647, which at 30 a page would
  // be over 71 million pages.
  for (const Value& total : {Value(2147483647), Value(1e300), Value("2147483647")}) {
    SCOPED_TRACE(total.stringValue());
    serveLists(95);
    Value page = wallpaperPage(0, 30, 95);
    page.set("total", total);
    // Replaces the first page that serveLists has just set up, so it must come after that call.
    server.route("/mh/wp-t6-p1.json", jsonReply(page));
    // Capturing starts before the push, since the line is logged while the first page is taken in.
    platform::LogCapture log;
    auto screen = pushScreen();
    ASSERT_EQ(settledItems(*screen->grid(WallpaperViewController::kNewGrid)), 30u);
    const WallpaperRandomData& order = *kService::instance().randomData();
    EXPECT_EQ(order.total(), WallpaperRandomData::kMaximumPages);
    ASSERT_TRUE(order.randomArray());
    EXPECT_EQ(order.randomArray()->size(), static_cast<std::size_t>(WallpaperRandomData::kMaximumPages));
    EXPECT_EQ(std::ranges::count_if(log.lines(), [](const std::string& line) {
                return line.find("wallpapers is drawn from its first 1000 pages") != std::string::npos;
              }),
              1);
    // The screen is removed and everything settles before the next total is served, so that one
    // pass does not run into the next.
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(platform::testing::settle());
  }
}

TEST_F(WallpaperScreen, ThirtyOfThirtyShowNoFooterAndThirtyOneDo) {
  // The boundary of having more: with 30 items shown, a total of 30 leaves nothing to fetch, and
  // 31 leaves one wallpaper.
  for (int total : {30, 31}) {
    SCOPED_TRACE(total);
    serveLists(total);
    auto screen = pushScreen();
    WallpaperBaseTableView& hot = *screen->grid(WallpaperViewController::kHotGrid);
    // Calls the delegate method directly, as buttonClicked does after a tap; choosing the hot grid
    // is what loads it.
    screen->segmentControlDidSelectIndex(*screen->segmentView(), WallpaperViewController::kHotGrid);
    ASSERT_EQ(settledItems(hot), 30u);
    EXPECT_EQ(hot.isMore(), total == 31);
    EXPECT_EQ(hot.tableFooterView()->frame().size.height, total == 31 ? WallpaperBaseTableView::kFooterHeight : 0);
    navigation->popViewControllerAnimated(false);
  }
}

TEST_F(WallpaperScreen, ANextPageForAnotherPageFailsAndEndsTheLoadMore) {
  serveLists(300);
  server.route("/mh/wp-t6-p2.json", jsonReply(wallpaperPage(30, 30, 300)));
  auto screen = pushScreen();
  WallpaperBaseTableView& fresh = *screen->grid(WallpaperViewController::kNewGrid);
  ASSERT_EQ(settledItems(fresh), 30u);
  // The whole gesture in order: the drag begins, the content reaches its lower end, the scroll is
  // reported and the finger lifts. It sets off the load of page 2.
  fresh.scrollViewWillBeginDragging();
  fresh.setContentOffset({0, fresh.contentSize().height - fresh.bounds().size.height});
  fresh.scrollViewDidScroll();
  fresh.scrollViewDidEndDragging(false);
  // Without a load under way, the later check that it has ended would prove nothing.
  ASSERT_TRUE(fresh.isLoadMore());
  // Page 3 arrives under the grid's tag while page 2 is due.
  platform::NotificationCenter::defaultCenter().post(
      wallpaper::kFetchWallpaperNotification, nullptr,
      *wallpaper::wallpaperReplyInfo(wallpaper::WallpaperList::kNew, wallpaperPage(60, 30, 300),
                                     wallpaper::makeRequestInfo(3, wallpaper::makeUiUserInfo(wallpaper::kNextPage,
                                                                                             wallpaper::kNewGridTag))));
  // The post is delivered at once and nothing settles in between, so these checks see the effect
  // of the stray page 3 alone: it is not appended, yet it ends the load.
  EXPECT_EQ(fresh.data()->size(), 30u);
  EXPECT_FALSE(fresh.isLoadMore());
  EXPECT_FALSE(fresh.loadingMoreActivity()->isAnimating());
  // Another holder's replies do not touch the grid.
  platform::NotificationCenter::defaultCenter().post(
      wallpaper::kFetchWallpaperNotification, nullptr,
      *wallpaper::wallpaperReplyInfo(wallpaper::WallpaperList::kNew, wallpaperPage(500, 3, 3),
                                     wallpaper::makeRequestInfo(1, wallpaper::makeUiUserInfo(wallpaper::kRefresh,
                                                                                             wallpaper::kStripTag))));
  // Had the tag been ignored, this refresh would have put its 3 items in place of the 30. The next
  // page is still 2, so the page that failed can be asked for again.
  EXPECT_EQ(fresh.data()->size(), 30u);
  EXPECT_EQ(screen->nextPage(WallpaperViewController::kNewGrid), 2);
}

TEST_F(WallpaperScreen, SegmentsAndSwipesChangeGridsAndTheRandomGridDrawsAfresh) {
  serveLists(95);
  auto screen = pushScreen();
  ASSERT_EQ(settledItems(*screen->grid(WallpaperViewController::kNewGrid)), 30u);
  screen->handleNewViewLeftSwipeGesture();
  platform::testing::settleFor(WallpaperViewController::kSlideDuration + 0.1);
  WallpaperBaseTableView& hot = *screen->grid(WallpaperViewController::kHotGrid);
  EXPECT_TRUE(hot.isDisplay());
  EXPECT_FALSE(screen->grid(WallpaperViewController::kNewGrid)->isDisplay());
  EXPECT_EQ(screen->segmentView()->selectedIndex(), WallpaperViewController::kHotGrid);
  // The swipe moves the bar's selection to the hot grid while currentSelect still gives the new
  // grid, so the two cannot stand in for each other.
  EXPECT_EQ(screen->currentSelect(), WallpaperViewController::kNewGrid);
  ASSERT_EQ(settledItems(hot), 30u);
  EXPECT_EQ(hot.frame().origin.x, 0);

  screen->handleHotViewLeftSwipeGesture();
  platform::testing::settleFor(WallpaperViewController::kSlideDuration + 0.1);
  WallpaperBaseTableView& random = *screen->grid(WallpaperViewController::kRandomGrid);
  ASSERT_EQ(settledItems(random), 30u);
  // The page drawn is random, but 95 wallpapers give only pages 0 to 2, so the sum over the three
  // counts the asks whatever the draw.
  const int randomAsks = server.hits("/mh/rand-p0.json") + server.hits("/mh/rand-p1.json") + server.hits("/mh/rand-p2.json");
  EXPECT_EQ(randomAsks, 1);
  // Its segment tapped while it shows: a fresh draw.
  screen->segmentControlDidSelectIndex(*screen->segmentView(), WallpaperViewController::kRandomGrid);
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_FALSE(random.pleoRefreshing());
  EXPECT_EQ(server.hits("/mh/rand-p0.json") + server.hits("/mh/rand-p1.json") + server.hits("/mh/rand-p2.json"), 2);
  EXPECT_EQ(random.contentOffset().y, 0);
}

// A rightward swipe over the hot or random grid slides the grids and the screen stays; over the new
// grid it leaves the screen.
TEST_F(WallpaperScreen, ARightSwipeOverTheHotGridSlidesItAndOverTheNewGridLeaves) {
  serveLists(95);
  auto screen = pushScreen();
  WallpaperBaseTableView& fresh = *screen->grid(WallpaperViewController::kNewGrid);
  WallpaperBaseTableView& hot = *screen->grid(WallpaperViewController::kHotGrid);
  ASSERT_EQ(settledItems(fresh), 30u);
  const platform::testing::UserPath person;
  // Real drags, unlike the handler calls in the test above, also show which gesture takes the
  // swipe: the grids' slide or the way back.
  ASSERT_TRUE(person.drag(fresh, {-200, 0}, 0.15));
  platform::testing::settleFor(WallpaperViewController::kSlideDuration + 0.1);
  ASSERT_TRUE(hot.isDisplay());
  ASSERT_EQ(settledItems(hot), 30u);

  ASSERT_TRUE(person.drag(hot, {200, 0}, 0.15));
  platform::testing::settleFor(WallpaperViewController::kSlideDuration + 0.1);
  EXPECT_EQ(navigation->topViewController(), screen) << "the screen stays";
  EXPECT_TRUE(fresh.isDisplay());
  EXPECT_EQ(screen->segmentView()->selectedIndex(), WallpaperViewController::kNewGrid);

  ASSERT_TRUE(person.drag(fresh, {200, 0}, 0.15));
  platform::testing::settleFor(1);
  EXPECT_NE(navigation->topViewController(), screen) << "the screen left";
}

TEST_F(WallpaperScreen, BackFromThePagerShowsItsLastWallpaper) {
  serveLists(300);
  auto screen = pushScreen();
  WallpaperBaseTableView& fresh = *screen->grid(WallpaperViewController::kNewGrid);
  ASSERT_EQ(settledItems(fresh), 30u);
  // Fills the grid by hand to 30 + 90 = 120 wallpapers, 40 rows of three, without the server's
  // further pages.
  fresh.setTotal(300);
  fresh.setNeedLoadMore(true);
  fresh.setMoreData(wallpaperItems(90));
  fresh.finishLoadMore();
  ASSERT_EQ(fresh.data()->size(), 120u);
  screen->wallpaperDetailScrollToIndex(*screen, 100);
  EXPECT_FALSE(fresh.needLoadMore());
  // Wallpaper 100 is in row 100 / 3 = 33, which lands at the top edge.
  EXPECT_EQ(fresh.contentOffset().y, 33 * WallpaperBaseTableView::kRowHeight);
  // Wallpaper 115 is in row 38. Only rows 38 and 39 are left from there, too few to fill the grid,
  // so it stops at the end of its content, 40 rows down.
  screen->wallpaperDetailScrollToIndex(*screen, 115);
  EXPECT_EQ(fresh.contentOffset().y + fresh.bounds().size.height,
            40 * WallpaperBaseTableView::kRowHeight);
}

// The pager opened on the new grid pages on through the new list; each page it takes joins the grid
// while it is open, so that its back button lands the grid on the wallpaper last seen. Once it is
// closed, a pager's page stays its own.
TEST_F(WallpaperScreen, ThePagersPagesJoinTheNewGridAndItsReturnShowsTheLastWallpaper) {
  serveLists(300);
  auto screen = pushScreen();
  WallpaperBaseTableView& fresh = *screen->grid(WallpaperViewController::kNewGrid);
  ASSERT_EQ(settledItems(fresh), 30u);
  // Row 9 holds wallpapers 27 to 29, the last of page 1. It is scrolled into view first because a
  // table returns cells only for visible rows.
  fresh.scrollToRowAtIndexPath({0, 9}, platform::TableViewScrollPosition::Bottom, false);
  auto lastRow = std::dynamic_pointer_cast<WallpaperCell>(fresh.cellForRowAtIndexPath({0, 9}));
  ASSERT_TRUE(lastRow);
  const platform::testing::UserPath person;
  person.tap(lastRow->item(0));
  platform::testing::settleFor(1);
  auto pager = std::dynamic_pointer_cast<WallpaperDetailViewController>(screen->presentedViewController());
  ASSERT_TRUE(pager);
  ASSERT_EQ(pager->currentIndex(), 27);
  // Three swipes go from 27 to 30, the first wallpaper of page 2, so the pager has to fetch that
  // page.
  for (int page = 0; page < 3; ++page) {
    ASSERT_TRUE(person.drag(*pager->scrollView(), {-200, 0}, 0.15));
    platform::testing::settleFor(1);
  }
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_EQ(pager->dataArray().size(), 60u);
  ASSERT_EQ(pager->currentIndex(), 30);
  EXPECT_EQ(server.hits("/mh/wp-t6-p2.json"), 1) << "the grid asks for nothing of its own";
  EXPECT_EQ(fresh.data()->size(), 60u);
  // The grid's page count moves on with the pager's page, so its own next load does not fetch page
  // 2 again.
  EXPECT_EQ(screen->nextPage(WallpaperViewController::kNewGrid), 3);

  person.tap(platform::localizedString("wp_action_back"));
  platform::testing::settleFor(1);
  ASSERT_EQ(screen->presentedViewController(), nullptr);
  // Wallpaper 30 is in row 30 / 3 = 10, a row the grid has only because the pager's page joined
  // it.
  EXPECT_EQ(fresh.contentOffset().y, 10 * WallpaperBaseTableView::kRowHeight);
  // Page 3 is the very page the grid is due, so it is the pager's being closed that keeps it out.
  platform::NotificationCenter::defaultCenter().post(
      wallpaper::kFetchWallpaperNotification, nullptr,
      *wallpaper::wallpaperReplyInfo(wallpaper::WallpaperList::kNew, wallpaperPage(90, 30, 300),
                                     wallpaper::makeRequestInfo(3, wallpaper::makeUiUserInfo(wallpaper::kNextPage,
                                                                                             wallpaper::kPagerTag))));
  EXPECT_EQ(fresh.data()->size(), 60u);
}

TEST_F(WallpaperScreen, AMemoryWarningWhileHiddenRebuildsTheGrids) {
  serveLists(95);
  auto screen = pushScreen();
  ASSERT_EQ(settledItems(*screen->grid(WallpaperViewController::kNewGrid)), 30u);
  auto cover = std::make_shared<platform::ViewController>();
  // The cover puts the screen out of sight, and the settle lets the transition end before the
  // warning comes.
  navigation->pushViewController(cover, false);
  platform::testing::settle();
  platform::NotificationCenter::defaultCenter().post(platform::kApplicationDidReceiveMemoryWarningNotification);
  EXPECT_FALSE(screen->isViewLoaded());
  // The grids go with the view, so a reference taken before the warning must not be used after it;
  // the test asks for the grid anew each time.
  EXPECT_EQ(screen->grid(WallpaperViewController::kNewGrid), nullptr);
  navigation->popViewControllerAnimated(false);
  platform::testing::settle();
  ASSERT_NE(screen->grid(WallpaperViewController::kNewGrid), nullptr);
  ASSERT_EQ(settledItems(*screen->grid(WallpaperViewController::kNewGrid)), 30u);
  // From the page cache: the server was asked once.
  EXPECT_EQ(server.hits("/mh/wp-t6-p1.json"), 1);
}

}  // namespace
