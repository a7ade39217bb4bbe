#include "market/screens/widgets/cykel_cycle_scroll_view.h"

#include "appearance/skin/skin_manager.h"
#include "platform/foundation/reset_registry.h"
#include "platform/ui/gesture_recognizer_tap.h"
#include "platform/ui/image_view.h"

using platform::Rect;

namespace {

constexpr double kCykelFirstNextOffset = 320;

// The offset that scrollNextPage sets, shared by every carousel: 320 up to 640 and round again.
double& cykelSharedNextOffset() {
  static double* offset = [] {
    auto* made = new double(kCykelFirstNextOffset);
    platform::registerReset("market.CykelCycleScrollView.nextOffset", [made] { *made = kCykelFirstNextOffset; });
    return made;
  }();
  return *offset;
}

}  // namespace

std::shared_ptr<CykelCycleScrollView> CykelCycleScrollView::create(const Rect& frame) {
  auto carousel = std::make_shared<CykelCycleScrollView>(frame);
  carousel->build();
  return carousel;
}

CykelCycleScrollView::CykelCycleScrollView(const Rect& frame) : platform::View(frame) {}

void CykelCycleScrollView::build() {
  const Rect area = bounds();
  scrollView_ = std::make_shared<platform::ScrollView>(area);
  scrollView_->setDelegate(std::static_pointer_cast<CykelCycleScrollView>(shared_from_this()));
  scrollView_->setContentSize({area.size.width * 3, area.size.height});
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setPagingEnabled(true);
  scrollView_->setContentOffset({area.size.width, 0});
  addSubview(scrollView_);
  pageControl_ = std::make_shared<platform::PageControl>(
      Rect(0, area.size.height - kPageControlHeight, area.size.width, kPageControlHeight));
  pageControl_->setUserInteractionEnabled(false);
  addSubview(pageControl_);
  curPage_ = 0;
  auto line = std::make_shared<platform::ImageView>(Rect(0, area.size.height - 1, 320, 1));
  line->setImage(UIImage_Skin::imageForName("gray_line.png"));
  addSubview(line);
  beginTimer();
}

void CykelCycleScrollView::setDataource(std::weak_ptr<CykelCycleScrollViewDatasource> source) {
  datasource_ = std::move(source);
  reloadData();
}

void CykelCycleScrollView::reloadData() {
  auto source = datasource_.lock();
  totalPages_ = source ? source->numberOfPages() : 0;
  if (totalPages_ == 0) return;
  pageControl_->setNumberOfPages(totalPages_);
  loadData();
  beginTimer();
}

void CykelCycleScrollView::loadData() {
  pageControl_->setCurrentPage(curPage_);
  for (const std::shared_ptr<platform::View>& view : std::vector(scrollView_->subviews())) view->removeFromSuperview();
  getDisplayImagesWithCurpage(curPage_);
  for (int slot = 0; slot < 3; ++slot) placeView(curViews_[static_cast<std::size_t>(slot)], slot);
  scrollView_->setContentOffset({scrollView_->frame().size.width, 0});
}

void CykelCycleScrollView::placeView(const std::shared_ptr<platform::View>& view, int slot) {
  if (!view) return;
  view->setUserInteractionEnabled(true);
  std::weak_ptr<CykelCycleScrollView> weak = std::static_pointer_cast<CykelCycleScrollView>(shared_from_this());
  platform::addGestureRecognizer(*view, std::make_shared<platform::TapGestureRecognizer>(
                                            this, "handleTap:", [weak](platform::GestureRecognizer&) {
                                              if (auto carousel = weak.lock()) carousel->handleTap();
                                            }));
  Rect frame = view->frame();
  frame.origin.x = frame.size.width * slot;
  view->setFrame(frame);
  scrollView_->addSubview(view);
}

void CykelCycleScrollView::getDisplayImagesWithCurpage(int page) {
  auto source = datasource_.lock();
  const int previous = validPageValue(curPage_ - 1);
  const int next = validPageValue(curPage_ + 1);
  if (!source) {
    curViews_ = {};
    return;
  }
  curViews_ = {source->pageAtIndex(previous), source->pageAtIndex(page), source->pageAtIndex(next)};
}

int CykelCycleScrollView::validPageValue(int value) const {
  if (value == -1) return totalPages_ - 1;
  if (value == totalPages_) return 0;
  return value;
}

void CykelCycleScrollView::handleTap() {
  if (auto delegate = delegate_.lock()) delegate->didClickPage(*this, curPage_);
}

void CykelCycleScrollView::setViewContent(const std::shared_ptr<platform::View>& view, int index) {
  if (index != curPage_ || !view) return;
  if (curViews_[1]) curViews_[1]->removeFromSuperview();
  curViews_[1] = view;
  placeView(view, 1);
}

void CykelCycleScrollView::scrollViewDidScroll(platform::ScrollView& scroll) {
  runLoopTimer_.stop();
  const auto offset = static_cast<int>(scroll.contentOffset().x);
  const double width = frame().size.width;
  if (offset >= 2 * width) {
    curPage_ = validPageValue(curPage_ + 1);
    loadData();
  } else if (offset <= 0) {
    curPage_ = validPageValue(curPage_ - 1);
    loadData();
  }
}

void CykelCycleScrollView::scrollViewDidEndDecelerating(platform::ScrollView&) {
  scrollView_->setContentOffset({scrollView_->frame().size.width, 0}, true);
  beginTimer();
}

void CykelCycleScrollView::scrollViewDidEndScrollingAnimation(platform::ScrollView&) { beginTimer(); }

void CykelCycleScrollView::beginTimer() {
  runLoopTimer_.stop();
  auto source = datasource_.lock();
  if (!source || source->numberOfPages() <= 1) return;
  runLoopTimer_.start(kPageSeconds, true, [this](platform::Timer&) { update(); });
}

// Two page widths: the carousel reaches its next page and the timer restarts when the scroll ends.
void CykelCycleScrollView::update() { scrollView_->setContentOffset({2 * frame().size.width, 0}, true); }

void CykelCycleScrollView::scrollNextPage() {
  double& offset = cykelSharedNextOffset();
  scrollView_->setContentOffset({offset, 0});
  offset = offset < 640 ? offset + 1 : kCykelFirstNextOffset;
}
