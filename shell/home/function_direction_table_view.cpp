#include "shell/home/function_direction_table_view.h"

#include <memory>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "shell/home/function_direction_cell.h"

FunctionDirectionTableView::FunctionDirectionTableView(const platform::Rect& frame) : TableView(frame) {}

void FunctionDirectionTableView::showWithUpDownInterval(double upDown, double leftRight) {
  isStopAnimation_ = false;
  const auto cells = visibleCells();
  if (cells.empty()) return;
  const double step = upDown / static_cast<double>(cells.size());
  std::weak_ptr<View> alive = weak_from_this();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    std::weak_ptr<platform::TableViewCell> cell = cells[i];
    const bool last = i + 1 == cells.size();
    platform::ViewAnimationOptions options;
    options.allowUserInteraction = true;
    View::animate(
        step, step * static_cast<double>(i), options, [cell] {
          if (auto shown = cell.lock()) shown->contentView()->setAlpha(1);
        },
        [this, alive, cell, last, leftRight](bool) {
          if (auto row = std::dynamic_pointer_cast<FunctionDirectionCell>(cell.lock())) {
            row->showBubbleAndTextAnimated(leftRight);
          }
          if (last) platform::performAfterDelay(alive, "finishedAnimation", {}, leftRight, [this] { finishedAnimation(); });
        });
  }
}

void FunctionDirectionTableView::finishedAnimation() {
  if (!isStopAnimation_) platform::NotificationCenter::defaultCenter().post(kAnimationFinishedNotification);
  isStopAnimation_ = true;
  if (isNeedRefreshAfterLaunch_) reloadData();
  isNeedRefreshAfterLaunch_ = false;
}
