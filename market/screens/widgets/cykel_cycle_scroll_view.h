#pragma once
// A paging banner that cycles through any number of pages endlessly while holding only three page
// views (previous, current, next), asked anew from its data source at every page change. Every 10 s
// it moves on by itself while there is more than one page; a tap on the current page goes to the
// delegate. Data source and delegate are held weakly. Main thread.

#include <array>
#include <memory>

#include "platform/foundation/member_timer.h"
#include "platform/ui/page_control.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"

class CykelCycleScrollView;

class CykelCycleScrollViewDatasource {
 public:
  virtual ~CykelCycleScrollViewDatasource() = default;
  virtual int numberOfPages() = 0;
  virtual std::shared_ptr<platform::View> pageAtIndex(int index) = 0;
};

class CykelCycleScrollViewDelegate {
 public:
  virtual ~CykelCycleScrollViewDelegate() = default;
  virtual void didClickPage(CykelCycleScrollView& /*carousel*/, int /*index*/) {}
};

class CykelCycleScrollView final : public platform::View, public platform::ScrollViewDelegate {
 public:
  static constexpr double kPageSeconds = 10;
  static constexpr double kPageControlHeight = 30;

  static std::shared_ptr<CykelCycleScrollView> create(const platform::Rect& frame);
  explicit CykelCycleScrollView(const platform::Rect& frame);

  std::shared_ptr<CykelCycleScrollViewDatasource> datasource() const { return datasource_.lock(); }
  void setDataource(std::weak_ptr<CykelCycleScrollViewDatasource> source);
  std::shared_ptr<CykelCycleScrollViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<CykelCycleScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }
  void reloadData();
  void loadData();
  void getDisplayImagesWithCurpage(int page);
  int validPageValue(int value) const;
  void handleTap();
  void setViewContent(const std::shared_ptr<platform::View>& view, int index);
  void beginTimer();
  void update();
  // Sets the offset, without animation, to a value all carousels share: 320 at first, one point
  // more at each call up to 640, then 320 again. Nothing in the program calls it.
  void scrollNextPage();

  void scrollViewDidScroll(platform::ScrollView& scroll) override;
  void scrollViewDidEndDecelerating(platform::ScrollView& scroll) override;
  void scrollViewDidEndScrollingAnimation(platform::ScrollView& scroll) override;

  platform::ScrollView& scrollView() const { return *scrollView_; }
  platform::PageControl& pageControl() const { return *pageControl_; }
  int currentPage() const { return curPage_; }
  void setCurrentPage(int page) { curPage_ = page; }
  int totalPages() const { return totalPages_; }
  const std::array<std::shared_ptr<platform::View>, 3>& curViews() const { return curViews_; }
  bool isTimerRunning() const { return runLoopTimer_.isRunning(); }

 private:
  void build();
  void placeView(const std::shared_ptr<platform::View>& view, int slot);

  std::shared_ptr<platform::ScrollView> scrollView_;
  std::shared_ptr<platform::PageControl> pageControl_;
  std::weak_ptr<CykelCycleScrollViewDatasource> datasource_;
  std::weak_ptr<CykelCycleScrollViewDelegate> delegate_;
  int totalPages_ = 0;
  int curPage_ = 0;
  std::array<std::shared_ptr<platform::View>, 3> curViews_;
  platform::MemberTimer runLoopTimer_;
};
