/*
 * Drives a list screen from loading to teardown. viewDidLoad puts up the loading view and lets the
 * subclass lay its tables; from then on table, scroll and header callbacks are traced back to a
 * list index by comparing addresses, and the subclass answers for that index. Requests start from
 * a pull or from drawing the load-more row, and replies return through the notification observer
 * to onReply. Both sides share each list's refreshing flag and nextPage, so these must be up to
 * date before a table reloads.
 */
#include "market/screens/newer/new_market_app_list_view_controller.h"

#include <algorithm>

#include "common/helpers/utility_helper.h"
#include "common/widgets/k_app_toast_view.h"
#include "market/data/newer/app_item_data_source.h"
#include "market/screens/detail/market_detail_seam.h"
#include "market/screens/widgets/k_app_market_cell.h"
#include "messages/share/weixin_share_page.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "shell/context/cvn_app.h"

using platform::Rect;

namespace {

// Changes x alone, so a table keeps its height and vertical place while it slides.
void moveToX(platform::View& view, double x) {
  Rect frame = view.frame();
  frame.origin.x = x;
  view.setFrame(frame);
}

// Looks at the bottom of the navigation stack, so the answer holds however deep the screen was
// pushed. The empty check must come first, because front() on an empty stack is undefined.
bool isInsideSharePage(const platform::ViewController& page) {
  std::shared_ptr<platform::NavigationController> navigation = page.navigationController();
  if (!navigation || navigation->viewControllers().empty()) return false;
  return std::dynamic_pointer_cast<WeixinSharePage>(navigation->viewControllers().front()) != nullptr;
}

}  // namespace

// A null model is replaced by a new one, so infoCollection_ can be used without a check. At least
// one list is made even for a count of 0 or less, which keeps the default index 0 valid in the
// accessors.
NewMarketAppListViewController::NewMarketAppListViewController(DataCollectionRef model, int lists)
    : infoCollection_(model ? std::move(model) : AppInfoDataCollection::create()),
      lists_(static_cast<std::size_t>(std::max(1, lists))) {
  setHidesBottomBarWhenPushed(true);
}

// Drops the pending pull-closing calls, then unhooks the tables: they are shared objects and may
// outlive the screen, and must not call back into it. Lists that were never laid have no table and
// are skipped.
NewMarketAppListViewController::~NewMarketAppListViewController() {
  platform::cancelPerformRequests(this);
  for (PagedList& list : lists_) {
    if (!list.table) continue;
    list.table->setDataSource({});
    list.table->setDelegate({});
  }
}

// Needs the screen to be owned by a shared_ptr already, which is why createObserving calls it
// after make_shared and the constructor does not. The handler holds the page weakly, since the
// page itself stores the observation. The model is read when a notice arrives, so after
// setInfoCollection replies are matched against the new model.
void NewMarketAppListViewController::observeItemDataSourceReturn() {
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      AppItemDataSource::kReturnNotification, nullptr, [weak](const platform::Notification& notice) {
        auto page = std::static_pointer_cast<NewMarketAppListViewController>(weak.lock());
        if (!page) return;
        if (std::optional<AppInfoReply> reply = ownAppInfoReply(notice.userInfo, page->infoCollection_.get())) {
          page->onReply(*reply);
        }
      }));
}

void NewMarketAppListViewController::loadView() {
  setView(std::make_shared<platform::View>(platform::Screen::main().bounds()));
}

void NewMarketAppListViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->setBackgroundColor(UtilityHelper::marketBgColor());
  // Must exist before buildLists runs, because layList and addAlbumLoadingArea insert their views
  // below it.
  loadingView_ = std::make_shared<LoadingView>(Rect(0, 130, 320, 50));
  view()->addSubview(loadingView_);
  afterLoadingViewAdded();
  buildLists();
}

// Sends no request itself, and an unwired table draws no load-more row that could ask. A screen
// keeping this default has to send its first request elsewhere, for instance in
// afterLoadingViewAdded.
void NewMarketAppListViewController::buildLists() {
  const platform::Size screen = platform::Screen::main().bounds().size;
  layList(0, Rect(0, 0, screen.width, screen.height - 66), false);
  addSwipeBack();
}

// The index must be below listCount, as pagedList throws otherwise. Call it after the loading view
// is made and before anything uses tableView or refreshHeader for this list, since both
// dereference what is created here.
NewMarketAppListViewController::PagedList& NewMarketAppListViewController::layList(int index, const Rect& frame,
                                                                                   bool wired) {
  auto self = std::static_pointer_cast<NewMarketAppListViewController>(shared_from_this());
  PagedList& list = pagedList(index);
  list.table = std::make_shared<platform::TableView>(frame, platform::TableViewStyle::Plain);
  list.table->setBackgroundColor(platform::Color::clearColor());
  list.table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  list.table->setShowsVerticalScrollIndicator(false);
  if (wired) {
    list.table->setDataSource(self);
    list.table->setDelegate(self);
  }
  view()->insertSubviewBelow(list.table, loadingView_.get());
  // Lies directly above the first row, from y -50 to 0 in the table's content, so it comes into
  // sight only when the table is pulled down.
  list.header = std::make_shared<PleoRefreshTableHeaderView>(Rect(0, -50, frame.size.width, 50));
  list.header->setDelegate(self);
  list.header->setBackgroundColor(platform::Color::clearColor());
  list.table->addSubview(list.header);
  list.header->refreshLastUpdatedDate();
  return list;
}

MarketSegmentBar& NewMarketAppListViewController::addSegmentBar(const std::vector<std::string>& titles) {
  return addSegmentBar(
      MarketSegmentBar::setupSegmentedControlWithTitles(Rect(0, 0, 320, MarketSegmentBar::kBarHeight), titles));
}

MarketSegmentBar& NewMarketAppListViewController::addSegmentBar(std::shared_ptr<MarketSegmentBar> bar) {
  segmentBar_ = std::move(bar);
  segmentBar_->setDelegate(std::static_pointer_cast<NewMarketAppListViewController>(shared_from_this()));
  view()->addSubview(segmentBar_);
  return *segmentBar_;
}

void NewMarketAppListViewController::addAlbumLoadingArea() {
  albumLoadingView_ = std::make_shared<platform::View>(Rect(80, 100, 160, 140));
  albumLoadingView_->setBackgroundColor(platform::Color::clearColor());
  // Centred in the 160-point-wide area: (160 - 57) / 2 = 51.5.
  loadingIconView_ = std::make_shared<platform::ImageView>(Rect(51.5, 0, 57, 57));
  albumLoadingView_->addSubview(loadingIconView_);
  loadingViewLabel_ = std::make_shared<platform::Label>(Rect(0, 90, 160, 30));
  loadingViewLabel_->setTextAlignment(platform::TextAlignment::Center);
  loadingViewLabel_->setBackgroundColor(platform::Color::clearColor());
  loadingViewLabel_->setTextColor(UtilityHelper::marketAlbumDetailLoadingViewLabelTextColor());
  loadingViewLabel_->setShadowOffset({0, 1});
  loadingViewLabel_->setShadowColor(UtilityHelper::marketAlbumDetailLoadingViewLabelTextShadowColor());
  albumLoadingView_->addSubview(loadingViewLabel_);
  albumLoadingView_->setHidden(true);
  loadingIconView_->setHidden(true);
  view()->insertSubviewBelow(albumLoadingView_, loadingView_.get());
}

// The list's table must have been laid, while the album views are optional and skipped on screens
// without them.
void NewMarketAppListViewController::showAlbumLayoutTable(int list, bool withObject) {
  tableView(list).setHidden(false);
  if (albumLoadingView_) albumLoadingView_->setHidden(true);
  if (loadingIconView_) loadingIconView_->setHidden(!withObject);
}

void NewMarketAppListViewController::goBack() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// The view keeps the recognizer and the page keeps the view, so the closure holds the page weakly
// instead of closing an ownership circle.
void NewMarketAppListViewController::addSwipeBack() {
  std::weak_ptr<NewMarketAppListViewController> weak =
      std::static_pointer_cast<NewMarketAppListViewController>(shared_from_this());
  platform::addGestureRecognizer(*view(), UtilityHelper::swipLeft(shared_from_this(), "swipeBack:", [weak](platform::GestureRecognizer&) {
    if (auto page = weak.lock()) page->goBack();
  }));
}

void NewMarketAppListViewController::addTableSwipe(int list, platform::SwipeDirections direction,
                                                   std::function<void(NewMarketAppListViewController&)> action) {
  std::weak_ptr<NewMarketAppListViewController> weak =
      std::static_pointer_cast<NewMarketAppListViewController>(shared_from_this());
  auto recognizer = std::make_shared<platform::SwipeGestureRecognizer>(
      shared_from_this(), "swipe:", [weak, action = std::move(action)](platform::GestureRecognizer&) {
        if (auto page = weak.lock()) action(*page);
      });
  recognizer->setDirection(direction);
  // Dereferences the list's table, so layList has to come first.
  platform::addGestureRecognizer(tableView(list), recognizer);
}

void NewMarketAppListViewController::addBackButton() {
  std::weak_ptr<NewMarketAppListViewController> weak =
      std::static_pointer_cast<NewMarketAppListViewController>(shared_from_this());
  navigationItem().setLeftBarButtonItem(UtilityHelper::marketNavBackButton(shared_from_this(), "backClicked:", [weak](platform::Control&) {
    if (auto page = weak.lock()) page->goBack();
  }));
}

// With slide(0, -320, 1, 320, 1), table 1 is placed at x 320 and shown, then both move left until
// table 0 stands at -320 and table 1 at 0, and the bar is set to segment 1. Table 0 is not hidden
// here; setTableAppear hides the lists not chosen and brings their x back to 0.
void NewMarketAppListViewController::slide(int fromList, double fromX, int toList, double toStart, int segment) {
  platform::View& from = tableView(fromList);
  platform::View& to = tableView(toList);
  // Placed before it is shown, so it does not appear for a moment at its old position.
  moveToX(to, toStart);
  to.setHidden(false);
  std::weak_ptr<NewMarketAppListViewController> weak =
      std::static_pointer_cast<NewMarketAppListViewController>(shared_from_this());
  platform::View::animate(
      kSwipeDuration, [&from, &to, fromX] {
        moveToX(from, fromX);
        moveToX(to, 0);
      },
      [weak, segment](bool) {
        auto page = weak.lock();
        if (page && page->segmentBar_) page->segmentBar_->selectIndex(segment);
      });
}

// An index out of range keeps the current segment and the visibility of the tables, but their x is
// reset all the same. That reset undoes the offsets a slide leaves behind.
void NewMarketAppListViewController::setTableAppear(int index) {
  if (index >= 0 && index < listCount()) {
    currentSegment_ = index;
    for (int list = 0; list < listCount(); ++list) {
      if (PagedList& paged = pagedList(list); paged.table) paged.table->setHidden(list != index);
    }
  }
  for (PagedList& list : lists_) {
    if (list.table) moveToX(*list.table, 0);
  }
}

// Setting the data source reloads the table, which would show the load-more row again and ask its
// page at once after every failure: only the first time.
void NewMarketAppListViewController::showTable(int list) {
  PagedList& paged = pagedList(list);
  if (!paged.table || paged.table->dataSource().get() == this) return;
  auto self = std::static_pointer_cast<NewMarketAppListViewController>(shared_from_this());
  paged.table->setDataSource(self);
  paged.table->setDelegate(self);
}

void NewMarketAppListViewController::stopLoading() {
  if (!loadingView_) return;
  loadingView_->stopAnimation();
  loadingView_->setHidden(true);
}

void NewMarketAppListViewController::configLoadingView() {
  if (!loadingView_) return;
  // Counts apps, not sections, so a list whose groups are all empty still counts as empty.
  if (currentSegment_ >= 0 && currentSegment_ < listCount() && appTotal(currentSegment_) == 0) {
    loadingView_->startAnimation();
  } else {
    stopLoading();
  }
}

// Status 3 picks the data message; other values passed in, such as 1, get the network message.
void NewMarketAppListViewController::showFailureToast(int status) {
  kAppToastView::showText(platform::localizedString(status == 3 ? "appMarketErrorDataTip" : "appMarketNoNetTip"));
}

// After a good reply for page 2, step 1 makes the next page 3 and step 2 makes it 4. A replied
// page of 0 or less is stored as it is. On failure nextPage stays, so the load-more row asks the
// same page again.
int NewMarketAppListViewController::takeListReply(int list, const AppInfoReply& reply, int step) {
  PagedList& paged = pagedList(list);
  paged.refreshing = false;
  if (paged.table) showTable(list);
  const int status = reply.status;
  if (status != 0) {
    showFailureToast(status);
    return status;
  }
  // Set before the reload, because drawing the load-more row may request nextPage at once.
  paged.nextPage = nextPageAfter(reply.page, step);
  if (paged.table) paged.table->reloadData();
  return status;
}

// Compares addresses. A list without a table cannot match, and a view belonging to no list gives
// -1, which callers must check before using it as an index.
int NewMarketAppListViewController::listOfTable(const platform::ScrollView& table) const {
  for (std::size_t list = 0; list < lists_.size(); ++list) {
    if (lists_[list].table.get() == &table) return static_cast<int>(list);
  }
  return -1;
}

int NewMarketAppListViewController::listOfHeader(const PleoRefreshTableHeaderView& header) const {
  for (std::size_t list = 0; list < lists_.size(); ++list) {
    if (lists_[list].header.get() == &header) return static_cast<int>(list);
  }
  return -1;
}

// Counts real apps only; the load-more row is not included.
int NewMarketAppListViewController::appTotal(int list) const {
  int total = 0;
  for (int section = 0; section < sectionCount(list); ++section) total += appCount(list, section);
  return total;
}

// --- Table ----------------------------------------------------------------------------------------

int NewMarketAppListViewController::numberOfSectionsInTableView(platform::TableView& table) {
  const int list = listOfTable(table);
  return list < 0 ? 0 : sectionCount(list);
}

// Two sections of 3 and 5 apps give 3 and 6 rows when the list can grow, and 3 and 5 when it
// cannot. An empty list gets no load-more row, so it cannot fetch its first page that way.
int NewMarketAppListViewController::numberOfRowsInSection(platform::TableView& table, int section) {
  const int list = listOfTable(table);
  if (list < 0 || appTotal(list) == 0) return 0;
  const int apps = appCount(list, section);
  const bool last = section == sectionCount(list) - 1;
  return last && canLoadMore(list) ? apps + 1 : apps;
}

// Drawing this row is what fetches the next page, so a table reload can send a request.
std::shared_ptr<platform::TableViewCell> NewMarketAppListViewController::loadMoreCell(platform::TableView& table, int list) {
  auto more = std::dynamic_pointer_cast<LastTableViewCell>(table.dequeueReusableCellWithIdentifier(LastTableViewCell::kReuseIdentifier));
  if (!more) more = LastTableViewCell::create();
  more->activityIndicatorView().startAnimating();
  PagedList& paged = pagedList(list);
  if (!paged.refreshing) {
    // Raised before the request goes out, so another draw of the row meanwhile does not ask the
    // page twice.
    paged.refreshing = true;
    requestPage(list, paged.nextPage);
  }
  return more;
}

std::shared_ptr<platform::TableViewCell> NewMarketAppListViewController::cellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& path) {
  // A table that belongs to no list is treated as the first list here, while the other table
  // callbacks ignore it.
  const int list = std::max(0, listOfTable(table));
  // Row indexes start at 0, so with 5 apps row 5 is the load-more row. appAt must not be asked for
  // it, as the model has no such app.
  if (path.row >= appCount(list, path.section)) return loadMoreCell(table, list);
  auto cell = std::dynamic_pointer_cast<kAppMarketCell>(table.dequeueReusableCellWithIdentifier(kAppMarketCell::kReuseIdentifier));
  if (!cell) cell = kAppMarketCell::create();
  const platform::Value app = appAt(list, path.section, path.row);
  if (std::optional<std::string> position = reportPos()) {
    cell->updateVew(app, cellIndex(list, path), *position);
  } else {
    cell->updateVew(app, cellIndex(list, path));
  }
  if (servesSharePage()) {
    // Looked up anew for each cell, since it depends on the navigation stack the screen is in at
    // that time. The result is kept for didSelectRowAtIndexPath, which passes it on to the detail
    // page.
    shareMode_ = isInsideSharePage(*this);
    if (shareMode_) cell->setAppToShare();
  }
  return cell;
}

void NewMarketAppListViewController::didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) {
  // Done before the checks, so a tapped load-more row loses its highlight too although it opens
  // nothing.
  table.deselectRowAtIndexPath(path, true);
  const int list = listOfTable(table);
  if (list < 0 || path.row >= appCount(list, path.section)) return;
  if (servesSharePage()) CvnApp::currentApp().logEvent("album.app");
  market_seam::openAppDetail({.record = appAt(list, path.section, path.row),
                              .parentType = kNewMarketParentType,
                              .share = servesSharePage() && shareMode_,
                              .reportPos = reportPos(),
                              .parentFullScreen = true});
}

// The header has no scroll events of its own and follows the pull only through this call and the
// one at the end of a drag.
void NewMarketAppListViewController::scrollViewDidScroll(platform::ScrollView& scroll) {
  const int list = listOfTable(scroll);
  if (list >= 0) refreshHeader(list).pleoRefreshScrollViewDidScroll(scroll);
}

void NewMarketAppListViewController::scrollViewDidEndDragging(platform::ScrollView& scroll, bool) {
  const int list = listOfTable(scroll);
  if (list >= 0) refreshHeader(list).pleoRefreshScrollViewDidEndDragging(scroll);
}

// --- Pull to refresh -------------------------------------------------------------------------------

void NewMarketAppListViewController::pleoRefreshTableHeaderDidTriggerRefresh(PleoRefreshTableHeaderView& header) {
  const int list = listOfHeader(header);
  if (list < 0) return;
  // Raised without looking at its old value, so a pull asks even while a request is out. It also
  // keeps the load-more row from asking in the meantime. nextPage is left alone: if it was 4, it
  // stays 4 until a good reply for page 1 makes it 2.
  pagedList(list).refreshing = true;
  requestPage(list, 1);
  std::weak_ptr<NewMarketAppListViewController> weak =
      std::static_pointer_cast<NewMarketAppListViewController>(shared_from_this());
  // The list number is part of the call's name, so pulls on two lists have separate entries, such
  // as "doneLoadingTableViewData:0" and "doneLoadingTableViewData:1". The destructor cancels those
  // still waiting.
  platform::performAfterDelay(weak_from_this(), "doneLoadingTableViewData:" + std::to_string(list), {}, kPullDoneDelay,
                              [weak, list] {
                                if (auto page = weak.lock()) page->doneLoadingTableViewData(list);
                              });
}

// A header that belongs to no list is reported as not loading.
bool NewMarketAppListViewController::pleoRefreshTableHeaderDataSourceIsLoading(PleoRefreshTableHeaderView& header) {
  const int list = listOfHeader(header);
  return list >= 0 && bRefreshing(list);
}

std::optional<platform::Date> NewMarketAppListViewController::pleoRefreshTableHeaderDataSourceLastUpdated(
    PleoRefreshTableHeaderView&) {
  // The time of asking, not a stored time of the last good reply.
  return platform::Date::fromSince1970(platform::nowSince1970());
}

// Runs after the pull's delay whether or not a reply has come, and can be called directly. The
// range check is needed because pagedList throws on a bad index; a list not yet laid only has its
// flag cleared.
void NewMarketAppListViewController::doneLoadingTableViewData(int list) {
  if (list < 0 || list >= listCount()) return;
  PagedList& paged = pagedList(list);
  paged.refreshing = false;
  if (paged.header && paged.table) paged.header->pleoRefreshScrollViewDataSourceDidFinishedLoading(*paged.table);
}
