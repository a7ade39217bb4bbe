#include "market/screens/newer/free_root_album_view.h"

#include <algorithm>
#include <cmath>

#include "market/screens/widgets/market_loading_image_view.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

using platform::Rect;

namespace {

std::shared_ptr<platform::ImageView> albumStripImage(const Rect& frame, const char* name) {
  auto view = std::make_shared<platform::ImageView>(frame);
  view->setImage(platform::Image::named(name));
  return view;
}

}  // namespace

std::shared_ptr<FreeRootAlbumView> FreeRootAlbumView::create(const Rect& frame) {
  auto strip = std::make_shared<FreeRootAlbumView>(frame);
  strip->build();
  return strip;
}

FreeRootAlbumView::FreeRootAlbumView(const Rect& frame) : platform::View(frame) {}

FreeRootAlbumView::~FreeRootAlbumView() { platform::cancelPerformRequests(this); }

void FreeRootAlbumView::build() {
  // The strip's own frame, origin and all: the root lays the strip 2 points up, and its covers
  // stand 2 points higher again within it.
  scrollView_ = std::make_shared<platform::ScrollView>(frame());
  scrollView_->setContentSize({320, 150});
  scrollView_->setPagingEnabled(false);
  scrollView_->setClipsToBounds(false);
  scrollView_->setDirectionalLockEnabled(true);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setBounces(false);
  scrollView_->setDecelerationRate(0);
  scrollView_->setDelegate(std::static_pointer_cast<FreeRootAlbumView>(shared_from_this()));
  addSubview(scrollView_);
  for (double x : {9.0, 162.0}) {
    auto frame = albumStripImage(Rect(x, 6, 149, 86), "kAppMarketAlbumBg");
    frames_.push_back(frame);
    scrollView_->addSubview(frame);
  }
  ivLineBottom_ = albumStripImage(Rect(0, bounds().size.height - 10, bounds().size.width, 1),
                                  "device_info_sep_line.png");
  addSubview(ivLineBottom_);
}

void FreeRootAlbumView::reloadAlbumView() {
  auto source = dataSource_.lock();
  count_ = source ? std::max(0, source->albumViewCounts(*this)) : 0;
  scrollView_->setContentSize({count_ * kCoverStep, scrollView_->bounds().size.height});
  for (const auto& view : std::vector<std::shared_ptr<platform::View>>(scrollView_->subviews())) {
    view->removeFromSuperview();
  }
  frames_.clear();
  covers_.clear();
  scrollView_->setContentOffset({0, 0});
  showCoversNearSight();
}

// A list of thousands of albums made one picture view, and one download, an album at once.
void FreeRootAlbumView::showCoversNearSight() {
  auto source = dataSource_.lock();
  if (!source || count_ == 0) return;
  const double width = scrollView_->bounds().size.width;
  const double offset = scrollView_->contentOffset().x;
  // What shows and one cover either side, three covers at rest: the carousel's three pages.
  const int first = std::max(0, static_cast<int>(std::floor((offset - kCoverStep) / kCoverStep)));
  const int last = std::min(count_ - 1, static_cast<int>(std::ceil((offset + width + kCoverStep) / kCoverStep)) - 1);
  std::erase_if(covers_, [first, last](auto& entry) {
    if (entry.first >= first && entry.first <= last) return false;
    for (const auto& view : entry.second.views) view->removeFromSuperview();
    return true;
  });
  for (int index = first; index <= last; ++index) {
    if (!covers_.contains(index)) covers_.emplace(index, makeCover(index, source->albumViewUrlAtIndex(*this, index)));
  }
}

FreeRootAlbumView::CoverViews FreeRootAlbumView::makeCover(int index, const std::string& url) {
  const double x = 3 + kCoverStep * index;
  CoverViews cover;
  cover.views.push_back(albumStripImage(Rect(x, 6, 163, 86), "kAppMarketAlbumBg"));
  cover.picture = MarketLoadingImageView::create(url, Rect(x + 1, 7, 160, 83), false);
  cover.views.push_back(cover.picture);
  auto mask = albumStripImage(Rect(x - 1.5, 4.5, 165, 88), "albumMask.png");
  mask->setUserInteractionEnabled(true);
  cover.views.push_back(mask);
  auto button = std::make_shared<platform::Button>(Rect(x + 1, 7, 160, 83));
  button->setTag(index);
  button->setExclusiveTouch(true);
  button->addTarget(this, "albumSelected", [this, index](platform::Control&) { albumSelected(index); },
                    platform::ControlEvent::kTouchUpInside);
  cover.views.push_back(button);
  for (const auto& view : cover.views) scrollView_->addSubview(view);
  return cover;
}

std::vector<std::shared_ptr<platform::View>> FreeRootAlbumView::covers() const {
  if (covers_.empty()) return frames_;
  std::vector<std::shared_ptr<platform::View>> pictures;
  for (const auto& [index, cover] : covers_) pictures.push_back(cover.picture);
  return pictures;
}

void FreeRootAlbumView::albumSelected(int tag) {
  if (auto delegate = delegate_.lock()) delegate->AlbumViewDidSelectedAtIndex(tag, *this);
}

void FreeRootAlbumView::snapOnNextTurn() {
  std::weak_ptr<const void> owner = weak_from_this();
  platform::performAfterDelay(owner, "resetContentOffset", {}, 0, [this] { resetContentOffset(); });
}

void FreeRootAlbumView::scrollViewDidScroll(platform::ScrollView&) { showCoversNearSight(); }

void FreeRootAlbumView::scrollViewDidEndDragging(platform::ScrollView&, bool willDecelerate) {
  if (!willDecelerate) snapOnNextTurn();
}

void FreeRootAlbumView::scrollViewDidEndDecelerating(platform::ScrollView&) { snapOnNextTurn(); }

platform::Point FreeRootAlbumView::snappedOffset() const {
  const platform::Point offset = scrollView_->contentOffset();
  if (scrollView_->contentSize().width <= offset.x + scrollView_->bounds().size.width) return offset;
  const double whole = std::floor(offset.x / kCoverStep) * kCoverStep;
  return {offset.x - whole > kCoverStep / 2 ? whole + kCoverStep : whole, offset.y};
}

void FreeRootAlbumView::resetContentOffset() {
  const platform::Point target = snappedOffset();
  if (std::lround(target.x) != std::lround(scrollView_->contentOffset().x)) scrollView_->setContentOffset(target, true);
}
