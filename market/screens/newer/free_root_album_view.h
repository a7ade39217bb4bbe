#pragma once
// The market root's strip of album covers, 168 points per cover: it asks its data source for the
// covers, snaps to whole covers when the finger lifts and reports a tapped cover to its delegate.
// Only the covers in sight and one either side have views (and load their pictures); the others are
// made as scrolling brings them near, and dropped as it takes them away.
// Until the first reload it shows two empty cover frames. Data source and delegate are held weakly
// (the market root, which owns the strip, is both). Main thread.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"

namespace platform {
class ImageView;
}

class FreeRootAlbumView;

class FreeRootAlbumViewDataSource {
 public:
  virtual ~FreeRootAlbumViewDataSource() = default;
  virtual int albumViewCounts(FreeRootAlbumView& strip) = 0;
  virtual std::string albumViewUrlAtIndex(FreeRootAlbumView& strip, int index) = 0;
  virtual std::string albumViewTitleAtIndex(FreeRootAlbumView& /*strip*/, int /*index*/) { return {}; }
};

class FreeRootAlbumViewDelegate {
 public:
  virtual ~FreeRootAlbumViewDelegate() = default;
  virtual void AlbumViewDidSelectedAtIndex(int index, FreeRootAlbumView& strip) = 0;
};

class FreeRootAlbumView : public platform::View, public platform::ScrollViewDelegate {
 public:
  static constexpr double kCoverStep = 168;

  static std::shared_ptr<FreeRootAlbumView> create(const platform::Rect& frame);
  explicit FreeRootAlbumView(const platform::Rect& frame);
  ~FreeRootAlbumView() override;

  void reloadAlbumView();
  void albumSelected(int tag);
  std::shared_ptr<FreeRootAlbumViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<FreeRootAlbumViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<FreeRootAlbumViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<FreeRootAlbumViewDataSource> dataSource) { dataSource_ = std::move(dataSource); }

  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;
  // The offset a release at the current offset settles on.
  platform::Point snappedOffset() const;
  void resetContentOffset();

  platform::ScrollView& scrollView() const { return *scrollView_; }
  // The cover image views that exist, in order (the loading views near what shows after a reload,
  // the empty frames before).
  std::vector<std::shared_ptr<platform::View>> covers() const;
  // How many covers the data source gave at the last reload.
  int coverCount() const { return count_; }

 private:
  // One cover's views: its frame, picture, mask and button.
  struct CoverViews {
    std::vector<std::shared_ptr<platform::View>> views;
    std::shared_ptr<platform::View> picture;
  };

  void build();
  void showCoversNearSight();
  CoverViews makeCover(int index, const std::string& url);
  void snapOnNextTurn();

  std::shared_ptr<platform::ScrollView> scrollView_;
  std::shared_ptr<platform::ImageView> ivLineBottom_;
  std::weak_ptr<FreeRootAlbumViewDelegate> delegate_;
  std::weak_ptr<FreeRootAlbumViewDataSource> dataSource_;
  std::vector<std::shared_ptr<platform::View>> frames_;  // the empty frames until the first reload
  std::map<int, CoverViews> covers_;
  int count_ = 0;
};
