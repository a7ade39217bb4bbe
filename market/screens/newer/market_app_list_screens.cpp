#include "market/screens/newer/market_app_list_screens.h"

#include "market/data/newer/app_item_data_source.h"
#include "platform/foundation/run_loop.h"

namespace {

int arrayCount(const platform::Value& list) { return list.isArray() ? static_cast<int>(list.count()) : 0; }

}  // namespace

// --- One category --------------------------------------------------------------------------------

std::shared_ptr<CategoryAppsListViewController> CategoryAppsListViewController::initWithCategoryItemDictionary(
    platform::Value category, DataCollectionRef model) {
  auto page = createObserving<CategoryAppsListViewController>(std::move(category), std::move(model));
  page->pagedList(0).refreshing = true;
  page->requestPage(0, 1);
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

// A list stored for the category, even an empty one, is what the screen shows: nothing to wait for.
void CategoryAppsListViewController::viewDidLoad() {
  NewMarketAppListViewController::viewDidLoad();
  if (infoCollection_->appListForCategoryGid(gid()).isArray()) {
    stopLoading();
  } else {
    loadingView_->startAnimation();
  }
}

void CategoryAppsListViewController::refreshUI(const platform::Value& category) {
  const std::string* categoryGid = category["gid"].asText();
  const bool hasApps = categoryGid && arrayCount(infoCollection_->appListForCategoryGid(*categoryGid)) > 0;
  lists_.front().table->setHidden(!hasApps);
  loadingView_->setHidden(hasApps);
  if (!hasApps) loadingView_->startAnimation();
}

std::string CategoryAppsListViewController::gid() const {
  const std::string* text = dicCategoryItem_["gid"].asText();
  return text ? *text : std::string();
}

void CategoryAppsListViewController::requestPage(int, int page) {
  const std::string categoryGid = gid();
  AppItemDataSource::sharedSingleton().synCategoryAppsListByUrlStr(infoCollection_->categoryURLForGid(categoryGid, page),
                                                                   page, categoryGid, infoCollection_);
}

int CategoryAppsListViewController::appCount(int, int) const { return arrayCount(infoCollection_->appListForCategoryGid(gid())); }

platform::Value CategoryAppsListViewController::appAt(int, int, int index) const {
  return infoCollection_->appForCategoryGid(gid(), index);
}

bool CategoryAppsListViewController::canLoadMore(int) const { return !infoCollection_->isCategoryApplistFull(gid()); }

// Replies are matched by model and type only: the model holds every category's list.
void CategoryAppsListViewController::onReply(const AppInfoReply& reply) {
  if (reply.type != kReplyType) return;
  pagedList(0).refreshing = false;
  stopLoading();
  if (reply.status != 0) {
    showFailureToast(reply.status);
    return;
  }
  pagedList(0).nextPage = nextPageAfter(reply.page);
  if (!lists_.front().table) return;
  showTable();
  lists_.front().table->reloadData();
}

// --- One custom section --------------------------------------------------------------------------

std::shared_ptr<CustomAppsListViewController> CustomAppsListViewController::initWithCustomListNum(int listNumber,
                                                                                                 DataCollectionRef model) {
  return createObserving<CustomAppsListViewController>(listNumber, std::move(model));
}

std::shared_ptr<CustomAppsListViewController> CustomAppsListViewController::initWithCustomListNum(int listNumber) {
  return initWithCustomListNum(listNumber, nullptr);
}

CustomAppsListViewController::CustomAppsListViewController(int listNumber, DataCollectionRef model)
    : NewMarketAppListViewController(std::move(model)), nNum_(listNumber - 1) {
  if (const std::string* title = infoCollection_->customRootTitleForIndex(nNum_).asText()) setTitle(*title);
}

void CustomAppsListViewController::viewDidLoad() {
  NewMarketAppListViewController::viewDidLoad();
  loadingView_->setHidden(false);
}

void CustomAppsListViewController::afterLoadingViewAdded() {
  pagedList(0).refreshing = true;
  requestPage(0, 1);
}

void CustomAppsListViewController::requestPage(int, int page) {
  AppItemDataSource::sharedSingleton().synCustomListForNum(nNum_, page, infoCollection_);
}

int CustomAppsListViewController::appCount(int, int) const { return arrayCount(infoCollection_->customRootListForIndex(nNum_)); }

platform::Value CustomAppsListViewController::appAt(int, int, int index) const {
  return infoCollection_->appDicInCustomNum(nNum_, index);
}

bool CustomAppsListViewController::canLoadMore(int) const { return !infoCollection_->isCustomApplistFull(nNum_); }

std::optional<std::string> CustomAppsListViewController::reportPos() const {
  return "1007_" + infoCollection_->idForCustomAppList(nNum_).stringValue();
}

void CustomAppsListViewController::onReply(const AppInfoReply& reply) {
  if (reply.type != kReplyType || reply.num != nNum_) return;
  platform::performAfterDelay(weak_from_this(), "doneLoadingTableViewData:", {}, kDoneDelayAfterReply,
                              [this] { doneLoadingTableViewData(); });
  pagedList(0).refreshing = false;
  showTable();
  stopLoading();
  const int status = reply.status;
  if (status == 3) return showFailureToast(status);
  if (status != 0) {
    if (appCount(0, 0) == 0) showFailureToast(status);
    return;
  }
  pagedList(0).nextPage = nextPageAfter(reply.page);
  if (lists_.front().table) lists_.front().table->reloadData();
}
