#include "appearance/wallpapers/wallpaper_base_table_view.h"

#include <algorithm>
#include <cmath>

#include "appearance/wallpapers/wallpaper_cell.h"
#include "appearance/wallpapers/wallpaper_service.h"
#include "common/helpers/utility_helper.h"
#include "common/widgets/k_app_toast_view.h"
#include "common/widgets/pleo_refresh_table_header_view.h"
#include "platform/foundation/debug_check.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/label.h"

using platform::Array;
using platform::Rect;
using platform::Value;

// The grid's data source, table delegate, header delegate and cell delegate, kept apart from the
// view so that the table can hold weak references to it.
class WallpaperBaseTableView::Rows final : public platform::TableViewDataSource,
                                           public platform::TableViewDelegate,
                                           public PleoRefreshTableHeaderDelegate,
                                           public WallpaperCellDelegate,
                                           public std::enable_shared_from_this<Rows> {
 public:
  explicit Rows(WallpaperBaseTableView& grid) : grid_(grid) {}

  int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(grid_.gridData_.size()); }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                 const platform::IndexPath& path) override {
    auto cell = std::dynamic_pointer_cast<WallpaperCell>(table.dequeueReusableCellWithIdentifier(WallpaperCell::kReuseIdentifier));
    if (!cell) cell = WallpaperCell::create();
    cell->setDelegate(weak_from_this());
    const auto row = static_cast<std::size_t>(path.row);
    cell->layoutWidget(row < grid_.gridData_.size() ? grid_.gridData_[row] : Array{});
    return cell;
  }
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return kRowHeight; }

  void scrollViewWillBeginDragging(platform::ScrollView&) override { grid_.scrollViewWillBeginDragging(); }
  void scrollViewDidScroll(platform::ScrollView&) override { grid_.scrollViewDidScroll(); }
  void scrollViewDidEndDragging(platform::ScrollView&, bool willDecelerate) override {
    grid_.scrollViewDidEndDragging(willDecelerate);
  }
  void scrollViewDidEndDecelerating(platform::ScrollView&) override { grid_.scrollViewDidEndDecelerating(); }

  void pleoRefreshTableHeaderDidTriggerRefresh(PleoRefreshTableHeaderView&) override {
    grid_.pleoRefreshTableHeaderDidTriggerRefresh();
  }
  bool pleoRefreshTableHeaderDataSourceIsLoading(PleoRefreshTableHeaderView&) override { return grid_.pleoRefreshing_; }

  void wallpaperClicked(int index) override { grid_.wallpaperClicked(index); }

 private:
  WallpaperBaseTableView& grid_;
};

std::shared_ptr<WallpaperBaseTableView> WallpaperBaseTableView::create(const Rect& frame) {
  auto grid = std::make_shared<WallpaperBaseTableView>(frame);
  grid->build();
  return grid;
}

WallpaperBaseTableView::WallpaperBaseTableView(const Rect& frame)
    : platform::TableView(frame, platform::TableViewStyle::Plain) {}

WallpaperBaseTableView::~WallpaperBaseTableView() {
  if (wifiFail_) wifiFail_->setDelegate(nullptr);
}

void WallpaperBaseTableView::build() {
  rows_ = std::make_shared<Rows>(*this);
  setDataSource(rows_);
  setDelegate(rows_);
  setBackgroundColor(platform::Color::clearColor());
  setBackgroundView(nullptr);
  setAutoresizingMask(platform::Autoresizing::kFlexibleWidth | platform::Autoresizing::kFlexibleHeight);
  setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  setSeparatorColor(platform::Color::clearColor());
  const Rect area = bounds();
  pleoRefresh_ = std::make_shared<PleoRefreshTableHeaderView>(Rect(0, -area.size.height, area.size.width, area.size.height));
  pleoRefresh_->setBackgroundColor(UtilityHelper::marketBgColor());
  pleoRefresh_->setDelegate(rows_);
  addSubview(pleoRefresh_);
  wifiFail_ = std::make_shared<WifiFailView>(area);
  wifiFail_->setAutoresizingMask(platform::Autoresizing::kFlexibleWidth | platform::Autoresizing::kFlexibleHeight);
  wifiFail_->setDelegate(this);
  // The panel's dark text is made for light lists; the grid lies on the market's dark background.
  wifiFail_->textLabel().setTextColor(platform::Color::fromWhite(1, 0.6));
  wifiFail_->hide();
  addSubview(wifiFail_);
}

std::vector<Array> WallpaperBaseTableView::reorganizationData(const Array& items, int itemsPerRow) {
  std::vector<Array> rows;
  const auto perRow = static_cast<std::size_t>(std::max(1, itemsPerRow));
  rows.reserve(items.size() / perRow + 1);
  Array row;
  for (std::size_t i = 0; i < items.size(); ++i) {
    Value entry = Value::dictionary({{"wp_index", static_cast<long long>(i)}});
    entry.set("su", items[i]["su"]);
    entry.set("c", items[i]["c"]);
    row.push_back(std::move(entry));
    if (row.size() == perRow) rows.push_back(std::exchange(row, Array{}));
  }
  if (!row.empty()) {
    row.resize(perRow, Value(platform::Dictionary{}));
    rows.push_back(std::move(row));
  }
  return rows;
}

void WallpaperBaseTableView::loadFirstPageData(const Array& items) {
  data_ = items;
  gridData_ = reorganizationData(*data_, kItemsPerRow);
}

std::shared_ptr<platform::View> WallpaperBaseTableView::createBaseFooterView() {
  if (!isMore_) {
    loadingMoreActivity_.reset();
    return std::make_shared<platform::View>(Rect(0, 0, bounds().size.width, 0));
  }
  auto footer = std::make_shared<platform::View>(Rect(0, 0, 320, kFooterHeight));
  footer->setBackgroundColor(platform::Color::clearColor());
  auto label = std::make_shared<platform::Label>(Rect(117, 15, 64, 20));
  label->setFont(platform::Font::boldSystemFont(16));
  label->setTextColor(platform::Color::fromRGB255(91, 94, 111));
  label->setBackgroundColor(platform::Color::clearColor());
  label->setText(platform::localizedString("wp_is_loading"));
  footer->addSubview(label);
  loadingMoreActivity_ = std::make_shared<platform::ActivityIndicatorView>(Rect(186, 10, 30, 30),
                                                                           platform::ActivityIndicatorStyle::White);
  footer->addSubview(loadingMoreActivity_);
  return footer;
}

void WallpaperBaseTableView::reCreateBaseFooterView() { setTableFooterView(createBaseFooterView()); }

void WallpaperBaseTableView::judgeShowLoadingView(bool failed) {
  if (data_ && !data_->empty()) {
    wifiFail_->hide();
  } else if (failed) {
    wifiFail_->loadFailed();
  } else {
    wifiFail_->loading();
  }
}

void WallpaperBaseTableView::appendPendingPage(bool recomputesMore) {
  const platform::Point offset = contentOffset();
  if (!data_) data_ = Array{};
  if (moreData_) data_->insert(data_->end(), moreData_->begin(), moreData_->end());
  moreData_.reset();
  gridData_ = reorganizationData(*data_, kItemsPerRow);
  reloadData();
  if (recomputesMore) {
    const bool wasMore = isMore_;
    isMore_ = static_cast<std::int64_t>(data_->size()) < total_;
    if (wasMore != isMore_) reCreateBaseFooterView();
  }
  setContentOffset({offset.x, std::trunc(offset.y)}, false);
}

void WallpaperBaseTableView::finishLoadMore() {
  if (loadingMoreActivity_) loadingMoreActivity_->stopAnimating();
  if (!((isLoadMore_ && !isLoading_) || needLoadMore_)) return;
  isLoadMore_ = false;
  appendPendingPage(true);
}

void WallpaperBaseTableView::willLoadMoreData() {
  if (moreData_ && !moreData_->empty()) {
    isLoadMore_ = false;
    if (loadingMoreActivity_) loadingMoreActivity_->stopAnimating();
    // The more flag stands as the reply that brought the page set it.
    appendPendingPage(false);
  }
  if (!isMore_) reCreateBaseFooterView();
}

void WallpaperBaseTableView::scrollFooterOutOfView(double minimum) {
  const double limit = contentSize().height - bounds().size.height - kBounceMargin;
  if (contentOffset().y > limit) setContentOffset({contentOffset().x, std::max(minimum, limit)}, true);
}

void WallpaperBaseTableView::stopLoadMoreNow() {
  if (loadingMoreActivity_) loadingMoreActivity_->stopAnimating();
  isLoadMore_ = false;
}

void WallpaperBaseTableView::stopLoadMore() {
  judgeShowLoadingView(true);
  moreData_.reset();
  if (isDragging() || isDecelerating()) {
    networkError_ = true;
    return;
  }
  stopLoadMoreNow();
  scrollFooterOutOfView(0);
}

void WallpaperBaseTableView::pleoRefreshTableHeaderChangeStatusToNormal() {
  pleoRefreshing_ = false;
  pleoRefresh_->pleoRefreshScrollViewDataSourceDidFinishedLoading(*this);
}

void WallpaperBaseTableView::refreshData() {
  if (auto delegate = baseDelegate()) delegate->baseTableViewRefreshData(*this);
}

void WallpaperBaseTableView::wallpaperClicked(int index) {
  if (auto delegate = baseDelegate()) delegate->baseTableViewDidSelectAtIndex(*this, index);
}

void WallpaperBaseTableView::WifiFailViewClicked(WifiFailView&) {
  if (auto delegate = baseDelegate()) delegate->baseTableViewInitializeData(*this);
}

void WallpaperBaseTableView::pleoRefreshTableHeaderDidTriggerRefresh() {
  if (pleoRefreshing_) return;
  pleoRefreshing_ = true;
  std::weak_ptr<platform::View> weakGrid = weak_from_this();
  platform::performAfterDelay(weakGrid, "refreshData", {}, 0, [weakGrid] {
    if (auto grid = weakGrid.lock()) std::static_pointer_cast<WallpaperBaseTableView>(grid)->refreshData();
  });
}

void WallpaperBaseTableView::scrollViewWillBeginDragging() { isLoading_ = true; }

void WallpaperBaseTableView::scrollViewDidScroll() {
  pleoRefresh_->pleoRefreshScrollViewDidScroll(*this);
  const double y = contentOffset().y;
  const double end = contentSize().height - bounds().size.height;
  if (y >= end && !isLoadMore_ && isMore_ && isLoading_) {
    isLoadMore_ = true;
    if (loadingMoreActivity_) loadingMoreActivity_->startAnimating();
    if (!kService::checkNetwork()) {
      networkError_ = true;
      return;
    }
    networkError_ = false;
    if (auto delegate = baseDelegate()) delegate->baseTableViewLoadMoreData(*this);
  } else if (y > end && !isMore_ && isLoading_) {
    kAppToastView::showText(platform::localizedString("wp_last_page"));
  }
}

void WallpaperBaseTableView::scrollViewDidEndDragging(bool willDecelerate) {
  pleoRefresh_->pleoRefreshScrollViewDidEndDragging(*this);
  if (!willDecelerate) scrollViewDidEndDecelerating();
}

void WallpaperBaseTableView::scrollViewDidEndDecelerating() {
  isLoading_ = false;
  if (isLoadMore_ && moreData_) finishLoadMore();
  if (!networkError_) return;
  networkError_ = false;
  stopLoadMoreNow();
  const double limit = contentSize().height - bounds().size.height - kBounceMargin;
  if (contentOffset().y > limit) setContentOffset({contentOffset().x, limit}, true);
}
