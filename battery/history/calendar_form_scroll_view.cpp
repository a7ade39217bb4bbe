/*
 * Runs an endless pager on three page widths: the scroll view rests at an offset of one width,
 * with the current page there and a neighbour on either side. When scrolling reaches an outer
 * page, scrollViewDidScroll changes curPage_, tells the delegate and calls loadData, which fetches
 * the three pages again and puts the offset back in the middle. The data source supplies the
 * views, and curViews_ keeps them in the order previous, current, next.
 */
#include "battery/history/calendar_form_scroll_view.h"

#include <utility>

// The scroll view's delegate: the pager's own, owned by it and gone with it.
class CalendarFormScrollView::ScrollEvents : public platform::ScrollViewDelegate {
 public:
  explicit ScrollEvents(CalendarFormScrollView& pager) : pager_(pager) {}
  void scrollViewDidScroll(platform::ScrollView&) override { pager_.scrollViewDidScroll(); }
  void scrollViewDidEndDecelerating(platform::ScrollView&) override { pager_.scrollViewDidEndDecelerating(); }

 private:
  CalendarFormScrollView& pager_;
};

CalendarFormScrollView::CalendarFormScrollView(const platform::Rect& frame)
    : View(frame),
      scrollView_(std::make_shared<platform::ScrollView>(bounds())),
      pageControl_(std::make_shared<platform::PageControl>()),
      scrollEvents_(std::make_shared<ScrollEvents>(*this)) {
  const platform::Rect area = bounds();
  scrollView_->setDelegate(scrollEvents_);
  scrollView_->setContentSize({area.size.width * 3, area.size.height});
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setContentOffset({area.size.width, 0});
  scrollView_->setPagingEnabled(true);
  addSubview(scrollView_);
  pageControl_->setFrame(platform::Rect(area.origin.x, area.size.height - 30, area.size.width, 30));
  pageControl_->setUserInteractionEnabled(false);
}

// The scroll view is shared and may outlive the pager, while ScrollEvents holds a plain reference
// to the pager, so the callbacks are cut off here.
CalendarFormScrollView::~CalendarFormScrollView() { scrollView_->setDelegate({}); }

void CalendarFormScrollView::setDataource(std::weak_ptr<CalendarFormScrollViewDatasource> datasource) {
  datasource_ = std::move(datasource);
  reloadData();
}

void CalendarFormScrollView::reloadData() {
  std::shared_ptr<CalendarFormScrollViewDatasource> source = datasource();
  if (!source) return;
  totalPages_ = source->numberOfPages();
  // With no pages the load is skipped and the views already in place stay.
  if (totalPages_ == 0) return;
  pageControl_->setNumberOfPages(totalPages_);
  loadData();
}

void CalendarFormScrollView::loadData() {
  pageControl_->setCurrentPage(curPage_);
  // A copy, because removing a view changes the list being walked.
  const std::vector<std::shared_ptr<platform::View>> old = scrollView_->subviews();
  for (const std::shared_ptr<platform::View>& view : old) view->removeFromSuperview();
  getDisplayImagesWithCurpage(curPage_);
  for (std::size_t i = 0; i < curViews_.size(); ++i) placeView(*curViews_[i], i);
  scrollView_->setContentOffset({scrollView_->frame().size.width, 0});
}

// A page comes from its data source at the origin and is moved right by its place's widths.
void CalendarFormScrollView::placeView(platform::View& page, std::size_t place) {
  page.setUserInteractionEnabled(true);
  platform::Rect frame = page.frame();
  frame.origin.x += frame.size.width * static_cast<double>(place);
  page.setFrame(frame);
  scrollView_->addSubview(page.shared_from_this());
}

void CalendarFormScrollView::setViewContent(const std::shared_ptr<platform::View>& view, int index) {
  // The view already in the middle is refused, because placeView adds a width to its frame and
  // would push it out of place.
  if (!view || index != curPage_ || curViews_.size() != 3 || curViews_[1] == view) return;
  curViews_[1]->removeFromSuperview();
  curViews_[1] = view;
  // Only the new view is moved into its place: the neighbours lie in theirs already, and moving
  // them on again would push the next page a second width to the right.
  placeView(*view, 1);
  scrollView_->setContentOffset({scrollView_->frame().size.width, 0});
}

void CalendarFormScrollView::getDisplayImagesWithCurpage(int page) {
  curViews_.clear();
  std::shared_ptr<CalendarFormScrollViewDatasource> source = datasource();
  if (!source) return;
  // With five pages and curPage_ 0 this asks for pages 4, 0 and 1; with two pages both neighbours
  // are the same index, asked for twice in one load.
  curViews_.push_back(source->pageAtIndex(validPageValue(curPage_ - 1)));
  curViews_.push_back(source->pageAtIndex(page));
  curViews_.push_back(source->pageAtIndex(validPageValue(curPage_ + 1)));
}

int CalendarFormScrollView::validPageValue(int value) const {
  if (value == -1) value = totalPages_ - 1;
  if (value == totalPages_) value = 0;
  return value;
}

void CalendarFormScrollView::scrollViewDidScroll() {
  // Both tests read the same offset, so one call turns one page at most.
  const int x = static_cast<int>(scrollView_->contentOffset().x);
  // With a width of 320 the next page is reached at 640 and the previous one at 0. At rest x is
  // 320 and neither test holds, so the recentring in loadData does not turn another page.
  if (x >= 2 * frame().size.width) {
    curPage_ = validPageValue(curPage_ + 1);
    // The delegate already sees the new currentPage here, while currentViews still holds the old
    // three.
    if (std::shared_ptr<CalendarFormScrollViewDelegate> d = delegate()) d->didScrollToLeft();
    loadData();
  }
  if (x <= 0) {
    curPage_ = validPageValue(curPage_ - 1);
    if (std::shared_ptr<CalendarFormScrollViewDelegate> d = delegate()) d->didScrollToRight();
    loadData();
  }
}

void CalendarFormScrollView::scrollViewDidEndDecelerating() {
  scrollView_->setContentOffset({scrollView_->frame().size.width, 0}, true);
}
