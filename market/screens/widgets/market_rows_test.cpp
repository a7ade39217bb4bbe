// The newer market's icon rows and tiles, album strip, section headers, server pictures, category
// tile and category row.

#include <gtest/gtest.h>

#include "market/data/market_data_test_fixtures.h"
#include "market/data/newer/app_info_data_collection.h"
#include "market/data/newer/app_item_data_source.h"
#include "market/screens/newer/free_root_album_view.h"
#include "market/screens/widgets/app_free_section_header_view.h"
#include "market/screens/widgets/app_icon_scroll_view.h"
#include "market/screens/widgets/k_app_category_cell.h"
#include "market/screens/widgets/market_image_view.h"
#include "net/net_test_support.h"
#include "platform/device/reachability.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/net/image_cache.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace {

using platform::Dictionary;
using platform::Rect;
using platform::Value;
using platform::testing::Reply;
namespace fx = marketfixture;

// The item array a row is built from; the count decides whether the row is short enough to ask for
// more by itself.
Value iconRowItems(int count) { return Value(fx::apps(1, count, "zh-Hans")); }

// The data source's answers as the rows see them; every page the rows ask goes to a server that
// drops the connection, so each request comes back as a failed notice naming its type and page.
class IconRowTest : public ::testing::Test {
 protected:
  // All of this has to stand before a row is built, because a short row sends its first request as
  // soon as it is laid out. The preferred language matches the zh-Hans fixtures, so names can be
  // compared as text.
  void SetUp() override {
    platform::Languages::setPreferred({"zh-Hans"});
    server.setFallback([](const platform::testing::ServedRequest&) { return Reply{.resetConnection = true}; });
    nettest::pointHostsAt(server.url(""));
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
    // Records each notice as a (type, page) pair. Pages posted by answer() pass through here as
    // well as failed requests, so the size of the list is the sum of both.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, AppItemDataSource::kReturnNotification, nullptr,
        [this](const platform::Notification& n) { asked.emplace_back(n.userInfo.at("type").integerValue(),
                                                                     n.userInfo.at("page").integerValue()); });
  }
  void TearDown() override {
    // Settling comes first, so that requests still out are told while the observer and the server
    // exist. The observer captures this and has to be removed before the fixture goes.
    EXPECT_TRUE(platform::testing::settle());
    platform::NotificationCenter::defaultCenter().removeObserver(this);
  }

  // A good page of that reply type for the model (posted as the data source would).
  void answer(int type, int page, const std::shared_ptr<AppInfoDataCollection>& to, int status = 0, int num = 0) {
    // The collect entry names the model the page belongs to; rows compare it with their own, which
    // lets a test post a page meant for another model. Status 0 is a good reply.
    platform::NotificationCenter::defaultCenter().post(
        AppItemDataSource::kReturnNotification, &AppItemDataSource::sharedSingleton(),
        {{"status", status}, {"type", type}, {"page", page}, {"num", num}, {"collect", Value(to)}});
  }
  // Lets every request out be answered and told, then checks that at least that many were.
  void settleAndCheckAsked(std::size_t count) {
    ASSERT_TRUE(platform::testing::settle());
    ASSERT_GE(asked.size(), count);
  }
  // The layout pass is forced here so that the tiles exist, and a short row has asked, before the
  // test looks. Rows made here share the fixture's model, so one posted answer reaches all of them
  // that wait for its type.
  std::shared_ptr<AppIconScrollView> rootRow(int type, int items) {
    auto row = AppIconScrollView::initWithDicsArray(iconRowItems(items), type, model);
    row->layoutIfNeeded();
    return row;
  }

  platform::testing::HttpTestServer server;
  std::shared_ptr<AppInfoDataCollection> model = AppInfoDataCollection::create();
  std::vector<std::pair<std::int64_t, std::int64_t>> asked;
};

// Two tiles take 2 × 86 = 172 points, which does not fill a row 320 wide. A row of type 1 asks
// with reply type 22, and the waiting tile stands behind the items at index 2.
TEST_F(IconRowTest, AShortRowAsksPageTwoAtOnceAndShowsAWaitingTileUntilTheAnswer) {
  auto row = rootRow(1, 2);
  EXPECT_TRUE(row->isLoading());
  ASSERT_EQ(row->visibleTileViews().size(), 3u);
  EXPECT_TRUE(row->visibleTileViewForIndex(2)->isWaiting());
  EXPECT_FALSE(row->visibleTileViewForIndex(1)->isWaiting());
  EXPECT_EQ(row->visibleTileViewForIndex(0)->nameLabel()->text(), "叶子笔记");
  // Only until the first failure: the row asks again at once, which a settle would run past.
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !asked.empty(); }, 10));
  EXPECT_EQ(asked[0], std::make_pair(std::int64_t{22}, std::int64_t{2}));
  // The failure's reload finds the list still short and asks again, until four failures.
  EXPECT_EQ(row->requestFailedCount(), 1);
  // A failure does not move the row on: the same page 2 is asked for in each of the four tries.
  EXPECT_EQ(row->nextPage(), 2);
  settleAndCheckAsked(4);
  EXPECT_EQ(asked[3], std::make_pair(std::int64_t{22}, std::int64_t{2}));
  // The extra second gives a fifth request time to show itself. With none out, the waiting tile
  // has gone and the two items remain.
  ASSERT_TRUE(platform::testing::settleFor(1));
  EXPECT_EQ(asked.size(), 4u);
  EXPECT_FALSE(row->isLoading());
  EXPECT_EQ(row->visibleTileViews().size(), 2u);
}

// The index list runs to page 7 and the second list counts on from there. For a type 2 row these
// are reply types 8 and 26: the row's page 8 is asked for as page 8 − 7 = 1 of type 26, and its
// answer makes the next page 1 + 7 + 1 = 9.
TEST_F(IconRowTest, PagesRunThroughTheIndexListThenTheSecondListAndStopAtItsLimit) {
  auto row = rootRow(2, 10);
  for (int page = 2; page <= 7; ++page) answer(8, page, model);
  EXPECT_EQ(row->nextPage(), 8);
  row->sendRequestForNextPage();
  // Seven entries are the six pages posted above and the one failed request, which is the last to
  // be recorded.
  settleAndCheckAsked(7);
  EXPECT_EQ(asked.back(), std::make_pair(std::int64_t{26}, std::int64_t{1}));
  answer(26, 1, model);
  EXPECT_EQ(row->nextPage(), 9);
  row->refreshUIWithReqStatus(0, 0);
  EXPECT_EQ(row->nextPage(), 0) << "a good reply for page 0 names page 0 next";

  // A second-list reply before the row reached its second list is not its answer.
  auto limited = rootRow(1, 10);
  answer(25, 3, model);
  EXPECT_EQ(limited->nextPage(), 2);
  // Type and page are right here but the collection is another one, so the row stays at page 2.
  answer(22, 2, AppInfoDataCollection::create());
  EXPECT_EQ(limited->nextPage(), 2);
  for (int page = 2; page <= 7; ++page) answer(22, page, model);
  // The row takes its position from the page in the reply, not by counting, so the test can jump
  // to the end: 20 + 7 + 1 = 28.
  answer(25, 20, model);
  EXPECT_EQ(limited->nextPage(), 28);
  // The second list's last page has come: the row asks no more, so no waiting tile is left hanging.
  EXPECT_TRUE(limited->isListFull());
  const std::size_t before = asked.size();
  // This is 31 points past the end of the content, a pull that makes a row ask when its list is
  // not full.
  limited->setContentOffset({limited->contentSize().width - 320 + 31, 0});
  ASSERT_TRUE(platform::testing::settleFor(1));
  EXPECT_FALSE(limited->isLoading());
  EXPECT_EQ(asked.size(), before);
}

// A type 4 row asks with reply type 23. The failure count stops the row from asking by itself, as
// the reload shows; the pull is a separate way in that ignores the count.
TEST_F(IconRowTest, AfterFourFailuresTheWaitingTileStaysAwayButAPullStillAsks) {
  auto row = rootRow(4, 2);
  settleAndCheckAsked(4);
  EXPECT_EQ(row->requestFailedCount(), 4);
  row->reloadData();
  ASSERT_TRUE(platform::testing::settleFor(1));
  EXPECT_EQ(asked.size(), 4u);
  EXPECT_EQ(row->tilesCount(), 2);
  // The two tiles fit in the row, so its resting offset is 0 and 31 is already a pull past the
  // end.
  row->setContentOffset({31, 0});
  EXPECT_TRUE(row->isLoading());
  EXPECT_EQ(row->tilesCount(), 2);  // no waiting tile
  settleAndCheckAsked(5);
  EXPECT_EQ(asked[4], std::make_pair(std::int64_t{23}, std::int64_t{2}));
  // The notice reaches rows without naming one and sets the failure count back to zero, which
  // allows requests without a pull again.
  platform::NotificationCenter::defaultCenter().post(AppIconScrollView::kResetFailedCountNotification);
  EXPECT_EQ(row->requestFailedCount(), 0);
}

// Offsets go to the nearest multiple of 86, with an exact half going down: 120 / 86 = 1.40 gives
// 86, 130 / 86 = 1.51 gives 172, 43 gives 0 and 44 gives 86. At the far end the row stays put,
// since snapping back would cut off the last tile.
TEST_F(IconRowTest, ReleasedRowsSnapToWholeTilesExceptAtTheirEnd) {
  auto row = rootRow(5, 20);
  const double end = row->contentSize().width - row->bounds().size.width;
  for (const auto& [released, settled] : std::vector<std::pair<double, double>>{
           {120, 86}, {130, 172}, {43, 0}, {44, 86}, {end, end}}) {
    row->setContentOffset({released, 0});
    // Setting the offset in code ends no drag, so the delegate call is made by hand. The loop then
    // runs on, so that a move spread over time is over before the offset is read.
    row->scrollViewDidEndDecelerating(*row);
    platform::RunLoop::main().advanceBy(1);
    EXPECT_DOUBLE_EQ(row->contentOffset().x, settled) << released;
  }
}

// At offset 0 a row 320 wide meets tiles 0 to 3; at 43 it meets tiles 0 to 4, because 43 + 320 =
// 363 passes 4 × 86 = 344. So one tile more than at first may be made, and the rest of the scroll
// has to reuse those.
TEST_F(IconRowTest, ALongRowKeepsOnlyTheTilesInViewAndReusesThem) {
  auto row = rootRow(2, 300);
  EXPECT_DOUBLE_EQ(row->contentSize().width, 300 * 86);
  const std::size_t shown = row->visibleTileViews().size();
  EXPECT_LE(shown, 5u);
  std::set<const AppIconView*> made;
  for (const auto& tile : row->visibleTileViews()) made.insert(tile.get());
  // Half-tile steps visit both aligned and split positions. The last offset is 3397, which shows
  // tiles 39 to 43, so tile 41 is in view below and tile 0 is not.
  for (double x = 0; x < 86 * 40; x += 43) {
    row->setContentOffset({x, 0});
    row->layoutIfNeeded();
    for (const auto& tile : row->visibleTileViews()) made.insert(tile.get());
  }
  EXPECT_LE(made.size(), shown + 1);
  EXPECT_DOUBLE_EQ(row->visibleTileViewForIndex(41)->frame().origin.x, 41 * 86);
  EXPECT_TRUE(row->isDisplayingTileForIndex(41));
  EXPECT_FALSE(row->isDisplayingTileForIndex(0)) << "the first tile went back to the reuse set";
}

// The four callbacks write to one list, so the comparison checks their order and also that no
// other callback came along. The first number is the list type for a root row and the custom
// number for a custom row; the second is the tile's index.
TEST_F(IconRowTest, PressesNameTheListOrTheCustomNumber) {
  struct Listener : AppListScrollDelegate {
    std::vector<std::string> calls;
    void onAppItemSelectedInList(int type, int index) override { add("list", type, index); }
    void onAppItemDownloadPressedInList(int type, int index) override { add("download", type, index); }
    void onAppItemSelectedInCustomListNum(int num, int index) override { add("custom", num, index); }
    void onAppItemDownloadPressedInCustomListNum(int num, int index) override { add("custom download", num, index); }
    void add(const char* what, int a, int b) { calls.push_back(std::string(what) + " " + std::to_string(a) + "," + std::to_string(b)); }
  };
  auto listener = std::make_shared<Listener>();
  auto row = rootRow(2, 10);
  row->setDelegate1(listener);
  row->visibleTileViewForIndex(1)->onIconPressed();
  row->visibleTileViewForIndex(2)->downloadButton()->sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  auto custom = AppIconScrollView::initCustomWithDicsArray(iconRowItems(5), 3, model);
  custom->layoutIfNeeded();
  custom->setDelegate1(listener);
  custom->visibleTileViewForIndex(0)->onIconPressed();
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"list 2,1", "download 2,2", "custom 3,0"}));
  // Custom rows are 106 high: their tiles carry no download button to be cut off.
  EXPECT_DOUBLE_EQ(custom->frame().size.height, 106);
  EXPECT_EQ(custom->visibleTileViewForIndex(0)->downloadButton(), nullptr);
  EXPECT_FALSE(custom->isLoading());
}

// Spacing and content width come from different numbers: three items give 3 × 86 = 258 points of
// content, while the tiles start at 0, 80 and 160. An empty array or a null value gives no row at
// all, so a caller has to check the pointer.
TEST_F(IconRowTest, ASearchRowBuildsItsTilesEightyApartOverAContentOf86AnItem) {
  EXPECT_EQ(AppIconScrollView::initWithItemsArray(Value(platform::Array{})), nullptr);
  EXPECT_EQ(AppIconScrollView::initWithItemsArray(Value()), nullptr);
  auto row = AppIconScrollView::initWithItemsArray(iconRowItems(3));
  ASSERT_TRUE(row);
  EXPECT_DOUBLE_EQ(row->contentSize().width, 258);
  ASSERT_EQ(row->directTiles().size(), 3u);
  for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(row->directTiles()[k]->frame().origin.x, 80 * k);
  struct Listener : AppListScrollDelegate {
    int selected = -1;
    // A search row has neither list type nor custom number, so its press reports the index alone.
    void onAppItemSelectedWithIndex(int index) override { selected = index; }
  };
  auto listener = std::make_shared<Listener>();
  row->setDelegate1(listener);
  row->directTiles()[2]->onIconPressed();
  EXPECT_EQ(listener->selected, 2);
}

// One badge view serves the kinds: the flag moves and resizes it, and flag 0 hides it. The frames
// differ by kind, so a reused tile has to be configured again for its new item.
TEST(IconTile, BadgesSitByTheirKindAndTheNewMarkLeavesWithTheRoot) {
  auto tile = AppIconView::initWithAppDic(fx::app(3, "zh-Hans"), true);
  tile->configRecommendIconWithFlag(0);
  EXPECT_TRUE(tile->badge()->isHidden());
  for (const auto& [flag, frame] : std::vector<std::pair<int, Rect>>{
           {1, Rect(65, 0.5, 24, 24)}, {6, Rect(59, 5.5, 24, 53)}, {11, Rect(46, -7.5, 45, 45)}, {5, Rect(41, 7.5, 39, 39)}}) {
    tile->configRecommendIconWithFlag(flag);
    EXPECT_FALSE(tile->badge()->isHidden());
    EXPECT_EQ(tile->badge()->frame(), frame) << flag;
  }
  Value fresh = fx::app(4, "zh-Hans");
  fresh.set("mrk_app_isnew", true);
  fresh.set("nn", "");
  tile->configWithAppDic(fresh);
  EXPECT_FALSE(tile->newMark()->isHidden());
  EXPECT_EQ(tile->nameLabel()->text(), "潮汐时钟");
  // The notice names no tile; a tile showing the mark listens for it and hides the mark itself.
  platform::NotificationCenter::defaultCenter().post(AppIconView::kRemoveNewNotification);
  EXPECT_TRUE(tile->newMark()->isHidden());
  // A waiting tile hides its icon and button and takes no touches, so it cannot be pressed as an
  // item. Turning the indicator off has to undo this, since the same tile may show an item next.
  tile->showIndicator(true);
  EXPECT_TRUE(tile->iconView()->isHidden());
  EXPECT_TRUE(tile->downloadButton()->isHidden());
  EXPECT_FALSE(tile->isUserInteractionEnabled());
  tile->showIndicator(false);
  EXPECT_FALSE(tile->iconView()->isHidden());
  EXPECT_FALSE(tile->isWaiting());
}

// A finger on a row's reusable tile darkens its icon; the tiles a row builds directly carry icon,
// new mark, rounded mask, badge, name and button, and no dark mask.
TEST(IconTile, OnlyTheReusableTileDarkensUnderAFinger) {
  // The dispatcher looks for the touched view through the window, so the tiles have to be inside a
  // visible one.
  auto window = std::make_shared<platform::Window>();
  window->makeKeyAndVisible();
  std::shared_ptr<AppIconView> reusable = AppIconView::initWithAppDic(fx::app(3, "zh-Hans"), true);
  window->addSubview(reusable);
  for (const std::shared_ptr<AppIconView>& direct : {AppIconView::initWithIndex(1), AppIconView::initWithNoDownloadStyleIndex(2)}) {
    window->addSubview(direct);
    EXPECT_TRUE(direct->iconView() && direct->newMark() && direct->badge() && direct->nameLabel());
    // The direct tiles stand at an offset set by their index, so the point inside the tile is
    // converted to window coordinates before the touch is sent.
    const platform::Point finger = direct->convertPointToView({43, 43}, nullptr);
    EXPECT_EQ(platform::TouchDispatcher::shared().touch(finger, platform::TouchPhase::Began).get(), direct.get());
    EXPECT_EQ(direct->iconMask(), nullptr) << direct->frame().origin.x;
    // The touch is cancelled, not ended, so that nothing counts as pressed and the next Began
    // starts fresh.
    platform::TouchDispatcher::shared().touch(finger, platform::TouchPhase::Cancelled);
  }
  platform::TouchDispatcher::shared().touch({43, 43}, platform::TouchPhase::Began);
  ASSERT_TRUE(reusable->iconMask());
  EXPECT_FALSE(reusable->iconMask()->isHidden());
  platform::TouchDispatcher::shared().touch({43, 43}, platform::TouchPhase::Cancelled);
  EXPECT_TRUE(reusable->iconMask()->isHidden());
}

// --- Album strip and headers --------------------------------------------------------------------------

struct StripCovers : FreeRootAlbumViewDataSource, FreeRootAlbumViewDelegate {
  int count = 3;
  std::vector<int> tapped;
  int albumViewCounts(FreeRootAlbumView&) override { return count; }
  std::string albumViewUrlAtIndex(FreeRootAlbumView&, int) override { return ""; }
  void AlbumViewDidSelectedAtIndex(int index, FreeRootAlbumView&) override { tapped.push_back(index); }
};

// Three covers give 3 × 168 = 504 points of content and stand at 4, 172 and 340. An offset of 100
// is past half of 168 and goes to 168, while 80 goes back to 0. At 504 − 320 = 184 the strip is at
// its end and stays there, although 168 is close by.
TEST(AlbumStrip, CoversStand168ApartAndTheStripSnapsToThem) {
  auto covers = std::make_shared<StripCovers>();
  // Framed as the root frames it: the covers stand as far up again inside the strip.
  auto strip = FreeRootAlbumView::create(Rect(0, -2, 320, 107));
  EXPECT_EQ(strip->scrollView().frame(), Rect(0, -2, 320, 107));
  EXPECT_EQ(strip->covers().size(), 2u);  // the empty frames before the first reload
  strip->setDataSource(covers);
  strip->setDelegate(covers);
  strip->reloadAlbumView();
  EXPECT_DOUBLE_EQ(strip->scrollView().contentSize().width, 504);
  ASSERT_EQ(strip->covers().size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(strip->covers()[i]->frame().origin.x, 4 + 168 * i);
  for (const auto& [released, settled] : std::vector<std::pair<double, double>>{{100, 168}, {80, 0}, {184, 184}}) {
    strip->scrollView().setContentOffset({released, 0});
    // The false says that no deceleration follows, so the strip has to snap in this very call.
    strip->scrollViewDidEndDragging(strip->scrollView(), false);
    platform::RunLoop::main().advanceBy(1);
    EXPECT_DOUBLE_EQ(strip->scrollView().contentOffset().x, settled) << released;
  }
  // The last subview of the scroll view is the button of the third cover, hence index 2.
  auto button = std::dynamic_pointer_cast<platform::Button>(strip->scrollView().subviews().back());
  ASSERT_TRUE(button);
  button->sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  EXPECT_EQ(covers->tapped, std::vector<int>{2});
  covers->count = 0;
  strip->reloadAlbumView();
  EXPECT_TRUE(strip->covers().empty());
  EXPECT_TRUE(strip->scrollView().subviews().empty());
}

// Both kinds of header share one button and one delegate; how the header was made decides which
// callback a press takes and which number it carries.
TEST(SectionHeader, MoreNamesTheTypeOrTheCustomNumberAndACountOfZeroShowsOnlyTheTitle) {
  struct Listener : AppSectionHeaderDelegate {
    std::vector<std::string> calls;
    void onShowMorePressedOnType(int type) override { calls.push_back("type " + std::to_string(type)); }
    void onCustomShowMorePressedForIndex(int n) override { calls.push_back("custom " + std::to_string(n)); }
  };
  auto listener = std::make_shared<Listener>();
  auto typed = AppFreeSectionHeaderView::initWithTitle("热门推荐", 3);
  auto custom = AppFreeSectionHeaderView::initWithCustomTitle("装机必备", 2);
  for (const auto& header : {typed, custom}) {
    header->setDelegate1(listener);
    header->showMoreButton()->sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  }
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"type 3", "custom 2"}));
  auto counted = AppFreeSectionHeaderView::initWithTitleAppCount("必备", 12);
  EXPECT_EQ(counted->countLabel()->text(), "12款");
  // With a count of 0 the label and the button are not made at all, so their getters return null
  // and the title is the single subview.
  auto empty = AppFreeSectionHeaderView::initWithTitleAppCount("必备", 0);
  EXPECT_EQ(empty->countLabel(), nullptr);
  EXPECT_EQ(empty->subviews().size(), 1u);
  EXPECT_EQ(empty->showMoreButton(), nullptr);
}

// --- Server pictures ------------------------------------------------------------------------------------

std::string rowsPngOf(int width, int height) {
  // Real PNG data, so that a served picture passes through the decoder like any other. The tests
  // tell pictures apart by their size, not by their content.
  const platform::Data png = platform::Image::fromPixels(platform::PixelBuffer::make(width, height))->pngData().value();
  return std::string(png.begin(), png.end());
}

// The cut shortens the height and never scales: 640 × 400 becomes 640 × 280, 320 × 500 becomes 320
// × 280, and a picture of exactly 280 stays as it is.
TEST(MarketImage, TallPicturesAreCutToTheBannerAndOnlyTheLastLoadShows) {
  platform::testing::HttpTestServer server;
  server.route("/wide.png", Reply{.body = rowsPngOf(640, 400)});
  server.route("/banner.png", Reply{.body = rowsPngOf(640, 280)});
  server.route("/upright.png", Reply{.body = rowsPngOf(320, 500)});
  server.route("/broken.png", Reply{.body = "not a picture"});
  const auto placeholder = platform::Image::named("iconMask.png");
  for (const auto& [path, width, height] : std::vector<std::tuple<std::string, int, int>>{
           {"/wide.png", 640, 280}, {"/banner.png", 640, 280}, {"/upright.png", 320, 280}}) {
    auto view = std::make_shared<MarketImageView>(Rect(0, 0, 320, 140));
    view->setMarketImageWithURL(server.url(path), placeholder);
    EXPECT_EQ(view->image(), placeholder);
    ASSERT_TRUE(platform::testing::settle());
    ASSERT_NE(view->image(), placeholder) << path;
    EXPECT_EQ(view->image()->pixelWidth(), width) << path;
    EXPECT_EQ(view->image()->pixelHeight(), height) << path;
  }
  auto twice = std::make_shared<MarketImageView>(Rect(0, 0, 320, 140));
  twice->setMarketImageWithURL(server.url("/wide.png"));
  twice->setMarketImageWithURL(server.url("/upright.png"));
  // The longer settling leaves time for the first picture to arrive if it were still wanted. The
  // widths tell the two apart: 640 would be the first address, 320 is the second.
  ASSERT_TRUE(platform::testing::settleFor(1));
  ASSERT_NE(twice->image(), nullptr);
  EXPECT_EQ(twice->image()->pixelWidth(), 320);

  auto broken = std::make_shared<MarketImageView>(Rect(0, 0, 320, 140));
  broken->setMarketImageWithURL(server.url("/broken.png"), placeholder);
  ASSERT_TRUE(platform::testing::settleFor(1));
  // The one hit proves that the picture was asked for, so the placeholder is there because the
  // body could not be decoded and not because nothing was loaded.
  ASSERT_EQ(server.hits("/broken.png"), 1);
  EXPECT_EQ(broken->image(), placeholder);
}

// The cut belongs to a download's arrival: a cached picture, however tall, shows whole.
TEST(MarketImage, TrafficSavingShowsOnlyCachedPicturesAndShowsThemWhole) {
  platform::testing::HttpTestServer server;
  server.route("/cached.png", Reply{.body = rowsPngOf(40, 30)});
  server.route("/fresh.png", Reply{.body = rowsPngOf(40, 30)});
  server.route("/tall.png", Reply{.body = rowsPngOf(640, 400)});
  // This view fills the cache for the other one by ordinary downloads. Its tall picture is shown
  // 280 high, yet the cache keeps all 400 rows, as the last part shows.
  auto loader = std::make_shared<MarketImageView>(Rect(0, 0, 40, 30));
  loader->setMarketImageWithURL(server.url("/cached.png"));
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_NE(loader->image(), nullptr);
  loader->setMarketImageWithURL(server.url("/tall.png"));
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_EQ(loader->image()->pixelHeight(), 280);
  const auto placeholder = platform::Image::named("iconMask.png");
  auto saving = std::make_shared<MarketImageView>(Rect(0, 0, 40, 30));
  saving->setImageWithURL(server.url("/fresh.png"), placeholder, true);
  ASSERT_TRUE(platform::testing::settleFor(1));
  EXPECT_EQ(saving->image(), placeholder);
  // No hit means that the address was never asked for, not merely that its picture was left out.
  EXPECT_EQ(server.hits("/fresh.png"), 0);
  saving->setImageWithURL(server.url("/cached.png"), placeholder, true);
  // Checked before any settling: a picture held in memory is set within the call itself.
  EXPECT_NE(saving->image(), placeholder) << "shown at once";
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(server.hits("/cached.png"), 1);
  // With memory emptied, the tall picture can come only from its file; the hit count of 1 at the
  // end rules out a second download.
  platform::ImageCache::shared().clearMemory();
  saving->setImageWithURL(server.url("/tall.png"), placeholder, true);
  ASSERT_NE(saving->image(), placeholder) << "its file read at once";
  EXPECT_EQ(saving->image()->pixelWidth(), 640);
  EXPECT_EQ(saving->image()->pixelHeight(), 400);
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(server.hits("/tall.png"), 1);
}

// The cache-only set-up cancels the view's pending download, with an address or without: the
// picture of the address set earlier would otherwise take the place of the one set.
TEST(MarketImage, TheCacheOnlySetUpCancelsThePendingDownload) {
  platform::testing::HttpTestServer server;
  server.route("/earlier.png", Reply{.body = rowsPngOf(40, 30)});
  const auto placeholder = platform::Image::named("iconMask.png");
  const struct {
    const char* what;
    std::optional<std::string> url;
  } setUps[] = {{"an address not cached", server.url("/later.png")}, {"no address", std::nullopt}};
  for (const auto& setUp : setUps) {
    SCOPED_TRACE(setUp.what);
    auto view = std::make_shared<MarketImageView>(Rect(0, 0, 40, 30));
    // Each round has its own query, so the second cannot find the first round's picture in the
    // cache and really has a download pending when the cache-only call comes.
    view->setMarketImageWithURL(server.url(setUp.url ? "/earlier.png?1" : "/earlier.png?2"));
    view->setImageWithURL(setUp.url, placeholder, true);
    ASSERT_TRUE(platform::testing::settle());
    EXPECT_EQ(view->image(), placeholder);
  }
}

// The band is 30 points high at the foot of the tile, so in a tile of 141 it starts at 141 − 30 =
// 111.
TEST(CategoryTile, ShowsTitleAndCountAndReportsItsOwnCopyOfTheCategory) {
  struct Listener : RecommendCategoryItemViewDelegate {
    Value pressed;
    void onRecommendCategoryItemViewPressedForDic(const Value& category) override { pressed = category; }
  };
  Value category(Dictionary{{"ti", "效率"}, {"count", "86"}, {"id", "7"}});
  auto tile = RecommendCategoryItemView::initWithFrame(Rect(0, 0, 300, 141), category);
  EXPECT_EQ(tile->titleLabel()->text(), "效率");
  EXPECT_EQ(tile->numberLabel()->text(), "共有86款应用");
  EXPECT_EQ(tile->blackBanner()->frame(), Rect(0, 111, 300, 30));
  EXPECT_DOUBLE_EQ(tile->blackBanner()->alpha(), 0.65);
  auto listener = std::make_shared<Listener>();
  tile->setDelegate(listener);
  // The caller's dictionary is changed after the tile was made. The press must still report the
  // old title, so the tile may not share its dictionary with the caller.
  category.set("ti", "changed");
  tile->touchesEnded({}, platform::Event{});
  EXPECT_EQ(listener->pressed["ti"], Value("效率"));
}

// The same cell is filled twice, as a table does when it reuses a row. Each field of the second
// category has to replace or clear the first one's, or the row would show a mix of the two.
TEST(CategoryRow, AReusedRowTakesTheNewCategoryAndAMissingCountShowsNothing) {
  platform::testing::HttpTestServer server;
  server.route("/a.png", Reply{.body = rowsPngOf(56, 56)});
  auto cell = kAppCategoryCell::create();
  cell->updateCellWithDic(Value(Dictionary{{"name", "游戏"}, {"total", "120"}, {"logo", server.url("/a.png")}}), "1002");
  EXPECT_EQ(cell->titleLabel().text(), "游戏");
  EXPECT_EQ(cell->countLabel().text(), "共120款应用");
  EXPECT_EQ(cell->reportPos(), "1002");
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_TRUE(cell->icon().image());
  EXPECT_EQ(cell->icon().image()->pixelWidth(), 56);
  // The total is the number 7 here and not text, which the cell treats as no count: the label is
  // emptied. Without a logo the icon goes back to its placeholder at once, with no settling
  // needed.
  cell->updateCellWithDic(Value(Dictionary{{"name", "工具"}, {"total", 7}}));
  EXPECT_EQ(cell->titleLabel().text(), "工具");
  EXPECT_EQ(cell->countLabel().text(), "");
  EXPECT_EQ(cell->icon().image(), platform::Image::named("iconMask.png"));
}

}  // namespace
