#pragma once
// A horizontal row of app tiles, 86 points each, for the market root's lists (and a directly built
// row of recommended apps for the search screens). A root row keeps only the tiles in view and
// reuses the rest; it fetches the next page of its list when the user pulls past its end, or at
// once when the list is short, showing a waiting tile meanwhile; after four failed fetches in a row
// it no longer fetches a short list by itself nor shows the waiting tile. When the finger lifts it
// snaps to whole tiles.
//
// Pages run through the list's index (7 pages) and then its second list (20 pages of the second
// limited-free list for type 1, 10 of the download rank for types 2, 4 and 5). The data source
// answers nothing for a page beyond those limits, so the row never asks for one and counts the list
// full there. Custom rows (type 8) are 106 high and take tiles without a download button.
//
// The row follows "appItemDataSourceReturn" for its own collection and re-reads its list from the
// collection after each good page. Delegates are held weakly. Main thread.

#include <memory>
#include <vector>

#include "market/data/hub/medal_network.h"
#include "market/screens/widgets/app_icon_view.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"
#include "platform/ui/scroll_view.h"

class AppIconScrollView;

class AppListScrollDelegate {
 public:
  virtual ~AppListScrollDelegate() = default;
  virtual void onAppItemSelectedInList(int /*type*/, int /*index*/) {}
  virtual void onAppItemDownloadPressedInList(int /*type*/, int /*index*/) {}
  virtual void onAppItemSelectedInCustomListNum(int /*num*/, int /*index*/) {}
  virtual void onAppItemDownloadPressedInCustomListNum(int /*num*/, int /*index*/) {}
  virtual void onAppItemSelectedWithIndex(int /*index*/) {}
};

class AppListScrollDataSource {
 public:
  virtual ~AppListScrollDataSource() = default;
  virtual int numberOfTilesInScrollView(AppIconScrollView& row) = 0;
  virtual void recycledScrollViewConfigureTileView(AppIconScrollView& row, AppIconView& tile, int index) = 0;
  virtual std::shared_ptr<AppIconView> tileViewForRecycledScrollView(AppIconScrollView& row) = 0;
  virtual double widthForTileAtIndex(int index, AppIconScrollView& row) = 0;
};

class AppIconScrollView : public platform::ScrollView,
                          public platform::ScrollViewDelegate,
                          public AppIconPressedDelegate,
                          public AppListScrollDataSource {
 public:
  static constexpr int kSearchRowType = 9;
  static constexpr int kCustomRowType = 8;
  static constexpr int kMaxFailures = 4;
  static constexpr double kRowHeight = 131;
  static constexpr double kCustomRowHeight = 106;
  static constexpr const char* kResetFailedCountNotification = "resetFailedCount";

  // A root list row (types 1, 2, 4, 5; another type shows its items without paging).
  static std::shared_ptr<AppIconScrollView> initWithDicsArray(const platform::Value& items, int type,
                                                              DataCollectionRef collection);
  // The num-th custom list of the collection's market index.
  static std::shared_ptr<AppIconScrollView> initCustomWithDicsArray(const platform::Value& items, int num,
                                                                    DataCollectionRef collection);
  // A search row of recommended apps; none for a missing or empty array.
  static std::shared_ptr<AppIconScrollView> initWithItemsArray(const platform::Value& items);

  explicit AppIconScrollView(const platform::Rect& frame);
  ~AppIconScrollView() override;

  void reloadData();
  void clear();
  void layoutSubviews() override;

  // Paging.
  void sendRequestForNextPage();
  void refreshUIWithReqStatus(int status, int page);
  void resetRequestFailCount() { requestFailedCount_ = 0; }
  bool canSendRequest() const { return requestFailedCount_ < kMaxFailures; }
  // The list holds everything there is, or its last page that may be asked has come.
  bool isListFull() const;

  // Snapping: the offset a release at that offset settles on.
  platform::Point snappedOffset() const;
  void resetContentOffset();

  // The row as its own tile data source.
  int numberOfTilesInScrollView(AppIconScrollView& row) override;
  void recycledScrollViewConfigureTileView(AppIconScrollView& row, AppIconView& tile, int index) override;
  std::shared_ptr<AppIconView> tileViewForRecycledScrollView(AppIconScrollView& row) override;
  double widthForTileAtIndex(int index, AppIconScrollView& row) override;

  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;
  void AppIconDidPressedForIndex(int index) override;
  void AppIconDownloadDidPressedForIndex(int index) override;

  std::shared_ptr<AppListScrollDelegate> delegate1() const { return delegate1_.lock(); }
  void setDelegate1(std::weak_ptr<AppListScrollDelegate> delegate) { delegate1_ = std::move(delegate); }
  std::shared_ptr<AppListScrollDataSource> dataSource1() const { return dataSource1_.lock(); }
  void setDataSource1(std::weak_ptr<AppListScrollDataSource> dataSource) { dataSource1_ = std::move(dataSource); }
  const DataCollectionRef& infoCollection() const { return infoCollection_; }
  // The collection whose replies the row follows.
  void setInfoCollection(DataCollectionRef collection) { infoCollection_ = std::move(collection); }
  const platform::Value& items() const { return aryApps_; }
  int type() const { return type_; }
  int customListNum() const { return customListNum_; }
  int nextPage() const { return nextPage_; }
  bool isLoading() const { return loading_; }
  int requestFailedCount() const { return requestFailedCount_; }
  const std::vector<std::shared_ptr<AppIconView>>& visibleTileViews() const { return visibleTileViews_; }
  const std::vector<std::shared_ptr<AppIconView>>& recycledTileViews() const { return recycledTileViews_; }
  // Tiles of a directly built (search) row.
  const std::vector<std::shared_ptr<AppIconView>>& directTiles() const { return aryIvIcons_; }
  std::shared_ptr<AppIconView> visibleTileViewForIndex(int index) const;
  bool isDisplayingTileForIndex(int index) const { return visibleTileViewForIndex(index) != nullptr; }
  int tilesCount();
  double combinedWidthForTilesUntilIndex(int count);

  void reloadListWithDicForSearch();
  void reloadListWithDic();
  void resetIconsWithDics(const platform::Value& items);

 private:
  void setUp();
  void observeItemDataSourceReturn();
  void onAppItemDataSourceReturn(const platform::Dictionary& userInfo);
  void rereadItemsFromCollection();
  void tileViews();
  void applyContentSize();
  // The tile count is worked out once a pass: asking it runs the row's paging rules.
  double tileWidth(int index, int count);
  double combinedWidth(int index, int count);
  void configureTileView(AppIconView& tile, int index, int count);
  std::shared_ptr<AppIconView> dequeueRecycledTileView();
  int secondListPageLimit() const;

  platform::Value aryApps_;
  int type_ = 0;
  int customListNum_ = 0;
  int nextPage_ = 2;
  bool loading_ = false;
  int requestFailedCount_ = 0;
  DataCollectionRef infoCollection_;
  std::weak_ptr<AppListScrollDelegate> delegate1_;
  std::weak_ptr<AppListScrollDataSource> dataSource1_;
  std::vector<std::shared_ptr<AppIconView>> visibleTileViews_;
  std::vector<std::shared_ptr<AppIconView>> recycledTileViews_;
  std::vector<std::shared_ptr<AppIconView>> aryIvIcons_;
  std::vector<platform::ScopedObservation> observations_;
};
