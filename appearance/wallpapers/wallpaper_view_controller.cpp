/*
 * Runs a screen of three grids, of which one at a time carries the display flag and the delegate.
 * Requests leave through fetch with the grid's tag; replies come back as notifications, which
 * fetchReturn sorts before handleFetchWallpaperReturn fills the grid and advances its next page
 * number. Grids change either at once, through exchangeBaseTableView and showGrid, or by a slide
 * that finishSlide completes, and both ways load the first page on a grid's first display. A
 * memory warning while the screen is out of sight drops the grids, so the reply and animation
 * callbacks test for them before use.
 */
#include "appearance/wallpapers/wallpaper_view_controller.h"

#include "appearance/wallpapers/wallpaper_detail_view_controller.h"
#include "appearance/wallpapers/wallpaper_service.h"
#include "common/helpers/utility_helper.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/navigation_controller.h"

using platform::Dictionary;
using platform::Rect;

namespace {

constexpr const char* kWallpaperScreenPageName = "market.WallpaperViewController";
// Indexed by Grid, so the order must stay new, hot, random.
constexpr const char* kWallpaperGridUses[] = {"Wallpaper.newViewDisplay", "Wallpaper.hotViewDisplay",
                                              "Wallpaper.randomViewDisplay"};

void trackWallpaperFunction(const char* name) {
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackFuncUsing(name);
}

}  // namespace

std::shared_ptr<WallpaperViewController> WallpaperViewController::create() {
  return std::make_shared<WallpaperViewController>();
}

WallpaperViewController::WallpaperViewController() {
  setTitle(platform::localizedString("wp_title"));
  setHidesBottomBarWhenPushed(true);
  platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
  const std::pair<const char*, Grid> lists[] = {{wallpaper::kFetchWallpaperNotification, kNewGrid},
                                                {wallpaper::kFetchHotWallpaperNotification, kHotGrid},
                                                {wallpaper::kFetchRandomWallpaperNotification, kRandomGrid}};
  for (const auto& [name, which] : lists) {
    // The handler holds a bare this, so no observation may outlive the screen; they are kept in
    // observations_, a member that goes with it. Replies can arrive before the view is loaded,
    // when there are no grids yet.
    observations_.push_back(center.observe(name, nullptr, [this, which](const platform::Notification& notification) {
      fetchReturn(which, notification.userInfo);
    }));
  }
  // Paired with resignRandomData in the destructor; keep the two calls balanced.
  kService::instance().registerRandomData();
}

WallpaperViewController::~WallpaperViewController() {
  kService::instance().resignRandomData();
  for (auto& grid : grids_) {
    // The grids are shared objects and may be held elsewhere for longer than the screen, so they
    // must not keep it as their delegate.
    if (grid) grid->setBaseDelegate({});
  }
}

// shared_from_this needs an owning shared_ptr, so this cannot be called from the constructor or
// the destructor; delegates are therefore set from viewDidLoad on.
std::shared_ptr<WallpaperViewController> WallpaperViewController::strongSelf() {
  return std::static_pointer_cast<WallpaperViewController>(shared_from_this());
}

const char* WallpaperViewController::tagOf(Grid which) {
  switch (which) {
    case kHotGrid:
      return wallpaper::kHotGridTag;
    case kRandomGrid:
      return wallpaper::kRandomGridTag;
    case kNewGrid:
      break;
  }
  return wallpaper::kNewGridTag;
}

void WallpaperViewController::viewDidLoad() {
  view()->setBackgroundColor(UtilityHelper::marketBgColor());
  segmentView_ = WallpaperSegmentControl::create(
      Rect(0, 0, 320, kSegmentHeight),
      {platform::localizedString("wp_segment_title_new"), platform::localizedString("wp_segment_title_hot"),
       platform::localizedString("wp_segment_title_random")},
      platform::Image::named("segment_unSelect.png"), platform::Image::named("segment_select.png"), nullptr);
  // Selected before the delegate is set, so this cannot call back into the screen while the grids
  // do not exist yet.
  segmentView_->setSelectButtonAtIndex(currentSelect_);
  segmentView_->setDelegate(strongSelf());
  view()->addSubview(segmentView_);
  // The grids must exist before the next two calls, which dereference them without a test.
  buildGrids();
  exchangeBaseTableView();
  addSwipeRecognizers();
}

void WallpaperViewController::buildGrids() {
  const Rect area = view()->bounds();
  for (auto& grid : grids_) {
    grid = WallpaperBaseTableView::create(Rect(0, kSegmentHeight, area.size.width, area.size.height - kSegmentHeight));
    // The grids are only made here; showGrid or slide puts them into the view. The flag says that
    // the first page has still to be fetched.
    grid->setFirstDisplay(true);
  }
}

void WallpaperViewController::addSwipeRecognizers() {
  // The screen owns the recognizers through recognizers_, so a handler holding it strongly would
  // keep both alive for good.
  std::weak_ptr<WallpaperViewController> weakSelf = strongSelf();
  auto add = [&](platform::View& target, platform::SwipeDirections direction, void (WallpaperViewController::*handler)()) {
    auto swipe = std::make_shared<platform::SwipeGestureRecognizer>();
    swipe->setDirection(direction);
    swipe->addTarget(this, "handleSwipe", [weakSelf, handler](platform::GestureRecognizer&) {
      if (auto screen = weakSelf.lock()) (screen.get()->*handler)();
    });
    platform::addGestureRecognizer(target, swipe);
    recognizers_.push_back(swipe);
  };
  // The order of these calls fixes the places in recognizers_: 0 goes back, 1 and 2 are the
  // leftward swipes of new and hot, 3 and 4 the rightward swipes of hot and random. The failure
  // rules below and handleSwipeGesture rely on those places.
  add(*view(), platform::SwipeDirection::kRight, &WallpaperViewController::handleSwipeGesture);
  add(*grids_[kNewGrid], platform::SwipeDirection::kLeft, &WallpaperViewController::handleNewViewLeftSwipeGesture);
  add(*grids_[kHotGrid], platform::SwipeDirection::kLeft, &WallpaperViewController::handleHotViewLeftSwipeGesture);
  add(*grids_[kHotGrid], platform::SwipeDirection::kRight, &WallpaperViewController::handleHotViewRightSwipeGesture);
  add(*grids_[kRandomGrid], platform::SwipeDirection::kRight, &WallpaperViewController::handleRandomViewRightSwipeGesture);
  // Over the hot and random grids their own rightward swipe slides the grids; the screen leaves
  // only when neither of them takes the swipe.
  recognizers_.front()->requireGestureRecognizerToFail(recognizers_[3]);
  recognizers_.front()->requireGestureRecognizerToFail(recognizers_[4]);
}

void WallpaperViewController::viewWillAppear(bool) {
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackPageview(kWallpaperScreenPageName);
  for (auto& grid : grids_) {
    if (grid) grid->pleoRefreshTableHeaderChangeStatusToNormal();
  }
}

void WallpaperViewController::handleSwipeGesture() {
  if (!recognizers_.empty()) {
    // Taken off before the animated pop, so that a second swipe during the animation cannot pop
    // another screen.
    platform::removeGestureRecognizer(*view(), *recognizers_.front());
  }
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

WallpaperBaseTableView* WallpaperViewController::getCurrentDisplayTableView() const {
  for (const auto& grid : grids_) {
    if (grid && grid->isDisplay()) return grid.get();
  }
  // With no grid marked as displayed this gives the random one, which is null once the grids have
  // been dropped; callers must test the result.
  return grids_[kRandomGrid].get();
}

WallpaperViewController::Grid WallpaperViewController::gridIndexOf(const WallpaperBaseTableView& grid) const {
  if (&grid == grids_[kHotGrid].get()) return kHotGrid;
  if (&grid == grids_[kRandomGrid].get()) return kRandomGrid;
  // Whatever is neither the hot nor the random grid counts as the new one, so only this screen's
  // own grids may be passed.
  return kNewGrid;
}

void WallpaperViewController::exchangeBaseTableView() {
  const Grid target = static_cast<Grid>(currentSelect_);
  WallpaperBaseTableView& shown = *grids_[target];
  if (shown.isDisplay()) {
    // Tapping the random segment while its grid is already shown draws a new selection; for the
    // other two such a tap does nothing.
    if (target == kRandomGrid) freshRandomDraw();
    return;
  }
  for (auto& other : grids_) {
    if (other.get() == &shown || !other->isDisplay()) continue;
    // A grid that slid out still has its frame beside the screen. After a slide from new to hot,
    // new stands at x -320; a tap on the new segment gives it hot's frame at x 0, without which it
    // would be shown out of sight.
    shown.setFrame(other->frame());
    clearDisplayBaseTableView(*other);
  }
  // The first display loads with kFirstLoad, also for the random grid; only its later displays go
  // through freshRandomDraw.
  if (shown.firstDisplay() && !shown.data()) {
    shown.setFirstDisplay(false);
    initializeViewData(target);
  } else if (target == kRandomGrid) {
    freshRandomDraw();
  }
  showGrid(target);
}

void WallpaperViewController::showGrid(Grid which) {
  WallpaperBaseTableView& grid = *grids_[which];
  grid.setIsDisplay(true);
  grid.setBaseDelegate(strongSelf());
  view()->addSubview(grids_[which]);
  grid.willLoadMoreData();
  trackWallpaperFunction(kWallpaperGridUses[which]);
}

// Reverses showGrid. Items and page number are left alone, so the new and hot grids come back
// without fetching their first page again.
void WallpaperViewController::clearDisplayBaseTableView(WallpaperBaseTableView& grid) {
  grid.pleoRefreshTableHeaderChangeStatusToNormal();
  grid.setIsDisplay(false);
  grid.setBaseDelegate({});
  grid.removeFromSuperview();
}

void WallpaperViewController::slide(Grid from, Grid to, bool leftward) {
  WallpaperBaseTableView& leaving = *grids_[from];
  WallpaperBaseTableView& coming = *grids_[to];
  if (!leaving.isDisplay()) return;
  // Leftward, step is -320: with the leaving grid at x 0 the coming one starts at 320, then both
  // move left until they stand at -320 and 0. Rightward the signs are reversed.
  const double step = leftward ? -kSlideDistance : kSlideDistance;
  Rect start = leaving.frame();
  start.origin.x -= step;
  coming.setFrame(start);
  view()->addSubview(grids_[to]);
  std::weak_ptr<WallpaperViewController> weakSelf = strongSelf();
  // The animation lives in the grids' own layers, so it holds them weakly.
  std::weak_ptr<WallpaperBaseTableView> leavingGrid = grids_[from];
  std::weak_ptr<WallpaperBaseTableView> comingGrid = grids_[to];
  platform::View::animate(
      kSlideDuration,
      [leavingGrid, comingGrid, step] {
        auto out = leavingGrid.lock();
        auto in = comingGrid.lock();
        if (!out || !in) return;
        Rect leaving = out->frame();
        leaving.origin.x += step;
        out->setFrame(leaving);
        Rect coming = in->frame();
        coming.origin.x = 0;
        in->setFrame(coming);
      },
      [weakSelf, from, to](bool) {
        // The screen may be gone when the animation ends, or its grids may have been dropped
        // meanwhile, which finishSlide tests.
        if (auto screen = weakSelf.lock()) screen->finishSlide(from, to);
      });
}

// Does for a slide what exchangeBaseTableView and showGrid do for a tap, and also moves the bar's
// selection. Until it runs, the leaving grid still counts as the displayed one and the coming grid
// has no new delegate.
void WallpaperViewController::finishSlide(Grid from, Grid to) {
  if (!grids_[from] || !grids_[to]) return;
  clearDisplayBaseTableView(*grids_[from]);
  WallpaperBaseTableView& coming = *grids_[to];
  if (coming.firstDisplay() && !coming.data()) {
    coming.setFirstDisplay(false);
    initializeViewData(to);
  } else if (to == kRandomGrid) {
    freshRandomDraw();
  }
  coming.setIsDisplay(true);
  coming.setBaseDelegate(strongSelf());
  coming.willLoadMoreData();
  segmentView_->setSelectButtonAtIndex(to);
  trackWallpaperFunction(kWallpaperGridUses[to]);
}

void WallpaperViewController::initializeViewData(Grid which) {
  WallpaperBaseTableView& grid = *grids_[which];
  // The flag marks a first page under way, so a second request for the same grid is dropped.
  if (grid.pleoRefreshing()) return;
  grid.setPleoRefreshing(true);
  grid.judgeShowLoadingView(false);
  fetch(which, 1, wallpaper::kFirstLoad);
}

void WallpaperViewController::freshRandomDraw() {
  WallpaperBaseTableView& grid = *grids_[kRandomGrid];
  // Unlike initializeViewData this does not test the flag first, so each call sends a request. The
  // answer replaces the list, hence the scroll back to the top.
  grid.setPleoRefreshing(true);
  fetch(kRandomGrid, 1, wallpaper::kRefresh);
  grid.setContentOffset({0, 0}, false);
}

void WallpaperViewController::fetch(Grid which, std::int32_t page, wallpaper::FetchType type) {
  // Type and tag travel with the request and are read back from the reply, which is how a reply
  // finds its grid and its handling.
  const platform::Value ui = wallpaper::makeUiUserInfo(type, tagOf(which));
  kService& service = kService::instance();
  switch (which) {
    case kNewGrid:
      service.getWallpaper(page, ui);
      break;
    case kHotGrid:
      service.getHotWallpaper(page, ui);
      break;
    case kRandomGrid:
      service.getRandomWallpaper(page, ui);
      break;
  }
}

void WallpaperViewController::baseTableViewInitializeData(WallpaperBaseTableView& grid) {
  initializeViewData(gridIndexOf(grid));
}

void WallpaperViewController::baseTableViewRefreshData(WallpaperBaseTableView& grid) {
  fetch(gridIndexOf(grid), 1, wallpaper::kRefresh);
}

void WallpaperViewController::baseTableViewLoadMoreData(WallpaperBaseTableView& grid) {
  const Grid which = gridIndexOf(grid);
  // The number moves on only when a page is accepted, so asking again after a failure requests the
  // same page.
  fetch(which, pages_[which], wallpaper::kNextPage);
}

void WallpaperViewController::segmentControlDidSelectIndex(WallpaperSegmentControl&, int index) {
  // The index is about to become a Grid and an array subscript, so values outside 0 to 2 stop
  // here, as does a tap while there are no grids.
  if (index < kNewGrid || index > kRandomGrid || !grids_[kNewGrid]) return;
  currentSelect_ = index;
  exchangeBaseTableView();
}

void WallpaperViewController::fetchReturn(Grid which, const Dictionary& info) {
  const bool ownFirstLoad = wallpaper::replyCode(info) == 0 && wallpaper::replyTag(info) == tagOf(which) &&
                            wallpaper::replyFetchType(info) == wallpaper::kFirstLoad;
  // Done before the grid test, so the service learns the new list's total even when the grid has
  // been dropped.
  if (which == kNewGrid && ownFirstLoad) kService::instance().setRandomDataCount(wallpaper::replyTotal(info));
  // A grid released by a memory warning loads again when shown.
  if (!grids_[which]) return;
  if (wallpaper::replyTag(info) == tagOf(which) || isPagerPageFor(which, info)) {
    handleFetchWallpaperReturn(info, *grids_[which], which);
  }
}

// The pager pages on through the new list; while it is open over the new grid, each page it takes
// is the grid's next page too, so that the grid holds the wallpaper the pager returns on. Its other
// replies, and every other holder's, are theirs.
bool WallpaperViewController::isPagerPageFor(Grid which, const Dictionary& info) const {
  // A page that does not fit is turned away here rather than in handleFetchWallpaperReturn, which
  // would treat it as a failure and end the grid's own load-more. With 3 as the next page, the
  // pager's page 3 is taken and its page 4 is ignored. The caller has already tested the grid for
  // null.
  return which == kNewGrid && grids_[which]->needLoadMore() && wallpaper::replyTag(info) == wallpaper::kPagerTag &&
         wallpaper::replyCode(info) == 0 && wallpaper::replyFetchType(info) == wallpaper::kNextPage &&
         wallpaper::replyPage(info) == pages_[which] && !wallpaper::replyItems(info).empty();
}

void WallpaperViewController::handleFetchWallpaperReturn(const Dictionary& info, WallpaperBaseTableView& grid,
                                                         Grid which) {
  if (wallpaper::replyCode(info) != 0) {
    handleFetchWallpaperFailed(grid);
    grid.pleoRefreshTableHeaderChangeStatusToNormal();
    return;
  }
  grid.setTotal(wallpaper::replyTotal(info));
  const platform::Array items = wallpaper::replyItems(info);
  if (wallpaper::replyFetchType(info) != wallpaper::kNextPage) {
    grid.pleoRefreshTableHeaderChangeStatusToNormal();
    // First load and refresh both ask for page 1, so the next page is 2 however far the grid had
    // paged before.
    pages_[which] = 2;
    grid.loadFirstPageData(items);
    // With a total of 90, a first page of 30 leaves more to load; with a total of 30 it does not.
    grid.setIsMore(static_cast<std::int64_t>(items.size()) < grid.total());
    grid.reCreateBaseFooterView();
    grid.reloadData();
    grid.judgeShowLoadingView(true);
    return;
  }
  const std::optional<std::int32_t> page = wallpaper::replyPage(info);
  // A reply without a page number also differs from pages_ and fails here, so page holds a value
  // below. If page 3 arrives twice, the first copy moves the number to 4 and the second is
  // refused.
  if (page != pages_[which] || items.empty()) {
    handleFetchWallpaperFailed(grid);
    return;
  }
  pages_[which] = *page + 1;
  grid.setMoreData(items);
  // While the list is being dragged or still coasting, the items are only handed over and the
  // load-more is not finished here.
  if (!grid.isDragging() && !grid.isDecelerating()) grid.finishLoadMore();
}

void WallpaperViewController::handleFetchWallpaperFailed(WallpaperBaseTableView& grid) {
  // A failed next page ends the grid's load-more too, so that a later drag can ask again.
  if (grid.isLoadMore()) {
    grid.stopLoadMore();
    return;
  }
  // Reached when no load-more is running, as when a first page fails: the loading view is judged
  // again and no further items are handed over.
  grid.judgeShowLoadingView(true);
  grid.setMoreData(std::nullopt);
}

void WallpaperViewController::baseTableViewDidSelectAtIndex(WallpaperBaseTableView& grid, int index) {
  if (!grid.data()) return;
  // The pager gets the grid's next page number and whether more exists, so it can page on from
  // where the grid stands.
  auto pager = WallpaperDetailViewController::create(*grid.data(), index, pages_[gridIndexOf(grid)], grid.isMore());
  pager->setWpDelegate(strongSelf());
  presentViewController(pager, true);
  // Opens the grid to the pager's pages in isPagerPageFor, until wallpaperDetailScrollToIndex
  // closes it again.
  grid.setNeedLoadMore(true);
}

void WallpaperViewController::wallpaperDetailScrollToIndex(platform::ViewController& pager, int index) {
  if (auto* detail = dynamic_cast<WallpaperDetailViewController*>(&pager)) detail->setWpDelegate({});
  WallpaperBaseTableView* grid = getCurrentDisplayTableView();
  if (!grid) return;
  grid->setNeedLoadMore(false);
  const std::size_t count = grid->data() ? grid->data()->size() : 0;
  const std::size_t rows = grid->gridData().size();
  // Without rows the last row would be -1.
  if (rows == 0) return;
  // Unsigned, as the design has it: while fewer than 6 items are held every index scrolls to its row.
  if (static_cast<std::size_t>(index) < count - 6) {
    // With 30 items held, indexes 0 to 23 bring their own row to the top and 24 to 29 show the end
    // of the list. The min keeps the row within the rows the grid really has.
    const int row = std::min(index / WallpaperBaseTableView::kItemsPerRow, static_cast<int>(rows) - 1);
    grid->scrollToRowAtIndexPath({0, row}, platform::TableViewScrollPosition::Top, false);
  } else {
    grid->scrollToRowAtIndexPath({0, static_cast<int>(rows) - 1}, platform::TableViewScrollPosition::Bottom, false);
  }
}

void WallpaperViewController::didReceiveMemoryWarning() {
  if (isViewLoaded() && !viewIfLoaded()->window()) handleMemoryWarning();
  platform::ViewController::didReceiveMemoryWarning();
}

// Page numbers, the selected segment and the observations stay. Grids built by a later viewDidLoad
// start with the first-display flag set, so they fetch page 1, and its reply sets the page number
// again.
void WallpaperViewController::handleMemoryWarning() {
  for (const auto& swipe : recognizers_) {
    // A recognizer may have no view any more: handleSwipeGesture takes the first one off but
    // leaves it in the list.
    if (auto target = swipe->view()) platform::removeGestureRecognizer(*target, *swipe);
  }
  recognizers_.clear();
  for (auto& grid : grids_) {
    if (!grid) continue;
    grid->setBaseDelegate({});
    grid->removeFromSuperview();
    grid.reset();
  }
  if (segmentView_) {
    segmentView_->setDelegate({});
    segmentView_->removeFromSuperview();
    segmentView_.reset();
  }
}
