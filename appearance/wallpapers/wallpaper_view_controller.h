#pragma once
// The wallpaper screen: a segment bar over three paged grids (new, hot, random), one shown at a
// time. A tap on the bar or a sideways swipe over a grid changes grids (the swipe slides them over
// 0.3 s); a rightward swipe over the new grid or the bar goes back. Each grid loads its first page
// the first time it is shown; the random grid draws afresh each later time. A tapped wallpaper
// opens the full-screen pager, and the grid scrolls to the pager's last wallpaper on its return.
//
// Each grid fetches with a tag of its own and applies only the replies to its tag, and the new grid
// also the pages that a pager opened on it takes while it is open; a failed next page ends the
// grid's load-more (spinner stopped, footer scrolled out of view).
//
// Main thread only.

#include <array>
#include <memory>
#include <vector>

#include "appearance/wallpapers/wallpaper_base_table_view.h"
#include "appearance/wallpapers/wallpaper_detail_delegate.h"
#include "appearance/wallpapers/wallpaper_reply.h"
#include "appearance/wallpapers/wallpaper_segment_control.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/gesture_recognizer_drag.h"
#include "platform/ui/view_controller.h"

class WallpaperViewController : public platform::ViewController,
                                public WallpaperBaseTableViewDelegate,
                                public WallpaperSegmentControlDelegate,
                                public WallpaperDetailViewControllerDelegate {
 public:
  enum Grid : int { kNewGrid = 0, kHotGrid = 1, kRandomGrid = 2 };
  static constexpr double kSegmentHeight = 40;
  static constexpr double kSlideDistance = 320;
  static constexpr double kSlideDuration = 0.3;

  static std::shared_ptr<WallpaperViewController> create();
  WallpaperViewController();
  ~WallpaperViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void didReceiveMemoryWarning() override;

  void baseTableViewInitializeData(WallpaperBaseTableView& grid) override;
  void baseTableViewRefreshData(WallpaperBaseTableView& grid) override;
  void baseTableViewLoadMoreData(WallpaperBaseTableView& grid) override;
  void baseTableViewDidSelectAtIndex(WallpaperBaseTableView& grid, int index) override;
  void segmentControlDidSelectIndex(WallpaperSegmentControl& bar, int index) override;
  void wallpaperDetailScrollToIndex(platform::ViewController& pager, int index) override;

  void handleSwipeGesture();
  void handleNewViewLeftSwipeGesture() { slide(kNewGrid, kHotGrid, true); }
  void handleHotViewLeftSwipeGesture() { slide(kHotGrid, kRandomGrid, true); }
  void handleHotViewRightSwipeGesture() { slide(kHotGrid, kNewGrid, false); }
  void handleRandomViewRightSwipeGesture() { slide(kRandomGrid, kHotGrid, false); }

  // Null while the view is not loaded.
  WallpaperBaseTableView* grid(Grid which) const { return grids_[which].get(); }
  WallpaperSegmentControl* segmentView() const { return segmentView_.get(); }
  int currentSelect() const { return currentSelect_; }
  std::int32_t nextPage(Grid which) const { return pages_[which]; }
  // The grid shown: new, else hot, else random.
  WallpaperBaseTableView* getCurrentDisplayTableView() const;
  static const char* tagOf(Grid which);

 private:
  void buildGrids();
  void addSwipeRecognizers();
  void exchangeBaseTableView();
  void slide(Grid from, Grid to, bool leftward);
  void finishSlide(Grid from, Grid to);
  void showGrid(Grid which);
  void clearDisplayBaseTableView(WallpaperBaseTableView& grid);
  void initializeViewData(Grid which);
  void freshRandomDraw();
  void fetch(Grid which, std::int32_t page, wallpaper::FetchType type);
  void fetchReturn(Grid which, const platform::Dictionary& info);
  bool isPagerPageFor(Grid which, const platform::Dictionary& info) const;
  void handleFetchWallpaperReturn(const platform::Dictionary& info, WallpaperBaseTableView& grid, Grid which);
  void handleFetchWallpaperFailed(WallpaperBaseTableView& grid);
  void handleMemoryWarning();
  Grid gridIndexOf(const WallpaperBaseTableView& grid) const;
  std::shared_ptr<WallpaperViewController> strongSelf();

  std::array<std::shared_ptr<WallpaperBaseTableView>, 3> grids_;
  std::shared_ptr<WallpaperSegmentControl> segmentView_;
  std::vector<std::shared_ptr<platform::SwipeGestureRecognizer>> recognizers_;
  int currentSelect_ = kNewGrid;
  std::array<std::int32_t, 3> pages_{1, 1, 1};
  std::vector<platform::ScopedObservation> observations_;
};
