/*
 * Builds the week-day page and uses its check-box rows as the edited state: setInterval() writes
 * ticks into them and _getWeekDays() reads them back. Each row carries its day number as user
 * info, so neither direction depends on the localized titles. The rows are made in viewDidLoad(),
 * which has to run before setInterval(), or there is nothing to tick. On leaving, the ticks are
 * turned into a new interval that the delegate can fetch through interval().
 */
#include "plans/screens/charge_plan_edit_interval_view_controller.h"

#include "common/helpers/utility_helper.h"
#include "common/widgets/cvn_table_view_cell_collection.h"
#include "common/widgets/cvn_table_view_cells.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/table_view.h"
#include "plans/model/cvn_charge_plan_text_manager.h"
#include "plans/screens/cvn_charge_plan_ui.h"

using platform::Value;

std::shared_ptr<ChargePlanEditIntervalViewController> ChargePlanEditIntervalViewController::create() {
  return UIViewControllerBase::create<ChargePlanEditIntervalViewController>();
}

void ChargePlanEditIntervalViewController::viewDidLoad() {
  setTitle(platform::localizedString("charge_plan_selecte_week"));
  tableView_ = std::make_shared<platform::TableView>(view()->bounds());
  tableView_->setAutoresizingMask(platform::Autoresizing::kFlexibleHeight);
  CvnChargePlanUI::initTableView(*tableView_);
  cellCollection_ = std::make_shared<CvnTableViewCellCollection>();
  std::shared_ptr<CvnTableViewCellGroup> weeks = cellCollection_->addGroupWithName("weeks");
  for (int day = 0; day < 7; ++day) {
    auto cell = CvnTableViewCell::create<CvnTableViewCheckBoxCell>();
    // The loop adds the days in ascending order, so a day's number is also its index in dayCells_.
    cell->setUserInfo(Value(day));
    cell->setTitle(CvnChargePlanTextManager::getWeekDayText(day).value_or(""));
    CvnChargePlanUI::styleRow(*cell);
    weeks->addCell(cell);
    dayCells_.push_back(cell);
  }
  tableView_->setDataSource(cellCollection_);
  tableView_->setDelegate(cellCollection_);
  view()->addSubview(tableView_);
  CvnChargePlanUI::addBackNavigation(*this, [this] { cancelButtonClick(); });
}

void ChargePlanEditIntervalViewController::setInterval(std::shared_ptr<CvnChargePlanInterval> interval) {
  interval_ = std::move(interval);
  auto* week = dynamic_cast<CvnChargePlanWeekInterval*>(interval_.get());
  // For a null interval or one of another kind, interval_ has already been replaced, but the rows
  // are not touched.
  if (!week) return;
  for (const auto& cell : dayCells_) {
    cell->beginInit();
    // Every row is written, unselected days included, so ticks from an earlier interval do not
    // linger.
    cell->setOn(week->isSelected(static_cast<int>(cell->userInfo().integerValue())) == 1);
    cell->endInit();
  }
}

platform::Array ChargePlanEditIntervalViewController::_getWeekDays() const {
  platform::Array days;
  for (const auto& cell : dayCells_) {
    if (cell->on()) days.push_back(cell->userInfo());
  }
  return days;
}

bool ChargePlanEditIntervalViewController::whenBackButtonPressed() {
  // The interval has to be replaced before the base call, because the delegate reads interval()
  // while it is being told of the close. Ticks on rows 1 and 3 give an interval built from {1, 3};
  // no ticks give one built from an empty array.
  interval_ = CvnChargePlanWeekInterval::intervalWithWeekDays(_getWeekDays());
  return UIViewControllerBase::whenBackButtonPressed();
}

void ChargePlanEditIntervalViewController::cancelButtonClick() {
  // The ticks are applied before the pop, and the pop follows whatever the call returns.
  whenBackButtonPressed();
  if (std::shared_ptr<platform::NavigationController> navigation = navigationController()) {
    navigation->popViewControllerAnimated(true);
  }
}
