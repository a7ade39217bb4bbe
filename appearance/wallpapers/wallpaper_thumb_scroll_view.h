#pragma once
// The market home page's strip of wallpaper thumbnails from the new list: tiles 111 points wide
// (the last 114) over a strip 166 high, a load-more footer after the last tile while the server
// holds more, and a tap that reports the tile's index with the whole list, the next page and the
// more flag. Only the tiles at least partly in view exist as views; tiles that leave are recycled.
// Dragging to the end asks for the next page (once, until it is appended; a page that arrives
// while the strip moves waits for the scrolling to end); a refused or failed load-more stops the
// spinner and scrolls the footer back out of view.
//
// The strip fetches with a tag of its own and takes only its own replies; the first page it shows
// feeds the wallpaper entry's update mark with the list's last update time.
//
// Main thread only; the delegate is held weakly.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/image_view.h"
#include "platform/ui/scroll_view.h"

class WallpaperThumbScrollView;
class WallpaperThumbView;

class WallpaperThumbScrollViewDelegate {
 public:
  virtual ~WallpaperThumbScrollViewDelegate() = default;
  virtual void thumbScrollViewClickedViewAtIndex(WallpaperThumbScrollView& strip, std::int32_t index,
                                                 const platform::Array& data, std::int32_t currentPage, bool isMore) = 0;
};

class WallpaperThumbViewDelegate {
 public:
  virtual ~WallpaperThumbViewDelegate() = default;
  virtual void thumbViewClick(WallpaperThumbView& tile) = 0;
};

// One tile: the thumbnail with rounded corners, 93 × 166 at x 12.
class WallpaperThumbView : public platform::View {
 public:
  static constexpr const char* kPlaceholderImage = "wp_default_pic.png";

  static std::shared_ptr<WallpaperThumbView> create(const platform::Rect& frame);
  explicit WallpaperThumbView(const platform::Rect& frame);

  void layoutWidget(const std::optional<std::string>& url);
  void prepareForResue();
  void tapOne();

  platform::ImageView& imageView() const { return *imageView_; }
  std::int32_t index() const { return index_; }
  void setIndex(std::int32_t index) { index_ = index; }
  void setDelegate(std::weak_ptr<WallpaperThumbViewDelegate> delegate) { delegate_ = std::move(delegate); }

 private:
  void build();

  std::shared_ptr<platform::ImageView> imageView_;
  std::int32_t index_ = -1;
  std::weak_ptr<WallpaperThumbViewDelegate> delegate_;
};

class WallpaperThumbScrollView : public platform::ScrollView {
 public:
  static constexpr double kTileWidth = 111;
  static constexpr double kLastTileWidth = 114;
  static constexpr double kFooterWidth = 60;
  static constexpr double kBounceMargin = 60;

  static std::shared_ptr<WallpaperThumbScrollView> create(const platform::Rect& frame, const platform::Array& items);
  WallpaperThumbScrollView(const platform::Rect& frame, platform::Array items);
  ~WallpaperThumbScrollView() override;

  // Page 1 of the new list: a first load the first time (answered from the page cache when it
  // holds it), a refresh from the server afterwards.
  void refreshData();
  void setCanLoadMore(bool canLoadMore) { canLoadMore_ = canLoadMore; }
  bool canLoadMore() const { return canLoadMore_; }
  void setIsMore(bool more);
  bool isMore() const { return isMore_; }
  void setThumbDelegate(std::weak_ptr<WallpaperThumbScrollViewDelegate> delegate) { thumbDelegate_ = std::move(delegate); }

  void reloadData();
  void clear();
  void tileViews();
  void configFooterView();
  platform::Size computedContentSize() const;
  void layoutSubviews() override;

  // --- Its own data source ---
  int numberOfTiles() const { return static_cast<int>(dataArray_.size()); }
  double widthForTileAtIndex(int index) const;
  double combinedWidthForTilesUntilIndex(int count) const;
  std::shared_ptr<WallpaperThumbView> dequeueRecycledTileView();
  bool isDisplayingTileForIndex(std::size_t index) const;
  // The tile in view that shows the item, or null.
  std::shared_ptr<WallpaperThumbView> visibleTileViewForIndex(std::size_t index) const;

  // --- Scrolling, load-more and replies ---
  void scrollViewWillBeginDragging();
  void scrollViewDidScroll();
  void scrollViewDidEndDragging(bool willDecelerate);
  void scrollViewDidEndDecelerating();
  void startLoadMore();
  void finishLoadMore();
  void fetchWallpaperReturn(const platform::Dictionary& info);
  void loadDataReturn(const platform::Array& items);
  void fetchWallpaperFailed();
  void thumbViewClick(WallpaperThumbView& tile);

  const platform::Array& dataArray() const { return dataArray_; }
  std::int32_t currentPage() const { return currentPage_; }
  std::int32_t total() const { return total_; }
  bool isLoadMore() const { return isLoadMore_; }
  const std::optional<platform::Array>& moreData() const { return moreData_; }
  const std::vector<std::shared_ptr<WallpaperThumbView>>& visibleTileViews() const { return visibleTileViews_; }
  const std::vector<std::shared_ptr<WallpaperThumbView>>& recycledTileViews() const { return recycledTileViews_; }
  platform::ActivityIndicatorView* activityView() const { return activityView_.get(); }
  platform::View* footerView() const { return footerView_.get(); }

 private:
  class Events;

  void build();
  void configureTileView(WallpaperThumbView& tile, std::size_t index);
  void scrollFooterOutOfView();
  void stopLoadMoreNow();
  bool isMoving() const { return isDragging() || isDecelerating(); }

  platform::Array dataArray_;
  std::optional<platform::Array> moreData_;
  std::vector<std::shared_ptr<WallpaperThumbView>> visibleTileViews_;
  std::vector<std::shared_ptr<WallpaperThumbView>> recycledTileViews_;
  std::int32_t currentPage_ = 1;
  std::int32_t total_ = 0;
  bool isMore_ = false;
  bool isLoadMore_ = false;
  bool isLoading_ = false;
  bool canLoadMore_ = true;
  bool networkError_ = false;
  bool isInit_ = true;
  std::shared_ptr<platform::View> footerView_;
  std::shared_ptr<platform::ActivityIndicatorView> activityView_;
  std::weak_ptr<WallpaperThumbScrollViewDelegate> thumbDelegate_;
  std::shared_ptr<Events> events_;
  std::vector<platform::ScopedObservation> observations_;
};
