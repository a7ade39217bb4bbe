#pragma once
// The wallpaper grid: one list as rows of three thumbnails with their download counts, under the
// pull-to-refresh header, over the load-more footer, covered by the loading and failure
// placeholder while it holds nothing. It asks for the next page itself when the user drags the
// footer fully into view (once, until that page is appended), keeps a page that arrives while the
// user scrolls until the scrolling ends, and tells its base delegate (the wallpaper screen) what
// the user wants: a first load (the placeholder's retry), a refresh, the next page, a wallpaper.
//
// Load-more cycle: idle → asked (isLoadMore, footer spinner) → pending page (moreData) →
// appended; a refused ask (no network) or a stop (stopLoadMore) returns to idle at once, or when
// the scrolling ends, and scrolls the footer back out of view.
//
// Main thread only; the base delegate is held weakly.

#include <memory>
#include <vector>

#include "common/widgets/loading_view.h"
#include "platform/foundation/value.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/table_view.h"

class PleoRefreshTableHeaderView;
class WallpaperBaseTableView;

class WallpaperBaseTableViewDelegate {
 public:
  virtual ~WallpaperBaseTableViewDelegate() = default;
  virtual void baseTableViewInitializeData(WallpaperBaseTableView&) {}
  virtual void baseTableViewRefreshData(WallpaperBaseTableView&) {}
  virtual void baseTableViewLoadMoreData(WallpaperBaseTableView&) {}
  virtual void baseTableViewDidSelectAtIndex(WallpaperBaseTableView&, int /*index*/) {}
};

class WallpaperBaseTableView : public platform::TableView, public WifiFailViewDelegate {
 public:
  static constexpr int kItemsPerRow = 3;
  static constexpr double kRowHeight = 190;
  static constexpr double kFooterHeight = 50;
  static constexpr double kBounceMargin = 50;

  static std::shared_ptr<WallpaperBaseTableView> create(const platform::Rect& frame);
  explicit WallpaperBaseTableView(const platform::Rect& frame);
  ~WallpaperBaseTableView() override;

  // Rows of n grid entries {"wp_index", "su", "c"}; the last one filled up with empty entries.
  static std::vector<platform::Array> reorganizationData(const platform::Array& items, int itemsPerRow);

  void loadFirstPageData(const platform::Array& items);
  std::shared_ptr<platform::View> createBaseFooterView();
  void reCreateBaseFooterView();
  // Hidden with items; otherwise the failure state (failed) or the loading state.
  void judgeShowLoadingView(bool failed);
  void willLoadMoreData();
  void finishLoadMore();
  void stopLoadMore();
  void pleoRefreshTableHeaderChangeStatusToNormal();
  void refreshData();
  void wallpaperClicked(int index);
  void WifiFailViewClicked(WifiFailView& view) override;

  // --- State the screen reads and sets ---
  const std::optional<platform::Array>& data() const { return data_; }
  const std::vector<platform::Array>& gridData() const { return gridData_; }
  std::int32_t total() const { return total_; }
  void setTotal(std::int32_t total) { total_ = total; }
  bool isDisplay() const { return isDisplay_; }
  void setIsDisplay(bool display) { isDisplay_ = display; }
  bool firstDisplay() const { return firstDisplay_; }
  void setFirstDisplay(bool first) { firstDisplay_ = first; }
  bool isMore() const { return isMore_; }
  void setIsMore(bool more) { isMore_ = more; }
  bool isLoadMore() const { return isLoadMore_; }
  bool isLoading() const { return isLoading_; }
  bool needLoadMore() const { return needLoadMore_; }
  void setNeedLoadMore(bool need) { needLoadMore_ = need; }
  const std::optional<platform::Array>& moreData() const { return moreData_; }
  void setMoreData(std::optional<platform::Array> items) { moreData_ = std::move(items); }
  bool pleoRefreshing() const { return pleoRefreshing_; }
  void setPleoRefreshing(bool refreshing) { pleoRefreshing_ = refreshing; }
  std::shared_ptr<WallpaperBaseTableViewDelegate> baseDelegate() const { return baseDelegate_.lock(); }
  void setBaseDelegate(std::weak_ptr<WallpaperBaseTableViewDelegate> delegate) { baseDelegate_ = std::move(delegate); }
  WifiFailView& wifiFail() const { return *wifiFail_; }
  PleoRefreshTableHeaderView& pleoRefresh() const { return *pleoRefresh_; }
  platform::ActivityIndicatorView* loadingMoreActivity() const { return loadingMoreActivity_.get(); }

  // --- Scrolling, forwarded by the grid's own table delegate ---
  void scrollViewWillBeginDragging();
  void scrollViewDidScroll();
  void scrollViewDidEndDragging(bool willDecelerate);
  void scrollViewDidEndDecelerating();
  void pleoRefreshTableHeaderDidTriggerRefresh();

 private:
  class Rows;

  void build();
  // Appends the pending page, keeping the offset; with recomputesMore the more flag and footer follow.
  void appendPendingPage(bool recomputesMore);
  void scrollFooterOutOfView(double minimum);
  void stopLoadMoreNow();

  std::optional<platform::Array> data_;
  std::vector<platform::Array> gridData_;
  std::int32_t total_ = 0;
  bool isDisplay_ = false;
  bool firstDisplay_ = false;
  bool isMore_ = false;
  bool isLoadMore_ = false;
  bool isLoading_ = false;
  bool networkError_ = false;
  bool needLoadMore_ = false;
  bool pleoRefreshing_ = false;
  std::optional<platform::Array> moreData_;
  std::shared_ptr<platform::ActivityIndicatorView> loadingMoreActivity_;
  std::shared_ptr<WifiFailView> wifiFail_;
  std::shared_ptr<PleoRefreshTableHeaderView> pleoRefresh_;
  std::weak_ptr<WallpaperBaseTableViewDelegate> baseDelegate_;
  std::shared_ptr<Rows> rows_;
};
