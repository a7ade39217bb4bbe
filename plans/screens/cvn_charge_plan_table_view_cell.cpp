/*
 * Builds the row completely in its constructor: the label is filled from title_, because the title
 * parameter has already been moved from by then.
 */
#include "plans/screens/cvn_charge_plan_table_view_cell.h"

#include "plans/model/cvn_charge_plan_manager.h"
#include "platform/ui/label.h"

CvnChargePlanTableViewCell::CvnChargePlanTableViewCell(std::shared_ptr<CvnChargePlanManager> planManager,
                                                       std::string title)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier),
      planManager_(std::move(planManager)),
      title_(std::move(title)) {
  textLabel()->setText(title_);
}
