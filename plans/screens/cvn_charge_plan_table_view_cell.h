#pragma once
// A plain table row that names a list of charge plans: it holds the list and shows a copy of its
// title in the row's text label. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/table_view_cell.h"

class CvnChargePlanManager;

class CvnChargePlanTableViewCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "CvnChargePlanTableViewCell";

  CvnChargePlanTableViewCell(std::shared_ptr<CvnChargePlanManager> planManager, std::string title);

  const std::shared_ptr<CvnChargePlanManager>& planManager() const { return planManager_; }
  const std::string& title() const { return title_; }

 private:
  std::shared_ptr<CvnChargePlanManager> planManager_;
  std::string title_;
};
