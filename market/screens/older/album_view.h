#pragma once
// The banner above the older limited-free list: a paged strip of album covers, two to a page, with
// a page control and a title on each cover. An odd last cover is left out.
// Its data source gives the covers; a tap goes to its delegate. Both are held weakly (the page that
// owns the banner is usually both). Only the covers of the page in sight and the pages either side
// have views (and load their pictures); the others are made as paging brings them near and dropped
// as it takes them away. Main thread.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"

namespace platform {
class PageControl;
}

class AlbumView;

class AlbumViewDataSource {
 public:
  virtual ~AlbumViewDataSource() = default;
  virtual int albumViewCounts(AlbumView&) = 0;
  virtual std::string albumViewUrlAtIndex(AlbumView&, int index) = 0;
  virtual std::string albumViewTitleAtIndex(AlbumView&, int index) = 0;
};

class AlbumViewDelegate {
 public:
  virtual ~AlbumViewDelegate() = default;
  virtual void AlbumViewDidSelectedAtIndex(int index) = 0;
};

class AlbumView : public platform::View, public platform::ScrollViewDelegate {
 public:
  static std::shared_ptr<AlbumView> create(const platform::Rect& frame);
  explicit AlbumView(const platform::Rect& frame);

  void reloadAlbumView();
  void setDelegate(std::weak_ptr<AlbumViewDelegate> delegate) { delegate_ = std::move(delegate); }
  void setDataSource(std::weak_ptr<AlbumViewDataSource> dataSource) { dataSource_ = std::move(dataSource); }
  std::shared_ptr<AlbumViewDelegate> delegate() const { return delegate_.lock(); }
  std::shared_ptr<AlbumViewDataSource> dataSource() const { return dataSource_.lock(); }

  void albumSelected(int tag);
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  // The page shown at that horizontal offset of a strip of pages of that width.
  static int pageAt(double offset, double width);

  platform::ScrollView& scrollView() const { return *scrollView_; }
  platform::PageControl& pageControl() const { return *pageCtrl_; }

 private:
  void build();
  void showCoversNearSight();
  std::vector<std::shared_ptr<platform::View>> makeCover(int index, const std::string& url, const std::string& title);

  std::shared_ptr<platform::ScrollView> scrollView_;
  std::map<int, std::vector<std::shared_ptr<platform::View>>> covers_;  // each cover's views
  int count_ = 0;  // the covers the pages hold, two a page
  std::shared_ptr<platform::PageControl> pageCtrl_;
  std::weak_ptr<AlbumViewDelegate> delegate_;
  std::weak_ptr<AlbumViewDataSource> dataSource_;
};
