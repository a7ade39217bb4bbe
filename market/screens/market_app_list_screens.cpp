/*
 * Shows paged lists of apps, either of one category or of one custom section, over a common base
 * that owns the table, the pull-to-refresh header and the loading view. A subclass asks the shared
 * data source for a page, and the answer comes back as a notification to its onReply, which moves
 * nPage_ on and reloads the table from the model. Showing the row after the last app asks for the
 * next page. bRefreshing_ keeps that row from asking while a request is under way, so each path
 * that starts a request sets it first.
 */
#include "market/screens/market_app_list_screens.h"

#include "common/helpers/utility_helper.h"
#include "common/widgets/k_app_toast_view.h"
#include "market/screens/k_app_market_cell.h"
#include "market/screens/market_detail_seam.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/gesture_recognizer_drag.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

using platform::Rect;

namespace {

// The detail page opened from the newer market's lists knows them by this parent type.
constexpr int kNewMarketParentType = 5;

// A missing key reads as 0, which the reply handlers take as success when the key is "status".
int listReplyInt(const platform::Dictionary& userInfo, const char* key) {
  auto found = userInfo.find(key);
  return found == userInfo.end() ? 0 : static_cast<int>(found->second.integerValue());
}

// Every open list hears every reply, so a reply is matched by the identity of the model it was
// asked for, not by equal content.
bool isReplyForModel(const platform::Dictionary& userInfo, const DataCollectionRef& model) {
  auto collect = userInfo.find("collect");
  return model && collect != userInfo.end() && collect->second.object().get() == model.get();
}

// Anything that is not an array, such as a list not loaded yet, counts as empty.
int arrayCount(const platform::Value& list) { return list.isArray() ? static_cast<int>(list.count()) : 0; }

}  // namespace

// --- The shared list -----------------------------------------------------------------------------

NewMarketAppListViewController::NewMarketAppListViewController(DataCollectionRef model)
    : infoCollection_(model ? std::move(model) : AppInfoDataCollection::create()) {
  setHidesBottomBarWhenPushed(true);
}

// The table can outlive the page if something else still holds it, so it must not go on calling
// back here. Delayed calls still waiting are dropped for the same reason.
NewMarketAppListViewController::~NewMarketAppListViewController() {
  platform::cancelPerformRequests(this);
  if (tableView_) {
    tableView_->setDataSource({});
    tableView_->setDelegate({});
  }
}

// Must not be called from a constructor: weak_from_this is empty until a shared_ptr owns the page,
// and the observer would then never reach it. The factories therefore call it after make_shared.
void NewMarketAppListViewController::observeReplies() {
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      AppItemDataSource::kReturnNotification, nullptr, [weak](const platform::Notification& notice) {
        if (auto page = std::static_pointer_cast<NewMarketAppListViewController>(weak.lock())) page->onReply(notice.userInfo);
      }));
}

void NewMarketAppListViewController::loadView() {
  setView(std::make_shared<platform::View>(platform::Screen::main().bounds()));
}

void NewMarketAppListViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  const platform::Size screen = platform::Screen::main().bounds().size;
  view()->setBackgroundColor(UtilityHelper::marketBgColor());
  loadingView_ = std::make_shared<LoadingView>(Rect(0, 130, 320, 50));
  view()->addSubview(loadingView_);
  // Runs before the table exists, so a subclass that sends its request here must cope with a null
  // tableView_ in its reply.
  afterLoadingViewAdded();
  // No data source until a first reply: the table shows no rows.
  tableView_ = std::make_shared<platform::TableView>(Rect(0, 0, screen.width, screen.height - 66),
                                                     platform::TableViewStyle::Plain);
  tableView_->setBackgroundColor(platform::Color::clearColor());
  tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  tableView_->setShowsVerticalScrollIndicator(false);
  // Placed at the bottom, so the loading view added earlier stays visible above it.
  view()->insertSubview(tableView_, 0);
  auto self = std::static_pointer_cast<NewMarketAppListViewController>(shared_from_this());
  // Lies just above the first row, at -50 to 0, and so comes into sight only when the list is
  // pulled down.
  refreshHeader_ = std::make_shared<PleoRefreshTableHeaderView>(Rect(0, -50, screen.width, 50));
  refreshHeader_->setDelegate(self);
  refreshHeader_->setBackgroundColor(platform::Color::clearColor());
  tableView_->addSubview(refreshHeader_);
  refreshHeader_->refreshLastUpdatedDate();
  std::weak_ptr<NewMarketAppListViewController> weak = self;
  // The page owns the view and with it this handler, so a strong reference here would keep the
  // page alive for good.
  platform::addGestureRecognizer(*view(), UtilityHelper::swipLeft(self, "swipeBack:", [weak](platform::GestureRecognizer&) {
    auto page = weak.lock();
    auto navigation = page ? page->navigationController() : nullptr;
    if (navigation) navigation->popViewControllerAnimated(true);
  }));
}

// Setting the data source reloads the table, which would show the load-more row again and ask its
// page at once after every failure: only the first time.
void NewMarketAppListViewController::showTable() {
  if (tableView_->dataSource().get() == this) return;
  auto self = std::static_pointer_cast<NewMarketAppListViewController>(shared_from_this());
  tableView_->setDataSource(self);
  tableView_->setDelegate(self);
}

void NewMarketAppListViewController::stopLoading() {
  if (!loadingView_) return;
  loadingView_->stopAnimation();
  loadingView_->setHidden(true);
}

// Status 3 is told as a data error, any other failure as a missing network.
void NewMarketAppListViewController::showFailureToast(int status) {
  kAppToastView::showText(platform::localizedString(status == 3 ? "appMarketErrorDataTip" : "appMarketNoNetTip"));
}

// The extra row is the load-more row: 20 apps give 21 rows until the list is full, then 20. An
// empty list has no such row, so it cannot ask for a page by itself.
int NewMarketAppListViewController::numberOfRowsInSection(platform::TableView&, int) {
  const int apps = appCount();
  if (apps == 0) return 0;
  return isListFull() ? apps : apps + 1;
}

std::shared_ptr<platform::TableViewCell> NewMarketAppListViewController::cellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& path) {
  if (path.row >= appCount()) {
    auto more = std::dynamic_pointer_cast<LastTableViewCell>(table.dequeueReusableCellWithIdentifier(LastTableViewCell::kReuseIdentifier));
    if (!more) more = LastTableViewCell::create();
    more->activityIndicatorView().startAnimating();
    // The table may ask for this row again each time it scrolls into sight; the flag holds that to
    // one request at a time. After a failed reply nPage_ is unchanged, so the same page is asked
    // for again.
    if (!bRefreshing_) {
      bRefreshing_ = true;
      requestPage(nPage_);
    }
    return more;
  }
  auto cell = std::dynamic_pointer_cast<kAppMarketCell>(table.dequeueReusableCellWithIdentifier(kAppMarketCell::kReuseIdentifier));
  if (!cell) cell = kAppMarketCell::create();
  const platform::Value app = appAt(path.row);
  if (std::optional<std::string> position = reportPos()) {
    cell->updateVew(app, -1, *position);
  } else {
    cell->updateVew(app, -1);
  }
  return cell;
}

void NewMarketAppListViewController::didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  // The load-more row has no app behind it.
  if (path.row >= appCount()) return;
  market_seam::openAppDetail({.record = appAt(path.row),
                              .parentType = kNewMarketParentType,
                              .share = false,
                              .reportPos = reportPos(),
                              .parentFullScreen = true});
}

void NewMarketAppListViewController::scrollViewDidScroll(platform::ScrollView& scroll) {
  if (refreshHeader_) refreshHeader_->pleoRefreshScrollViewDidScroll(scroll);
}

void NewMarketAppListViewController::scrollViewDidEndDragging(platform::ScrollView& scroll, bool) {
  if (refreshHeader_) refreshHeader_->pleoRefreshScrollViewDidEndDragging(scroll);
}

// The header closes after a fixed delay, whether or not the reply has come. The delayed call also
// clears bRefreshing_, so the load-more row can ask again even if no reply arrives.
void NewMarketAppListViewController::pleoRefreshTableHeaderDidTriggerRefresh(PleoRefreshTableHeaderView&) {
  bRefreshing_ = true;
  requestPage(1);
  platform::performAfterDelay(weak_from_this(), "doneLoadingTableViewData:", {}, kPullDoneDelay,
                              [this] { doneLoadingTableViewData(); });
}

// Gives the current time at each question, not the time of the last reply.
std::optional<platform::Date> NewMarketAppListViewController::pleoRefreshTableHeaderDataSourceLastUpdated(
    PleoRefreshTableHeaderView&) {
  return platform::Date::fromSince1970(platform::nowSince1970());
}

void NewMarketAppListViewController::doneLoadingTableViewData() {
  bRefreshing_ = false;
  if (refreshHeader_ && tableView_) refreshHeader_->pleoRefreshScrollViewDataSourceDidFinishedLoading(*tableView_);
}

// --- One category --------------------------------------------------------------------------------

std::shared_ptr<CategoryAppsListViewController> CategoryAppsListViewController::initWithCategoryItemDictionary(
    platform::Value category, DataCollectionRef model) {
  auto page = std::make_shared<CategoryAppsListViewController>(std::move(category), std::move(model));
  // Observing comes before the request, so that no reply can be missed. The request goes out
  // before the view is loaded, which is why onReply checks tableView_.
  page->observeReplies();
  page->bRefreshing_ = true;
  page->requestPage(1);
  return page;
}

std::shared_ptr<CategoryAppsListViewController> CategoryAppsListViewController::initWithCategoryItemDictionary(
    platform::Value category) {
  return initWithCategoryItemDictionary(std::move(category), nullptr);
}

CategoryAppsListViewController::CategoryAppsListViewController(platform::Value category, DataCollectionRef model)
    : NewMarketAppListViewController(std::move(model)), dicCategoryItem_(std::move(category)) {
  if (const std::string* name = dicCategoryItem_["name"].asText()) setTitle(*name);
}

void CategoryAppsListViewController::viewDidLoad() {
  NewMarketAppListViewController::viewDidLoad();
  // The model may already hold this category's apps, for instance when it was handed in by the
  // caller, and then no spinner is needed.
  if (arrayCount(infoCollection_->appListForCategoryGid(gid())) > 0) {
    stopLoading();
  } else {
    loadingView_->startAnimation();
  }
}

// Goes by the category passed in, not by the page's own. One without a text gid counts as having
// no apps, so the table is hidden and the spinner runs.
void CategoryAppsListViewController::refreshUI(const platform::Value& category) {
  const std::string* categoryGid = category["gid"].asText();
  const bool hasApps = categoryGid && arrayCount(infoCollection_->appListForCategoryGid(*categoryGid)) > 0;
  tableView_->setHidden(!hasApps);
  loadingView_->setHidden(hasApps);
  if (!hasApps) loadingView_->startAnimation();
}

// Gives an empty string when the category has no text gid, and the model is then asked with that.
std::string CategoryAppsListViewController::gid() const {
  const std::string* text = dicCategoryItem_["gid"].asText();
  return text ? *text : std::string();
}

void CategoryAppsListViewController::requestPage(int page) {
  const std::string categoryGid = gid();
  AppItemDataSource::sharedSingleton().synCategoryAppsListByUrlStr(infoCollection_->categoryURLForGid(categoryGid, page),
                                                                   page, categoryGid, infoCollection_);
}

int CategoryAppsListViewController::appCount() const { return arrayCount(infoCollection_->appListForCategoryGid(gid())); }

platform::Value CategoryAppsListViewController::appAt(int index) const {
  return infoCollection_->appForCategoryGid(gid(), index);
}

bool CategoryAppsListViewController::isListFull() const { return infoCollection_->isCategoryApplistFull(gid()); }

// Replies are matched by model and type only: the model holds every category's list.
void CategoryAppsListViewController::onReply(const platform::Dictionary& userInfo) {
  if (!isReplyForModel(userInfo, infoCollection_) || listReplyInt(userInfo, "type") != kReplyType) return;
  // Cleared before the status is looked at, so a failure also lets the load-more row try again.
  bRefreshing_ = false;
  stopLoading();
  if (const int status = listReplyInt(userInfo, "status"); status != 0) {
    showFailureToast(status);
    return;
  }
  // Set even when the view is not loaded yet, so the next request still asks for the right page.
  nPage_ = nextPageAfter(listReplyInt(userInfo, "page"));
  if (!tableView_) return;
  // The first good reply gives the table its data source; without one the reload below would show
  // no rows.
  showTable();
  tableView_->reloadData();
}

// --- One custom section --------------------------------------------------------------------------

std::shared_ptr<CustomAppsListViewController> CustomAppsListViewController::initWithCustomListNum(int listNumber,
                                                                                                 DataCollectionRef model) {
  auto page = std::make_shared<CustomAppsListViewController>(listNumber, std::move(model));
  // Only observes; the first request waits until the view loads and afterLoadingViewAdded runs.
  page->observeReplies();
  return page;
}

std::shared_ptr<CustomAppsListViewController> CustomAppsListViewController::initWithCustomListNum(int listNumber) {
  return initWithCustomListNum(listNumber, nullptr);
}

// Callers count sections from 1 and the model from 0, so list 1 becomes index 0. The base
// constructor has already filled infoCollection_, so the title can be read from it here.
CustomAppsListViewController::CustomAppsListViewController(int listNumber, DataCollectionRef model)
    : NewMarketAppListViewController(std::move(model)), nNum_(listNumber - 1) {
  if (const std::string* title = infoCollection_->customRootTitleForIndex(nNum_).asText()) setTitle(*title);
}

void CustomAppsListViewController::viewDidLoad() {
  NewMarketAppListViewController::viewDidLoad();
  loadingView_->setHidden(false);
}

// Marks the request as under way first, so the load-more row does not send a second one before the
// reply.
void CustomAppsListViewController::afterLoadingViewAdded() {
  bRefreshing_ = true;
  requestPage(nPage_);
}

void CustomAppsListViewController::requestPage(int page) {
  AppItemDataSource::sharedSingleton().synCustomListForNum(nNum_, page, infoCollection_);
}

int CustomAppsListViewController::appCount() const { return arrayCount(infoCollection_->customRootListForIndex(nNum_)); }

platform::Value CustomAppsListViewController::appAt(int index) const {
  return infoCollection_->appDicInCustomNum(nNum_, index);
}

bool CustomAppsListViewController::isListFull() const { return infoCollection_->isCustomApplistFull(nNum_); }

// A section with id 12 gives "1007_12", which goes to each app cell and to the detail page opened
// from it.
std::optional<std::string> CustomAppsListViewController::reportPos() const {
  return "1007_" + infoCollection_->idForCustomAppList(nNum_).stringValue();
}

// The section number is checked too, since one model holds several custom lists and a reply for
// another must not move this page's nPage_.
void CustomAppsListViewController::onReply(const platform::Dictionary& userInfo) {
  if (!isReplyForModel(userInfo, infoCollection_) || listReplyInt(userInfo, "type") != kReplyType ||
      listReplyInt(userInfo, "num") != nNum_) {
    return;
  }
  // Set for failed replies as well, so the pull-to-refresh header closes either way.
  platform::performAfterDelay(weak_from_this(), "doneLoadingTableViewData:", {}, kDoneDelayAfterReply,
                              [this] { doneLoadingTableViewData(); });
  bRefreshing_ = false;
  // Done before the status is checked, so apps the model already holds are shown even when this
  // reply failed.
  if (tableView_) showTable();
  stopLoading();
  const int status = listReplyInt(userInfo, "status");
  // A data error is always told. Other failures are told only while the list is empty; with apps
  // on screen they pass silently.
  if (status == 3) return showFailureToast(status);
  if (status != 0) {
    if (appCount() == 0) showFailureToast(status);
    return;
  }
  nPage_ = nextPageAfter(listReplyInt(userInfo, "page"));
  if (tableView_) tableView_->reloadData();
}
