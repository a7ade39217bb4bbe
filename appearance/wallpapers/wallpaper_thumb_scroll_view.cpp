#include "appearance/wallpapers/wallpaper_thumb_scroll_view.h"

#include <algorithm>

#include "appearance/wallpapers/wallpaper_reply.h"
#include "appearance/wallpapers/wallpaper_service.h"
#include "appearance/wallpapers/wallpaper_utility.h"
#include "common/helpers/web_image_views.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/gesture_recognizer_tap.h"

using platform::Array;
using platform::Dictionary;
using platform::Rect;

namespace {

constexpr double kThumbHeight = 166;

}  // namespace

// --- WallpaperThumbView ----------------------------------------------------------------------------

std::shared_ptr<WallpaperThumbView> WallpaperThumbView::create(const Rect& frame) {
  auto tile = std::make_shared<WallpaperThumbView>(frame);
  tile->build();
  return tile;
}

WallpaperThumbView::WallpaperThumbView(const Rect& frame) : platform::View(frame) {}

void WallpaperThumbView::build() {
  imageView_ = std::make_shared<platform::ImageView>(Rect(12, 0, 93, kThumbHeight));
  imageView_->layer().setCornerRadius(8);
  imageView_->setClipsToBounds(true);
  imageView_->setContentMode(platform::ContentMode::ScaleAspectFill);
  imageView_->setBackgroundColor(platform::Color::clearColor());
  imageView_->setUserInteractionEnabled(true);
  std::weak_ptr<platform::View> weakTile = weak_from_this();
  auto tap = std::make_shared<platform::TapGestureRecognizer>();
  tap->addTarget(this, "tapOne:", [weakTile](platform::GestureRecognizer&) {
    if (auto tile = weakTile.lock()) std::static_pointer_cast<WallpaperThumbView>(tile)->tapOne();
  });
  platform::addGestureRecognizer(*imageView_, tap);
  addSubview(imageView_);
}

void WallpaperThumbView::layoutWidget(const std::optional<std::string>& url) {
  UIImageView_MyWebCache::setImageWithURL(imageView_, url, platform::Image::named(kPlaceholderImage));
}

void WallpaperThumbView::prepareForResue() { imageView_->setImage(platform::Image::named(kPlaceholderImage)); }

void WallpaperThumbView::tapOne() {
  if (auto delegate = delegate_.lock()) delegate->thumbViewClick(*this);
}

// --- The strip's own scroll and tile delegate --------------------------------------------------------

class WallpaperThumbScrollView::Events final : public platform::ScrollViewDelegate, public WallpaperThumbViewDelegate {
 public:
  explicit Events(WallpaperThumbScrollView& strip) : strip_(strip) {}
  void scrollViewWillBeginDragging(platform::ScrollView&) override { strip_.scrollViewWillBeginDragging(); }
  void scrollViewDidScroll(platform::ScrollView&) override { strip_.scrollViewDidScroll(); }
  void scrollViewDidEndDragging(platform::ScrollView&, bool willDecelerate) override {
    strip_.scrollViewDidEndDragging(willDecelerate);
  }
  void scrollViewDidEndDecelerating(platform::ScrollView&) override { strip_.scrollViewDidEndDecelerating(); }
  void thumbViewClick(WallpaperThumbView& tile) override { strip_.thumbViewClick(tile); }

 private:
  WallpaperThumbScrollView& strip_;
};

// --- WallpaperThumbScrollView ----------------------------------------------------------------------

std::shared_ptr<WallpaperThumbScrollView> WallpaperThumbScrollView::create(const Rect& frame, const Array& items) {
  auto strip = std::make_shared<WallpaperThumbScrollView>(frame, items);
  strip->build();
  return strip;
}

WallpaperThumbScrollView::WallpaperThumbScrollView(const Rect& frame, Array items)
    : platform::ScrollView(frame), dataArray_(std::move(items)) {}

WallpaperThumbScrollView::~WallpaperThumbScrollView() = default;

void WallpaperThumbScrollView::build() {
  events_ = std::make_shared<Events>(*this);
  setDelegate(events_);
  setBackgroundColor(platform::Color::clearColor());
  setShowsHorizontalScrollIndicator(false);
  setShowsVerticalScrollIndicator(false);
  footerView_ = std::make_shared<platform::View>(Rect());
  footerView_->setBackgroundColor(platform::Color::clearColor());
  activityView_ = std::make_shared<platform::ActivityIndicatorView>(Rect(9, 68, 30, 30), platform::ActivityIndicatorStyle::White);
  footerView_->addSubview(activityView_);
  addSubview(footerView_);
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      wallpaper::kFetchWallpaperNotification, nullptr,
      [this](const platform::Notification& notification) { fetchWallpaperReturn(notification.userInfo); }));
}

double WallpaperThumbScrollView::widthForTileAtIndex(int index) const {
  const int count = numberOfTiles();
  if (count == 0) return kTileWidth;
  return index % count == count - 1 ? kLastTileWidth : kTileWidth;
}

double WallpaperThumbScrollView::combinedWidthForTilesUntilIndex(int count) const {
  const int tiles = numberOfTiles();
  if (count <= 0 || tiles == 0) return 0;
  const int whole = std::min(count, tiles);
  return kTileWidth * (whole - 1) + widthForTileAtIndex(whole - 1);
}

platform::Size WallpaperThumbScrollView::computedContentSize() const {
  return {combinedWidthForTilesUntilIndex(numberOfTiles()) + (isMore_ ? kFooterWidth : 0), frame().size.height};
}

void WallpaperThumbScrollView::setIsMore(bool more) {
  if (isMore_ == more) return;
  isMore_ = more;
  configFooterView();
}

void WallpaperThumbScrollView::reloadData() {
  setContentSize(computedContentSize());
  tileViews();
  if (numberOfTiles() == 0) {
    clear();
    return;
  }
  for (const auto& tile : visibleTileViews_) configureTileView(*tile, static_cast<std::size_t>(tile->index()));
  configFooterView();
}

void WallpaperThumbScrollView::clear() {
  for (const auto& tile : visibleTileViews_) {
    tile->removeFromSuperview();
    recycledTileViews_.push_back(tile);
  }
  visibleTileViews_.clear();
  setContentOffset({0, 0});
  setContentSize(frame().size);
}

void WallpaperThumbScrollView::configFooterView() {
  if (!isMore_) {
    footerView_->setFrame(Rect());
    footerView_->setHidden(true);
    return;
  }
  footerView_->setHidden(false);
  footerView_->setFrame(Rect(combinedWidthForTilesUntilIndex(numberOfTiles()), 0, kFooterWidth, kThumbHeight));
}

void WallpaperThumbScrollView::layoutSubviews() { tileViews(); }

std::shared_ptr<WallpaperThumbView> WallpaperThumbScrollView::dequeueRecycledTileView() {
  if (recycledTileViews_.empty()) return nullptr;
  std::shared_ptr<WallpaperThumbView> tile = recycledTileViews_.back();
  recycledTileViews_.pop_back();
  return tile;
}

bool WallpaperThumbScrollView::isDisplayingTileForIndex(std::size_t index) const {
  return visibleTileViewForIndex(index) != nullptr;
}

std::shared_ptr<WallpaperThumbView> WallpaperThumbScrollView::visibleTileViewForIndex(std::size_t index) const {
  auto shown = std::find_if(visibleTileViews_.begin(), visibleTileViews_.end(),
                            [index](const auto& tile) { return static_cast<std::size_t>(tile->index()) == index; });
  return shown == visibleTileViews_.end() ? nullptr : *shown;
}

void WallpaperThumbScrollView::tileViews() {
  const int count = numberOfTiles();
  const Rect area = bounds();
  int first = 0;
  while (first < count - 1 && combinedWidthForTilesUntilIndex(first + 1) < area.origin.x) ++first;
  int last = first;
  while (last < count - 1 && combinedWidthForTilesUntilIndex(last + 1) <= area.origin.x + area.size.width) ++last;
  if (!clipsToBounds()) {
    first = std::max(0, first - 1);
    last = std::min(count - 1, last + 1);
  }
  std::erase_if(visibleTileViews_, [&](const std::shared_ptr<WallpaperThumbView>& tile) {
    if (count > 0 && tile->index() >= first && tile->index() <= last) return false;
    recycledTileViews_.push_back(tile);
    tile->removeFromSuperview();
    tile->setDelegate({});
    tile->prepareForResue();
    return true;
  });
  if (count == 0) return;
  for (int index = first; index <= last; ++index) {
    const auto at = static_cast<std::size_t>(index);
    if (std::shared_ptr<WallpaperThumbView> shown = visibleTileViewForIndex(at)) {
      shown->setFrame(Rect(combinedWidthForTilesUntilIndex(index), 0, widthForTileAtIndex(index), frame().size.height));
      continue;
    }
    std::shared_ptr<WallpaperThumbView> tile = dequeueRecycledTileView();
    if (!tile) tile = WallpaperThumbView::create(Rect(0, 0, kTileWidth, kThumbHeight));
    tile->setDelegate(events_);
    tile->setIndex(index);
    insertSubview(tile, 0);
    visibleTileViews_.push_back(tile);
    configureTileView(*tile, at);
  }
}

void WallpaperThumbScrollView::configureTileView(WallpaperThumbView& tile, std::size_t index) {
  tile.setFrame(Rect(combinedWidthForTilesUntilIndex(static_cast<int>(index)), 0, widthForTileAtIndex(static_cast<int>(index)),
                     frame().size.height));
  if (index >= dataArray_.size()) return;
  const platform::Value thumbnail = dataArray_[index]["su"];
  tile.layoutWidget(thumbnail.isText() ? std::optional<std::string>(thumbnail.text()) : std::nullopt);
}

// --- Fetching -------------------------------------------------------------------------------------

void WallpaperThumbScrollView::refreshData() {
  const wallpaper::FetchType type = isInit_ ? wallpaper::kFirstLoad : wallpaper::kRefresh;
  isInit_ = false;
  kService::instance().getWallpaper(1, wallpaper::makeUiUserInfo(type, wallpaper::kStripTag));
}

void WallpaperThumbScrollView::startLoadMore() {
  kService::instance().getWallpaper(currentPage_, wallpaper::makeUiUserInfo(wallpaper::kNextPage, wallpaper::kStripTag));
}

void WallpaperThumbScrollView::scrollViewWillBeginDragging() { isLoading_ = true; }

void WallpaperThumbScrollView::scrollViewDidScroll() {
  const double end = contentSize().width - frame().size.width;
  if (contentOffset().x < end || isLoadMore_ || !isMore_ || !isLoading_ || !canLoadMore_) return;
  isLoadMore_ = true;
  activityView_->startAnimating();
  if (!kService::checkNetwork()) {
    networkError_ = true;
    return;
  }
  networkError_ = false;
  startLoadMore();
}

void WallpaperThumbScrollView::scrollViewDidEndDragging(bool willDecelerate) {
  if (!willDecelerate) scrollViewDidEndDecelerating();
}

void WallpaperThumbScrollView::scrollViewDidEndDecelerating() {
  isLoading_ = false;
  if (isLoadMore_ && moreData_) finishLoadMore();
  if (!networkError_) return;
  networkError_ = false;
  stopLoadMoreNow();
  scrollFooterOutOfView();
}

void WallpaperThumbScrollView::stopLoadMoreNow() {
  activityView_->stopAnimating();
  isLoadMore_ = false;
}

void WallpaperThumbScrollView::scrollFooterOutOfView() {
  const double limit = contentSize().width - frame().size.width - kBounceMargin;
  if (contentOffset().x > limit) setContentOffset({limit, contentOffset().y}, true);
}

void WallpaperThumbScrollView::fetchWallpaperReturn(const Dictionary& info) {
  // The other holders of the list (the wallpaper screen's grids, the pager) take their own replies.
  if (wallpaper::replyTag(info) != wallpaper::kStripTag) return;
  if (wallpaper::replyCode(info) != 0) {
    fetchWallpaperFailed();
    return;
  }
  total_ = wallpaper::replyTotal(info);
  const std::int32_t type = wallpaper::replyFetchType(info);
  const bool firstPage = type == wallpaper::kFirstLoad ? (canLoadMore_ || dataArray_.empty())
                                                       : type == wallpaper::kRefresh && !wallpaper::isFromPageCache(info);
  if (firstPage) {
    loadDataReturn(wallpaper::replyItems(info));
    if (const std::int64_t updated = wallpaper::replyUpdateTime(info); updated > 0) {
      WallpaperUtility::refreshWallpaperUpdateTime(updated);
    }
    return;
  }
  if (type == wallpaper::kRefresh) return;
  if (!canLoadMore_ || wallpaper::replyPage(info) != currentPage_) {
    fetchWallpaperFailed();
    return;
  }
  currentPage_ = *wallpaper::replyPage(info) + 1;
  moreData_ = wallpaper::replyItems(info);
  if (!isMoving()) finishLoadMore();
}

void WallpaperThumbScrollView::loadDataReturn(const Array& items) {
  dataArray_ = items;
  currentPage_ = 2;
  isMore_ = static_cast<std::int64_t>(dataArray_.size()) < total_;
  reloadData();
  setContentOffset({0, 0});
  activityView_->stopAnimating();
}

void WallpaperThumbScrollView::finishLoadMore() {
  activityView_->stopAnimating();
  if (!isLoadMore_ || isLoading_) return;
  isLoadMore_ = false;
  if (moreData_) dataArray_.insert(dataArray_.end(), moreData_->begin(), moreData_->end());
  moreData_.reset();
  isMore_ = static_cast<std::int64_t>(dataArray_.size()) < total_;
  reloadData();
}

void WallpaperThumbScrollView::fetchWallpaperFailed() {
  moreData_.reset();
  if (isMoving()) {
    networkError_ = true;
    return;
  }
  stopLoadMoreNow();
  scrollFooterOutOfView();
}

void WallpaperThumbScrollView::thumbViewClick(WallpaperThumbView& tile) {
  if (tile.index() < 0 || static_cast<std::size_t>(tile.index()) >= dataArray_.size()) return;
  if (auto delegate = thumbDelegate_.lock()) {
    delegate->thumbScrollViewClickedViewAtIndex(*this, tile.index(), dataArray_, currentPage_, isMore_);
  }
}
