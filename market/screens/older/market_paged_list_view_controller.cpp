/*
 * Runs one of two paged app lists, told apart by a small traits value, from request through reply
 * to table rows. A request sets reloading_ and goes to the shared DataSource. The answer comes
 * back through dataSource(), which drops other kinds, lets takePage() update the rows and the next
 * page number, and then refreshes the table, placeholder and pull header. page_ holds the page to
 * ask next, with -1 once the last page is in. Lists must be made through the create() functions,
 * because a list has to be owned by a shared_ptr before it can register for replies.
 */
#include "market/screens/older/market_paged_list_view_controller.h"

#include "common/helpers/utility_helper.h"
#include "market/screens/detail/market_detail_seam.h"
#include "market/screens/older/app_market_view_controller.h"
#include "market/screens/older/older_market_list_frame.h"
#include "market/screens/widgets/k_app_market_cell.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"

using platform::Rect;

namespace {

constexpr double kPagedListPullDoneSeconds = 3;
constexpr double kPagedListFailureDoneSeconds = 0.3;

}  // namespace

MarketPagedListViewController::MarketPagedListViewController(Traits traits) : traits_(traits) {}

MarketPagedListViewController::~MarketPagedListViewController() {
  // The delayed calls below capture a bare this, so those still pending must be dropped before the
  // object goes.
  platform::cancelPerformRequests(this);
}

// Must run after construction: shared_from_this() has no owner to share while the constructor is
// still running, which is why create() calls this and the constructor does not.
void MarketPagedListViewController::registerForReplies() {
  DataSource::sharedSingleton().addToDelegates(
      std::dynamic_pointer_cast<DataSourceDelegate>(shared_from_this()));
}

void MarketPagedListViewController::loadView() { tableView_ = older_market_list::loadView(*this, kRowHeight); }

void MarketPagedListViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->setBackgroundColor(UtilityHelper::marketBgColor());
  auto self = std::dynamic_pointer_cast<MarketPagedListViewController>(shared_from_this());
  tableView_->setDataSource(self);
  tableView_->setDelegate(self);
  if (!traits_.mustHave) {
    setTitle(platform::localizedString("market_download_rank"));
    tableView_->setShowsVerticalScrollIndicator(false);
  }
  refreshHeaderView_ = older_market_list::addRefreshHeader(*tableView_, view()->frame().size.width, self);
  if (traits_.mustHave) buildBorders();
  // Made before the judgeShowLoadingView() call below, which returns at once while the placeholder
  // or the table is missing.
  wifiFailView_ = older_market_list::addWifiFailView(*view(), tableView_->frame(), this);
  judgeShowLoadingView(false);
}

// Needs tableView_ with its final frame. Two edge pictures scroll with the rows as children of the
// table. Two more stay fixed behind it, at the top and bottom of its frame: for a table at y 40
// and 400 high, the lower one starts at 40 + 400 - 17 = 423.
void MarketPagedListViewController::buildBorders() {
  tableViewBorderTop_ = std::make_shared<platform::ImageView>(Rect(0, -17, 320, 17));
  tableViewBorderTop_->setImage(platform::Image::named("kAppMarketTableViewBorderTop.png"));
  tableView_->addSubview(tableViewBorderTop_);
  tableViewBorderBotton_ = std::make_shared<platform::ImageView>(platform::Image::named("kAppMarketTableViewBorderBotton.png"));
  tableView_->addSubview(tableViewBorderBotton_);
  const Rect table = tableView_->frame();
  auto header = std::make_shared<platform::ImageView>(Rect(0, table.origin.y, 320, 17));
  header->setImage(platform::Image::named("kAppMarketTableViewBorderBotton.png"));
  view()->insertSubviewBelow(header, tableView_.get());
  auto footer = std::make_shared<platform::ImageView>(Rect(0, table.origin.y + table.size.height - 17, 320, 17));
  footer->setImage(platform::Image::named("kAppMarketTableViewBorderTop.png"));
  view()->insertSubviewBelow(footer, tableView_.get());
}

// Lets go of the views but keeps appData_ and page_, so a reply that arrives with no view still
// counts. This is why the methods that touch these views test them for null first.
void MarketPagedListViewController::viewDidUnload() {
  tableView_.reset();
  refreshHeaderView_.reset();
  wifiFailView_.reset();
  tableViewBorderTop_.reset();
  tableViewBorderBotton_.reset();
  ViewController::viewDidUnload();
}

// --- Loading ---------------------------------------------------------------------------------------

void MarketPagedListViewController::viewWillShow() {
  judgeShowLoadingView(false);
  // The must-have list asks for its first page even when it has rows; the hot list asks only when
  // it is empty and no request is under way.
  if (traits_.mustHave) {
    beginLoadWithPage(0);
  } else if (appData_.empty() && !reloading_) {
    page_ = 0;
    beginLoadWithPage(0);
  }
}

void MarketPagedListViewController::beginLoadWithPage(int page) {
  // Leaving before reloading_ is set matters: no reply would come to clear it. The must-have list
  // lets -1 through, as its retry may ask for exactly that page.
  if (!traits_.mustHave && page == -1) return;
  reloading_ = true;
  if (traits_.mustHave) {
    DataSource::sharedSingleton().getNecessaryAppsArrayWithPageNum(page);
  } else {
    DataSource::sharedSingleton().getSelectionAppsArrayWithPageNum(page);
  }
}

void MarketPagedListViewController::reloadTableViewDataSource() {
  page_ = 0;
  beginLoadWithPage(0);
}

void MarketPagedListViewController::reloadData() { beginLoadWithPage(page_); }

void MarketPagedListViewController::reloadTableView() {
  if (tableView_) tableView_->reloadData();
}

void MarketPagedListViewController::dataSource(DataSource&, int identify, int error, const platform::Value& data,
                                               int dataClass, int subInfo) {
  // Replies reach every registered list, so the kind decides whether this one is meant.
  if (identify != traits_.kind) return;
  reloading_ = false;
  if (error == DataSource::kErrorNoNetwork || error == DataSource::kErrorRejected || error == DataSource::kErrorFailed) {
    platform::NotificationCenter::defaultCenter().post(kNetworkBadNotification);
    // Rows and page_ stay as they were, so the same page can be asked again. The table is not
    // reloaded on this path.
    reloadView(true);
    if (traits_.mustHave) {
      platform::performAfterDelay(weak_from_this(), "doneLoadingTableViewData", {}, kPagedListFailureDoneSeconds,
                                  [this] { doneLoadingTableViewData(); });
    }
    return;
  }
  if (traits_.mustHave || dataClass == 2) takePage(data, dataClass, subInfo);
  reloadView(false);
}

// Page 0 and -2 start the list afresh, other pages append. A reply for page 0 makes page_ 1, and
// page 1 makes it 2; -1 (last page) and -2 (whole list at once) both make it -1. Data that is no
// array adds no rows but still moves page_.
void MarketPagedListViewController::takePage(const platform::Value& data, int, int page) {
  if (page == 0 || page == -2) appData_.clear();
  page_ = (page == -1 || page == -2) ? -1 : page + 1;
  if (const platform::Array* records = data.asArray()) appData_.insert(appData_.end(), records->begin(), records->end());
}

void MarketPagedListViewController::reloadView(bool failed) {
  judgeShowLoadingView(failed);
  if (!failed && tableView_) tableView_->reloadData();
  doneLoadingTableViewData();
}

// Rows win over failure: with any app loaded the table stays visible and the placeholder hides, so
// failed matters only for an empty list.
void MarketPagedListViewController::judgeShowLoadingView(bool failed) {
  if (!tableView_ || !wifiFailView_) return;
  const bool empty = appData_.empty();
  tableView_->setHidden(empty);
  if (!empty) {
    wifiFailView_->hide();
  } else if (failed) {
    wifiFailView_->loadFailed();
  } else {
    wifiFailView_->loading();
  }
}

void MarketPagedListViewController::doneLoadingTableViewData() {
  reloading_ = false;
  if (refreshHeaderView_ && tableView_) refreshHeaderView_->pleoRefreshScrollViewDataSourceDidFinishedLoading(*tableView_);
}

// --- Table ----------------------------------------------------------------------------------------

bool MarketPagedListViewController::showsLoadMoreRow() const {
  // Page 0 means that no page has been answered yet, or that a pull has just reset the count, so
  // there is no next page to offer.
  if (traits_.mustHave) return page_ != 0 && page_ != -1;
  return !appData_.empty() && page_ != -1;
}

// Called on each row count, which keeps the edges in step with the rows across reloads. The hot
// list builds no edges and returns at once.
void MarketPagedListViewController::showBorders() {
  if (!tableViewBorderTop_ || !tableViewBorderBotton_) return;
  const bool any = !appData_.empty();
  tableViewBorderTop_->setHidden(!any);
  tableViewBorderBotton_->setHidden(!any);
  if (!any && tableViewBorderBotton_->frame().origin.y != 0) tableViewBorderBotton_->setFrame(Rect());
}

int MarketPagedListViewController::numberOfRowsInSection(platform::TableView&, int) {
  showBorders();
  return static_cast<int>(appData_.size()) + (showsLoadMoreRow() ? 1 : 0);
}

std::shared_ptr<platform::TableViewCell> MarketPagedListViewController::cellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& path) {
  const auto row = static_cast<std::size_t>(path.row);
  // The index just past the apps is the load-more row. Building its cell is what asks for the next
  // page, so scrolling to it is enough; reloading_ stops a second request when the cell is built
  // again before the answer.
  if (row >= appData_.size()) {
    auto more = std::dynamic_pointer_cast<LastTableViewCell>(table.dequeueReusableCellWithIdentifier(LastTableViewCell::kReuseIdentifier));
    if (!more) more = LastTableViewCell::create();
    more->activityIndicatorView().startAnimating();
    if (!reloading_) beginLoadWithPage(page_);
    return more;
  }
  auto cell = std::dynamic_pointer_cast<kAppMarketCell>(table.dequeueReusableCellWithIdentifier(kAppMarketCell::kReuseIdentifier));
  if (!cell) cell = kAppMarketCell::create();
  // -1 leaves the name unnumbered; otherwise row 0 shows as 1.
  cell->updateVew(appData_[row], traits_.mustHave ? -1 : path.row + 1);
  // Kept in a member because didSelectRowAtIndexPath() passes it on to the detail page.
  inWeixinShare_ = marketPageIsInWeixinShare(parent().get());
  if (inWeixinShare_) cell->setAppToShare();
  return cell;
}

void MarketPagedListViewController::didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  const auto row = static_cast<std::size_t>(path.row);
  // A tap on the load-more row ends here, as it has no app behind it.
  if (row >= appData_.size()) return;
  market_seam::openAppDetail({appData_[row], traits_.detailParentType, inWeixinShare_});
}

void MarketPagedListViewController::scrollViewDidScroll(platform::ScrollView& scroll) {
  if (refreshHeaderView_) refreshHeaderView_->pleoRefreshScrollViewDidScroll(scroll);
}

void MarketPagedListViewController::scrollViewDidEndDragging(platform::ScrollView& scroll, bool) {
  if (refreshHeaderView_) refreshHeaderView_->pleoRefreshScrollViewDidEndDragging(scroll);
}

// --- Pull and retry -------------------------------------------------------------------------------

void MarketPagedListViewController::pleoRefreshTableHeaderDidTriggerRefresh(PleoRefreshTableHeaderView&) {
  reloadTableViewDataSource();
  if (traits_.mustHave) {
    // Closes the header after 3 s even if no answer has come. It also clears reloading_, so the
    // load-more row may ask again from then on.
    platform::performAfterDelay(weak_from_this(), "doneLoadingTableViewData", {}, kPagedListPullDoneSeconds,
                                [this] { doneLoadingTableViewData(); });
  }
}

std::optional<platform::Date> MarketPagedListViewController::pleoRefreshTableHeaderDataSourceLastUpdated(
    PleoRefreshTableHeaderView&) {
  // Gives the time of asking, not the time of the last answer.
  return platform::Date::fromSince1970(platform::nowSince1970());
}

void MarketPagedListViewController::WifiFailViewClicked(WifiFailView&) {
  // Switches an empty list to the loading state at once, before the request is answered.
  judgeShowLoadingView(false);
  if (traits_.mustHave) {
    reloadData();
  } else {
    reloadTableViewDataSource();
  }
}

// --- The two lists --------------------------------------------------------------------------------

NeskViewController::NeskViewController()
    : MarketPagedListViewController({DataSource::kIdentify_NecessaryList, 1, true}) {}

std::shared_ptr<NeskViewController> NeskViewController::create() {
  auto list = std::make_shared<NeskViewController>();
  list->registerForReplies();
  return list;
}

RankListViewController::RankListViewController()
    : MarketPagedListViewController({DataSource::kIdentify_SelectionList, 2, false}) {}

std::shared_ptr<RankListViewController> RankListViewController::create() {
  auto list = std::make_shared<RankListViewController>();
  list->registerForReplies();
  return list;
}
