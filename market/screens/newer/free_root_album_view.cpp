#include "market/screens/newer/free_root_album_view.h"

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
  scrollView_ = std::make_shared<platform::ScrollView>(bounds());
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
    covers_.push_back(frame);
    scrollView_->addSubview(frame);
  }
  ivLineBottom_ = albumStripImage(Rect(0, bounds().size.height - 10, bounds().size.width, 1),
                                  "device_info_sep_line.png");
  addSubview(ivLineBottom_);
}

void FreeRootAlbumView::reloadAlbumView() {
  auto source = dataSource_.lock();
  const int count = source ? std::max(0, source->albumViewCounts(*this)) : 0;
  scrollView_->setContentSize({count * kCoverStep, scrollView_->bounds().size.height});
  for (const auto& view : std::vector<std::shared_ptr<platform::View>>(scrollView_->subviews())) {
    view->removeFromSuperview();
  }
  covers_.clear();
  for (int index = 0; index < count; ++index) addCover(index, source->albumViewUrlAtIndex(*this, index));
  scrollView_->setContentOffset({0, 0});
}

void FreeRootAlbumView::addCover(int index, const std::string& url) {
  const double x = 3 + kCoverStep * index;
  scrollView_->addSubview(albumStripImage(Rect(x, 6, 163, 86), "kAppMarketAlbumBg"));
  auto cover = MarketLoadingImageView::create(url, Rect(x + 1, 7, 160, 83), false);
  covers_.push_back(cover);
  scrollView_->addSubview(cover);
  auto mask = albumStripImage(Rect(x - 1.5, 4.5, 165, 88), "albumMask.png");
  mask->setUserInteractionEnabled(true);
  scrollView_->addSubview(mask);
  auto button = std::make_shared<platform::Button>(Rect(x + 1, 7, 160, 83));
  button->setTag(index);
  button->setExclusiveTouch(true);
  button->addTarget(this, "albumSelected", [this, index](platform::Control&) { albumSelected(index); },
                    platform::ControlEvent::kTouchUpInside);
  scrollView_->addSubview(button);
}

std::vector<std::shared_ptr<platform::View>> FreeRootAlbumView::covers() const { return covers_; }

void FreeRootAlbumView::albumSelected(int tag) {
  if (auto delegate = delegate_.lock()) delegate->AlbumViewDidSelectedAtIndex(tag, *this);
}

void FreeRootAlbumView::snapOnNextTurn() {
  std::weak_ptr<const void> owner = weak_from_this();
  platform::performAfterDelay(owner, "resetContentOffset", {}, 0, [this] { resetContentOffset(); });
}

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
