#include "market/screens/widgets/app_icon_scroll_view.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/helpers/utility_helper.h"
#include "common/widgets/k_app_toast_view.h"
#include "market/data/hub/app_item_data_source_helper.h"
#include "market/data/newer/app_info_data_collection.h"
#include "market/data/newer/app_item_data_source.h"
#include "platform/device/reachability.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/screen.h"

using platform::Rect;
using platform::Value;

namespace {

constexpr double kIconRowTileWidth = AppIconView::kTileWidth;
// How far past its end a row is pulled before it asks for the next page.
constexpr double kIconRowFetchPull = 30;
constexpr int kIconRowIndexPages = 7;
constexpr int kIconRowMaxDirectTiles = 10000;

}  // namespace

std::shared_ptr<AppIconScrollView> AppIconScrollView::initWithDicsArray(const Value& items, int type,
                                                                        DataCollectionRef collection) {
  auto row = std::make_shared<AppIconScrollView>(Rect(2, 0, 320, kRowHeight));
  row->type_ = type;
  row->infoCollection_ = std::move(collection);
  row->observeItemDataSourceReturn();
  row->setUp();
  row->aryApps_ = items.isArray() ? items : Value(platform::Array{});
  row->reloadData();
  return row;
}

std::shared_ptr<AppIconScrollView> AppIconScrollView::initCustomWithDicsArray(const Value& items, int num,
                                                                              DataCollectionRef collection) {
  auto row = std::make_shared<AppIconScrollView>(Rect(2, 0, 320, kCustomRowHeight));
  row->type_ = kCustomRowType;
  row->customListNum_ = num;
  row->infoCollection_ = std::move(collection);
  row->observeItemDataSourceReturn();
  row->setUp();
  row->aryApps_ = items.isArray() ? items : Value(platform::Array{});
  row->reloadData();
  return row;
}

std::shared_ptr<AppIconScrollView> AppIconScrollView::initWithItemsArray(const Value& items) {
  if (!items.isArray() || items.count() == 0) return nullptr;
  const double screenWidth = platform::Screen::main().bounds().size.width;
  auto row = std::make_shared<AppIconScrollView>(Rect(10, 0, screenWidth, 272));
  row->type_ = kSearchRowType;
  row->ScrollView::setContentSize({screenWidth, kRowHeight});
  row->aryApps_ = items;
  row->reloadListWithDicForSearch();
  return row;
}

AppIconScrollView::AppIconScrollView(const Rect& frame) : platform::ScrollView(frame) {
  setBackgroundColor(UtilityHelper::marketBgColor());
  setShowsHorizontalScrollIndicator(false);
  setShowsVerticalScrollIndicator(false);
}

AppIconScrollView::~AppIconScrollView() { platform::cancelPerformRequests(this); }

void AppIconScrollView::observeItemDataSourceReturn() {
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      AppItemDataSource::kReturnNotification, nullptr,
      [this](const platform::Notification& notice) { onAppItemDataSourceReturn(notice.userInfo); }));
}

void AppIconScrollView::setUp() {
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      kResetFailedCountNotification, nullptr, [this](const platform::Notification&) { resetRequestFailCount(); }));
  nextPage_ = 2;
  requestFailedCount_ = 0;
  auto self = std::static_pointer_cast<AppIconScrollView>(shared_from_this());
  dataSource1_ = self;
  setDelegate(self);
  setDecelerationRate(0);
}

// --- Tiles ----------------------------------------------------------------------------------------------

int AppIconScrollView::tilesCount() {
  auto source = dataSource1_.lock();
  return source ? source->numberOfTilesInScrollView(*this) : 0;
}

double AppIconScrollView::tileWidth(int index, int count) {
  auto source = dataSource1_.lock();
  if (!source || count == 0) return 0;
  return source->widthForTileAtIndex(index % count, *this);
}

double AppIconScrollView::combinedWidthForTilesUntilIndex(int index) {
  return combinedWidth(index, tilesCount());
}

double AppIconScrollView::combinedWidth(int index, int count) {
  auto source = dataSource1_.lock();
  if (!source || count == 0) return 0;
  double width = 0;
  for (int tile = 0; tile < index; ++tile) width += source->widthForTileAtIndex(tile % count, *this);
  return width;
}

void AppIconScrollView::applyContentSize() {
  if (type_ == kSearchRowType) return;
  const int count = tilesCount();
  ScrollView::setContentSize({combinedWidth(count, count), bounds().size.height});
}

void AppIconScrollView::reloadData() {
  applyContentSize();
  tileViews();
  const int count = tilesCount();
  if (count == 0) {
    clear();
    return;
  }
  auto source = dataSource1_.lock();
  for (const auto& tile : visibleTileViews_) {
    if (source) source->recycledScrollViewConfigureTileView(*this, *tile, tile->index() % count);
  }
}

void AppIconScrollView::clear() {
  for (const auto& tile : visibleTileViews_) {
    tile->removeFromSuperview();
    recycledTileViews_.push_back(tile);
  }
  visibleTileViews_.clear();
  setContentOffset({0, 0});
  ScrollView::setContentSize(bounds().size);
}

void AppIconScrollView::layoutSubviews() {
  if (type_ == kSearchRowType) return;
  tileViews();
}

void AppIconScrollView::configureTileView(AppIconView& tile, int index, int count) {
  tile.setFrame(Rect(combinedWidth(index, count), 0, tileWidth(index, count), bounds().size.height));
}

std::shared_ptr<AppIconView> AppIconScrollView::visibleTileViewForIndex(int index) const {
  for (const auto& tile : visibleTileViews_) {
    if (tile->index() == index) return tile;
  }
  return nullptr;
}

std::shared_ptr<AppIconView> AppIconScrollView::dequeueRecycledTileView() {
  if (recycledTileViews_.empty()) return nullptr;
  auto tile = recycledTileViews_.back();
  recycledTileViews_.pop_back();
  return tile;
}

void AppIconScrollView::tileViews() {
  const int count = tilesCount();
  const double left = bounds().origin.x;
  const double right = left + bounds().size.width;
  int first = -1;
  int last = count - 1;
  double edge = 0;
  for (int index = 0; index < count; ++index) {
    edge += tileWidth(index, count);
    if (first < 0 && edge >= left) first = index;
    if (edge > right) {
      last = index;
      break;
    }
  }
  if (!clipsToBounds()) {
    first = std::max(0, first - 1);
    last = std::min(count - 1, last + 1);
  }
  std::erase_if(visibleTileViews_, [&](const std::shared_ptr<AppIconView>& tile) {
    if (tile->index() >= first && tile->index() <= last && first >= 0) return false;
    tile->removeFromSuperview();
    recycledTileViews_.push_back(tile);
    return true;
  });
  if (count == 0 || first < 0 || first > last) return;
  auto source = dataSource1_.lock();
  for (int index = first; index <= last && source; ++index) {
    if (auto shown = visibleTileViewForIndex(index)) {
      configureTileView(*shown, index, count);
      continue;
    }
    auto tile = source->tileViewForRecycledScrollView(*this);
    std::erase(recycledTileViews_, tile);
    tile->setIndex(index);
    configureTileView(*tile, index, count);
    insertSubview(tile, 0);
    visibleTileViews_.push_back(tile);
    source->recycledScrollViewConfigureTileView(*this, *tile, index % count);
  }
}

// --- The row as its own tile data source ----------------------------------------------------------------

int AppIconScrollView::numberOfTilesInScrollView(AppIconScrollView&) {
  const int items = static_cast<int>(aryApps_.count());
  if (items >= 1 && items <= 3 && !loading_ && type_ != kCustomRowType && !isListFull() && canSendRequest() &&
      platform::Reachability::systemStatus() != platform::NetworkStatus::NotReachable) {
    loading_ = true;
    sendRequestForNextPage();
    // The request itself may have answered at once (a page the source refuses).
    if (loading_) return items + 1;
  }
  if (loading_ && !isListFull() && canSendRequest()) return items + 1;
  return items;
}

void AppIconScrollView::recycledScrollViewConfigureTileView(AppIconScrollView&, AppIconView& tile, int index) {
  if (loading_ && index == tilesCount() - 1) {
    tile.showIndicator(true);
  } else {
    tile.showIndicator(false);
    tile.configWithAppDic(AppItemDataSourceHelper::getDicForIndex(index, aryApps_));
  }
  tile.setIndex(index);
}

std::shared_ptr<AppIconView> AppIconScrollView::tileViewForRecycledScrollView(AppIconScrollView&) {
  if (auto tile = dequeueRecycledTileView()) return tile;
  auto tile = AppIconView::initWithAppDic(Value(), type_ != kCustomRowType);
  tile->setDelegate1(std::static_pointer_cast<AppIconScrollView>(shared_from_this()));
  tile->setExclusiveTouch(true);
  return tile;
}

double AppIconScrollView::widthForTileAtIndex(int, AppIconScrollView&) { return kIconRowTileWidth; }

// --- Paging -----------------------------------------------------------------------------------------------

int AppIconScrollView::secondListPageLimit() const {
  switch (type_) {
    case 1:
      return AppItemDataSource::kTimeLimitFreeBPageLimit;
    case 2:
    case 4:
    case 5:
      return AppItemDataSource::kRankPageLimit;
    default:
      return 0;
  }
}

bool AppIconScrollView::isListFull() const {
  if (secondListPageLimit() == 0) return true;
  if (nextPage_ > kIconRowIndexPages + secondListPageLimit()) return true;
  return infoCollection_ && infoCollection_->isRootListFullForType(type_);
}

void AppIconScrollView::sendRequestForNextPage() {
  AppItemDataSource& source = AppItemDataSource::sharedSingleton();
  const int page = nextPage_;
  const bool index = page <= kIconRowIndexPages;
  const int second = page - kIconRowIndexPages;
  switch (type_) {
    case 1:
      return index ? source.synTimeLimitFreeInPage(page, infoCollection_)
                   : source.synTimeLimitFreeBInPage(second, infoCollection_);
    case 2:
      return index ? source.synListHotRecommentItemsInPage(page, infoCollection_)
                   : source.synDownloadRankInPage(second, infoCollection_);
    case 4:
      return index ? source.synTimeLimitFreeGameInPage(page, infoCollection_)
                   : source.synDownloadRankGameInPage(second, infoCollection_);
    case 5:
      return index ? source.synTimeLimitFreeAppInPage(page, infoCollection_)
                   : source.synDownloadRankAppInPage(second, infoCollection_);
    default:
      return;
  }
}

void AppIconScrollView::onAppItemDataSourceReturn(const platform::Dictionary& userInfo) {
  const std::optional<AppInfoReply> reply = ownAppInfoReply(userInfo, infoCollection_.get());
  if (!reply) return;
  const int status = reply->status;
  const int replyType = reply->type;
  const int page = reply->page;
  if (type_ == kCustomRowType) {
    if (replyType == 15 && reply->num == customListNum_) refreshUIWithReqStatus(status, page);
    return;
  }
  struct ReplyTypes {
    int rowType, indexReply, secondReply;
  };
  static constexpr ReplyTypes kReplyTypes[] = {{1, 22, 25}, {2, 8, 26}, {4, 23, 27}, {5, 24, 28}};
  for (const ReplyTypes& types : kReplyTypes) {
    if (types.rowType != type_) continue;
    if (replyType == types.indexReply) refreshUIWithReqStatus(status, page);
    if (replyType == types.secondReply && nextPage_ > kIconRowIndexPages) {
      refreshUIWithReqStatus(status, page + kIconRowIndexPages);
    }
  }
}

void AppIconScrollView::rereadItemsFromCollection() {
  if (!infoCollection_) return;
  const Value list = type_ == kCustomRowType ? infoCollection_->customRootListForIndex(customListNum_)
                                             : infoCollection_->appRootListItemsForType(type_);
  if (list.isArray()) aryApps_ = list;
}

void AppIconScrollView::refreshUIWithReqStatus(int status, int page) {
  loading_ = false;
  if (status != 0) {
    kAppToastView::showText(platform::localizedString(status == 3 ? "appMarketErrorDataTip" : "appMarketNoNetTip"));
    // Counted before the reload, so that the fourth failure's reload neither asks again nor waits.
    ++requestFailedCount_;
    reloadData();
    return;
  }
  // A good reply moves the next page past its own; a reply for page 0 names the page itself.
  nextPage_ = page == 0 ? page : page + 1;
  requestFailedCount_ = 0;
  rereadItemsFromCollection();
  reloadData();
}

// --- Scrolling --------------------------------------------------------------------------------------------

void AppIconScrollView::scrollViewDidScroll(platform::ScrollView&) {
  if (type_ == kSearchRowType) return;
  const double pullEdge = contentSize().width - bounds().size.width + kIconRowFetchPull;
  if (contentOffset().x <= pullEdge || loading_ || type_ == kCustomRowType || isListFull()) return;
  loading_ = true;
  reloadData();
  sendRequestForNextPage();
}

void AppIconScrollView::scrollViewDidEndDragging(platform::ScrollView&, bool willDecelerate) {
  if (willDecelerate) return;
  std::weak_ptr<const void> owner = weak_from_this();
  platform::performAfterDelay(owner, "resetContentOffset", {}, 0, [this] { resetContentOffset(); });
}

void AppIconScrollView::scrollViewDidEndDecelerating(platform::ScrollView&) {
  std::weak_ptr<const void> owner = weak_from_this();
  platform::performAfterDelay(owner, "resetContentOffset", {}, 0, [this] { resetContentOffset(); });
}

platform::Point AppIconScrollView::snappedOffset() const {
  const platform::Point offset = contentOffset();
  if (contentSize().width <= offset.x + bounds().size.width) return offset;
  const double whole = std::floor(offset.x / kIconRowTileWidth) * kIconRowTileWidth;
  const double target = offset.x - whole > kIconRowTileWidth / 2 ? whole + kIconRowTileWidth : whole;
  return {target, offset.y};
}

void AppIconScrollView::resetContentOffset() {
  const platform::Point target = snappedOffset();
  if (std::lround(target.x) != std::lround(contentOffset().x)) setContentOffset(target, true);
}

// --- Presses ---------------------------------------------------------------------------------------------

void AppIconScrollView::AppIconDidPressedForIndex(int index) {
  auto delegate = delegate1_.lock();
  if (!delegate) return;
  if (type_ == kSearchRowType) return delegate->onAppItemSelectedWithIndex(index);
  if (type_ == kCustomRowType) return delegate->onAppItemSelectedInCustomListNum(customListNum_, index);
  delegate->onAppItemSelectedInList(type_, index);
}

void AppIconScrollView::AppIconDownloadDidPressedForIndex(int index) {
  auto delegate = delegate1_.lock();
  if (!delegate || type_ == kSearchRowType) return;
  if (type_ == kCustomRowType) return delegate->onAppItemDownloadPressedInCustomListNum(customListNum_, index);
  delegate->onAppItemDownloadPressedInList(type_, index);
}

// --- Directly built rows ----------------------------------------------------------------------------------

void AppIconScrollView::reloadListWithDicForSearch() {
  for (const auto& view : std::vector<std::shared_ptr<platform::View>>(subviews())) view->removeFromSuperview();
  aryIvIcons_.clear();
  auto self = std::static_pointer_cast<AppIconScrollView>(shared_from_this());
  const auto& items = aryApps_.arrayItems();
  for (std::size_t k = 0; k < items.size() && k < kIconRowMaxDirectTiles; ++k) {
    auto tile = AppIconView::initWithAppDic(items[k], static_cast<int>(k));
    tile->setDelegate1(self);
    aryIvIcons_.push_back(tile);
    addSubview(tile);
  }
  resetIconsWithDics(aryApps_);
}

void AppIconScrollView::reloadListWithDic() {
  for (const auto& view : std::vector<std::shared_ptr<platform::View>>(subviews())) view->removeFromSuperview();
  aryIvIcons_.clear();
  auto self = std::static_pointer_cast<AppIconScrollView>(shared_from_this());
  for (std::size_t k = 0; k < aryApps_.count() && k < kIconRowMaxDirectTiles; ++k) {
    const int index = static_cast<int>(k);
    auto tile = type_ == kCustomRowType ? AppIconView::initWithNoDownloadStyleIndex(index)
                                        : AppIconView::initWithIndex(index);
    tile->setDelegate1(self);
    aryIvIcons_.push_back(tile);
    addSubview(tile);
  }
  resetIconsWithDics(aryApps_);
}

void AppIconScrollView::resetIconsWithDics(const Value& items) {
  const std::size_t count = items.count();
  const double width = count <= kIconRowMaxDirectTiles - 1 ? kIconRowTileWidth * static_cast<double>(count) : 860000;
  ScrollView::setContentSize({width, contentSize().height});
  for (std::size_t i = 0; i < aryIvIcons_.size() && i < kIconRowMaxDirectTiles; ++i) {
    if (i < count) {
      aryIvIcons_[i]->resetWithAppItemWrapper(AppItemWrapper::initWithDictionary(items[i]));
      aryIvIcons_[i]->setHidden(false);
    } else {
      aryIvIcons_[i]->setHidden(true);
    }
  }
}
