#pragma once
// An endless horizontal pager over a fixed number of pages that keeps only three page views in its
// scroll view: the current page in the middle and its neighbours on either side. When a whole
// neighbour page has come into view (by a drag or by a scroll the owner started), the current page
// moves on, the delegate hears in which direction, the data source is asked for the three pages
// again, and the middle one is centred without animation. With three pages, as on the history
// screen, it cycles through the same three views.
//
// The page control mirrors the count and the current page but is not shown. Data source and
// delegate are held weakly. Main thread only.

#include <memory>
#include <vector>

#include "platform/ui/page_control.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"

class CalendarFormScrollViewDatasource {
 public:
  virtual ~CalendarFormScrollViewDatasource() = default;
  virtual int numberOfPages() = 0;
  // A fresh view at the origin; the pager moves it into place.
  virtual std::shared_ptr<platform::View> pageAtIndex(int index) = 0;
};

// Both optional: a delegate that does not take them hears nothing, and the page still turns.
class CalendarFormScrollViewDelegate {
 public:
  virtual ~CalendarFormScrollViewDelegate() = default;
  // The user moved on to the next page.
  virtual void didScrollToLeft() {}
  // The user went back to the previous page.
  virtual void didScrollToRight() {}
};

class CalendarFormScrollView : public platform::View {
 public:
  explicit CalendarFormScrollView(const platform::Rect& frame);
  ~CalendarFormScrollView() override;

  platform::ScrollView& scrollView() const { return *scrollView_; }
  platform::PageControl& pageControl() const { return *pageControl_; }

  // Setting the data source loads the pages at once.
  void setDataource(std::weak_ptr<CalendarFormScrollViewDatasource> datasource);
  std::shared_ptr<CalendarFormScrollViewDatasource> datasource() const { return datasource_.lock(); }
  void setDelegate(std::weak_ptr<CalendarFormScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<CalendarFormScrollViewDelegate> delegate() const { return delegate_.lock(); }

  int currentPage() const { return curPage_; }
  // Shows nothing new until the next load.
  void setCurrentPage(int page) { curPage_ = page; }
  int totalPages() const { return totalPages_; }
  // The views now in the scroll view: previous, current, next.
  const std::vector<std::shared_ptr<platform::View>>& currentViews() const { return curViews_; }

  void reloadData();
  void loadData();
  void getDisplayImagesWithCurpage(int page);
  // Puts the view in the middle place when the index is the current page (the view it replaces
  // leaves the scroll view); any other index changes nothing. Nothing in the application calls it.
  void setViewContent(const std::shared_ptr<platform::View>& view, int index);
  // -1 becomes the last page and the page count becomes 0; other values stay.
  int validPageValue(int value) const;

 private:
  class ScrollEvents;

  // Lays the view out in its place (0 left, 1 middle, 2 right) and adds it to the scroll view.
  void placeView(platform::View& page, std::size_t place);
  void scrollViewDidScroll();
  void scrollViewDidEndDecelerating();

  std::shared_ptr<platform::ScrollView> scrollView_;
  std::shared_ptr<platform::PageControl> pageControl_;
  std::shared_ptr<ScrollEvents> scrollEvents_;
  std::weak_ptr<CalendarFormScrollViewDatasource> datasource_;
  std::weak_ptr<CalendarFormScrollViewDelegate> delegate_;
  int totalPages_ = 0;
  int curPage_ = 0;
  std::vector<std::shared_ptr<platform::View>> curViews_;
};
