/*
 * Plays a timed show over a list of apps: marks change row by row while the table scrolls, all
 * through delayed calls queued at the start of a pass. Both the scan and the clear go through
 * runPass, which spreads the marks evenly over the given seconds, starts the scroll and queues the
 * closing step. status_ decides which mark a newly supplied cell gets, while markRow changes cells
 * that already exist. Set the apps and reload the table before starting a pass, because the row
 * count is read once, when the pass is queued.
 */
#include "tools/memory/memory_clear_table_view.h"

#include "appearance/skin/skin_manager.h"
#include "common/helpers/common.h"
#include "common/helpers/web_image_views.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace {

constexpr const char* kClearWaitingMark = "clear_waiting.png";
constexpr const char* kClearScannedMark = "scanOver.png";
constexpr const char* kClearTickMark = "clear_tick.png";

// The view, its inner table and the shadow's position all use this height, so they stay aligned.
// At 40 points a row, 150 shows 3.75 rows and 100 shows 2.5.
double memoryListHeight() { return common::isIphone5orTouch5() ? 150 : 100; }

}  // namespace

ClearAppCell::ClearAppCell() : TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  setFrame(platform::Rect(0, 0, kDefaultWidth, 40));
  setBackgroundColor(platform::Color::clearColor());
  setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  auto line = std::make_shared<platform::View>(platform::Rect(0, 39, kDefaultWidth, 0.5));
  line->setBackgroundColor(platform::Color::fromWhite(0, 0.2));
  iconImage_ = std::make_shared<platform::ImageView>(platform::Rect(20, 5, 29, 29));
  iconImage_->layer().setCornerRadius(7.5);
  iconImage_->setClipsToBounds(true);
  labelAppName_ = std::make_shared<platform::Label>(platform::Rect(68, 7, 100, 28));
  labelAppName_->setBackgroundColor(platform::Color::clearColor());
  labelAppName_->setTextColor(platform::Color::whiteColor());
  labelAppName_->setFont(platform::Font::systemFont(14));
  labelAppName_->setText("Line");
  imageTick_ = std::make_shared<platform::ImageView>(platform::Rect(270, 11.5, 20, 20));
  showClearTickImage(false);
  for (const auto& view : std::vector<std::shared_ptr<platform::View>>{line, iconImage_, labelAppName_, imageTick_}) {
    contentView()->addSubview(view);
  }
}

// For type 0 an empty path clears the picture, so a reused cell does not keep the icon of the app
// it showed before.
void showAppIcon(const std::shared_ptr<platform::ImageView>& view, const MBAppInfo& app) {
  if (app.type == 0) {
    view->setImage(app.iconPath.empty() ? nullptr : platform::Image::fromFile(app.iconPath));
  } else if (app.type == 1) {
    UIImageView_MyWebCache::setImageWithURL(view, app.iconPath, platform::Image::named("mbAppInfoPlaceholder.png"));
  }
}

void ClearAppCell::valueWithAPPInfo(const MBAppInfo& app) {
  labelAppName_->setText(app.name);
  showAppIcon(iconImage_, app);
}

void ClearAppCell::showClearTickImage(bool cleared) {
  imageTick_->setImage(UIImage_Skin::imageForName(cleared ? kClearTickMark : kClearWaitingMark));
}

void ClearAppCell::setScanTickImage() { imageTick_->setImage(UIImage_Skin::imageForName(kClearScannedMark)); }

// The list becomes its table's data source and delegate here and not in the constructor, since
// shared_from_this works only once a shared_ptr owns the object. A list built directly has a table
// without either.
std::shared_ptr<MemoryClearTableView> MemoryClearTableView::create(const platform::Rect& frame) {
  auto list = std::make_shared<MemoryClearTableView>(frame);
  auto self = std::static_pointer_cast<MemoryClearTableView>(list->shared_from_this());
  list->myTableView_->setDataSource(self);
  list->myTableView_->setDelegate(self);
  return list;
}

// Takes the position and width from the caller's frame but replaces its height. Touches on the
// table stay off until a pass finishes or the owner turns them on.
MemoryClearTableView::MemoryClearTableView(const platform::Rect& frame)
    : View(platform::Rect(frame.origin.x, frame.origin.y, frame.size.width, memoryListHeight())) {
  myTableView_ = std::make_shared<platform::TableView>(platform::Rect(0, 0, 320, memoryListHeight()));
  myTableView_->setBackgroundColor(platform::Color::clearColor());
  myTableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  myTableView_->setUserInteractionEnabled(false);
  myTableView_->setShowsVerticalScrollIndicator(false);
  addSubview(myTableView_);
  auto shadow = std::make_shared<platform::ImageView>(platform::Rect(0, memoryListHeight() - 35, 320, 20));
  shadow->setImage(UIImage_Skin::imageForName("shadowTableView.png"));
  addSubview(shadow);
}

void MemoryClearTableView::reloadData() { myTableView_->reloadData(); }

std::shared_ptr<platform::TableViewCell> MemoryClearTableView::cellForRowAtIndexPath(platform::TableView& table,
                                                                                   const platform::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<ClearAppCell>(table.dequeueReusableCellWithIdentifier(ClearAppCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<ClearAppCell>();
  // The row count comes from the same vector, so the index fits as long as the table is reloaded
  // after the apps change; a stale row throws here instead of reading past the end.
  cell->valueWithAPPInfo(apps_.at(path.row));
  // A reused cell may carry another row's mark, so the mark is set again each time. During a scan
  // status_ is still kWaiting, and rows scrolled into view wait for markRow.
  if (status_ == kScanned) {
    cell->setScanTickImage();
  } else {
    cell->showClearTickImage(false);
  }
  return cell;
}

// The last row is 20 points taller, which lifts its content clear of the table's lower edge. Ten
// apps make 9 × 40 + 60 = 420 points.
double MemoryClearTableView::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) {
  return path.row + 1 == static_cast<int>(apps_.size()) ? 60 : 40;
}

std::vector<TimedScrollStep> timedScrollSteps(double start, double end, double interval, double delay) {
  std::vector<TimedScrollStep> steps{{delay, start}};
  const double step = MemoryClearTableView::kScrollStepSeconds;
  // Only whole 5 ms steps count: 0.052 s gives 10. An interval below one step, or a negative one,
  // leaves just the start and the end, and the check on the next line avoids dividing by zero.
  const auto count = static_cast<long>(interval / step);
  const double size = count > 0 ? (end - start) / static_cast<double>(count) : 0;
  for (long i = 1; i <= count; ++i) {
    // The cast cuts to whole points: from 0 to 25 in ten steps of 2.5 the offsets run 2, 5, 7, 10
    // and so on.
    const double y = static_cast<double>(static_cast<long>(start + size * static_cast<double>(i)));
    if ((end >= start && y > end) || (end < start && y < end)) break;
    steps.push_back({delay + step * static_cast<double>(i), y});
  }
  // The exact end is added because the cut offsets can stop short of it, as at 25 for an end of
  // 25.5.
  steps.push_back({interval, end});
  return steps;
}

// The status must change before the reload, since the cells pick their mark from it; this wipes
// the marks of an earlier pass.
void MemoryClearTableView::scrollToBottomWithTimeInterval(double seconds) {
  status_ = kWaiting;
  reloadData();
  runPass(seconds, true);
}

void MemoryClearTableView::tickAndScrollTableViewWithTimeInterval(double seconds) { runPass(seconds, false); }

// Ten apps over 5 s give a step of 0.5 s: marks fall at 0, 0.5 and so on to 4.5 s, the scroll gets
// an interval of 3.5 s after a delay of 0.5 s, and the pass closes at 5 s. With no apps the
// division is skipped, but the closing step still comes, so touches are turned on again.
void MemoryClearTableView::runPass(double seconds, bool scanning) {
  myTableView_->setUserInteractionEnabled(false);
  auto owner = weak_from_this();
  const int rows = static_cast<int>(apps_.size());
  if (rows > 0) {
    const double step = seconds / rows;
    for (int row = 0; row < rows; ++row) {
      platform::performAfterDelay(owner, "tickTableViewCell", platform::Value(row), row * step,
                                  [this, row, scanning] { markRow(row, scanning); });
    }
    scrollTableViewWithInterVal(seconds - 3 * step, step, false);
  }
  platform::performAfterDelay(owner, "finishedScanTick", platform::Value(scanning), seconds,
                              [this, scanning] { finishedScanTick(scanning); });
}

void MemoryClearTableView::markRow(int row, bool scanning) {
  auto cell = std::dynamic_pointer_cast<ClearAppCell>(myTableView_->cellForRowAtIndexPath(platform::IndexPath::forRow(row, 0)));
  // The mark lives on the cell alone, so a row that has no cell at this moment is passed over.
  if (!cell) return;
  if (scanning) {
    cell->setScanTickImage();
  } else {
    cell->showClearTickImage(true);
  }
}

// Changes the status without a reload: cells on screen keep their marks, and the new status counts
// for cells supplied later.
void MemoryClearTableView::finishedScanTick(bool scanning) {
  myTableView_->setUserInteractionEnabled(true);
  status_ = scanning ? kScanned : kCleared;
}

void MemoryClearTableView::resetTableView() {
  setHidden(false);
  status_ = kWaiting;
  cancelAnimationing();
  setOffset(0);
  reloadData();
}

void MemoryClearTableView::setOffset(double y) { myTableView_->setContentOffset({0, y}, false); }

void MemoryClearTableView::scrollTableViewWithInterVal(double interval, double delay, bool toTop) {
  // Content shorter than the table gives 0, so nothing moves. With ten apps and a 100-point table
  // the bottom offset is 420 − 100 = 320.
  const double bottom = std::max(0.0, myTableView_->contentSize().height - myTableView_->bounds().size.height);
  const double start = toTop ? bottom : 0;
  const double end = toTop ? 0 : bottom;
  setOffset(start);
  // Each queued step keeps its own copy of this number and moves the table only while it is still
  // the current one, so a newer scroll or cancelAnimationing silences the older steps without
  // removing them from the loop.
  const int generation = ++scrollGeneration_;
  auto owner = weak_from_this();
  for (const TimedScrollStep& step : timedScrollSteps(start, end, interval, delay)) {
    platform::performAfterDelay(owner, "setIntegerNumberObject", {}, step.delay, [this, generation, y = step.offset] {
      if (generation == scrollGeneration_) setOffset(y);
    });
  }
}

void MemoryClearTableView::setMyTableViewEnabled(bool enabled) { myTableView_->setUserInteractionEnabled(enabled); }
