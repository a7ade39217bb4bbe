#pragma once
// The memory boost page's app list: the installed apps, one row each, that scroll and take a mark
// row by row while the scan and the clear play (nothing is measured per app). All timed steps are
// delayed calls on the main loop; a timed scroll cancels the offset steps of the one before it.

#include <memory>
#include <vector>

#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/view.h"
#include "tools/ports/installed_apps_port.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

// One offset of a timed scroll and when it is set, from the scroll's start.
struct TimedScrollStep {
  double delay = 0;
  double offset = 0;
  friend bool operator==(const TimedScrollStep&, const TimedScrollStep&) = default;
};

// A scroll from `start` to `end` over `interval` seconds after `delay`: the start at the delay,
// a whole-point offset every 5 ms (stopping before one that would pass the end), and the end at
// the interval.
std::vector<TimedScrollStep> timedScrollSteps(double start, double end, double interval, double delay);

// An app's icon in the view: type 0 the picture file at its path (none when it cannot be read),
// type 1 the remote picture, with the placeholder until it has loaded; any other type leaves the
// view as it is.
void showAppIcon(const std::shared_ptr<platform::ImageView>& view, const MBAppInfo& app);

class ClearAppCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "kAppMarketCell";

  ClearAppCell();
  void valueWithAPPInfo(const MBAppInfo& app);
  // The cleared mark, or the waiting mark.
  void showClearTickImage(bool cleared);
  void setScanTickImage();
  platform::ImageView& imageTick() const { return *imageTick_; }

 private:
  std::shared_ptr<platform::ImageView> iconImage_;
  std::shared_ptr<platform::Label> labelAppName_;
  std::shared_ptr<platform::ImageView> imageTick_;
};

class MemoryClearTableView : public platform::View,
                             public platform::TableViewDataSource,
                             public platform::TableViewDelegate {
 public:
  static constexpr int kWaiting = 0;
  static constexpr int kScanned = 1;
  static constexpr int kCleared = 2;
  static constexpr double kScrollStepSeconds = 0.005;

  // 150 points high on 4-inch screens, 100 otherwise.
  static std::shared_ptr<MemoryClearTableView> create(const platform::Rect& frame);
  explicit MemoryClearTableView(const platform::Rect& frame);

  void setProgressAppInfoArray(std::vector<MBAppInfo> apps) { apps_ = std::move(apps); }
  const std::vector<MBAppInfo>& progressAppInfoArray() const { return apps_; }
  void reloadData();
  // The scan pass: waiting marks, then the scan mark row by row and a scroll to the bottom over t.
  void scrollToBottomWithTimeInterval(double seconds);
  // The clear pass: the cleared mark row by row and the same scroll.
  void tickAndScrollTableViewWithTimeInterval(double seconds);
  void resetTableView();
  // Scrolls the inner table from its top to its bottom (or back) in 5 ms steps over the interval.
  void scrollTableViewWithInterVal(double interval, double delay, bool toTop);
  // Drops the pending steps of the running scroll; the rows' marks still come.
  void cancelAnimationing() { ++scrollGeneration_; }
  void setMyTableViewEnabled(bool enabled);
  int status() const { return status_; }
  platform::TableView& myTableView() const { return *myTableView_; }

  int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(apps_.size()); }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                 const platform::IndexPath& path) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;

 private:
  void runPass(double seconds, bool scanning);
  void markRow(int row, bool scanning);
  void finishedScanTick(bool scanning);
  void setOffset(double y);

  std::vector<MBAppInfo> apps_;
  std::shared_ptr<platform::TableView> myTableView_;
  int status_ = kWaiting;
  // Raised by every timed scroll; the steps of an older scroll see it changed and do nothing.
  int scrollGeneration_ = 0;
};
