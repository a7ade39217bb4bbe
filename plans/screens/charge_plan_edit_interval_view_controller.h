#pragma once
// The week-day editor: seven check-box rows, Sunday first, ticked for the days of the interval it
// is given. Leaving it (back button or right swipe) always applies the ticks: the ticked days
// become a new week interval, which it then holds, and its delegate hears the close with no
// arguments. There is no separate cancel.
//
// Pushed by the plan editor, which is its delegate. Main thread only.

#include <memory>
#include <vector>

#include "plans/model/cvn_charge_plan_interval.h"
#include "shell/base/ui_view_controller_base.h"

class CvnTableViewCellCollection;
class CvnTableViewCheckBoxCell;
namespace platform {
class TableView;
}

class ChargePlanEditIntervalViewController : public UIViewControllerBase {
 public:
  // A page with its view loaded.
  static std::shared_ptr<ChargePlanEditIntervalViewController> create();

  // Ticks the rows of a week interval's days (none for an interval without days); another kind of
  // interval leaves the ticks as they are.
  void setInterval(std::shared_ptr<CvnChargePlanInterval> interval);
  const std::shared_ptr<CvnChargePlanInterval>& interval() const { return interval_; }

  // Applies the ticks and pops the page.
  void cancelButtonClick();
  // Applies the ticks and tells the delegate.
  bool whenBackButtonPressed() override;
  // The ticked day numbers in row order (0 Sunday to 6 Saturday).
  platform::Array _getWeekDays() const;

  const std::vector<std::shared_ptr<CvnTableViewCheckBoxCell>>& dayCells() const { return dayCells_; }
  const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

  void viewDidLoad() override;

 private:
  std::shared_ptr<CvnChargePlanInterval> interval_;
  std::shared_ptr<CvnTableViewCellCollection> cellCollection_;
  std::vector<std::shared_ptr<CvnTableViewCheckBoxCell>> dayCells_;
  std::shared_ptr<platform::TableView> tableView_;
};
