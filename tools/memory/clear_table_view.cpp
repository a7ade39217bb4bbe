#include "tools/memory/clear_table_view.h"

#include <algorithm>

#include "platform/foundation/run_loop.h"
#include "tools/memory/memory_clear_table_view.h"

void ClearTableView::scrollTableViewWithInterVal(double interval, double delay) {
  const double bottom = std::max(0.0, contentSize().height - bounds().size.height);
  setIntegerNumberObject(0);
  cancelAnimationing();
  const int generation = scrollGeneration_;
  for (const TimedScrollStep& step : timedScrollSteps(0, bottom, interval, delay)) {
    platform::performAfterDelay(weak_from_this(), "setIntegerNumberObject", {}, step.delay,
                                [this, generation, y = step.offset] {
                                  if (generation == scrollGeneration_) setIntegerNumberObject(y);
                                });
  }
}

void ClearTableView::cancelAnimationing() { ++scrollGeneration_; }

void ClearTableView::setIntegerNumberObject(double offset) { setContentOffset({0, offset}, false); }
