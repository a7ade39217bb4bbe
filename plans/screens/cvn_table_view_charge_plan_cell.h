#pragma once
// One row of the plan list: the plan's time in large type, its AM/PM text beside it (before it for
// a Chinese interface with a 12-hour clock), its week days below, and the on/off switch of the
// switch cell it is built on. The labels are white while the plan is on and grey while it is off.
//
// setPlan shows the plan inside beginInit/endInit, so showing a plan never raises "ValueChanged";
// only the user's flip of the switch does. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "common/widgets/cvn_table_view_cells.h"
#include "plans/model/cvn_charge_plan_item.h"
#include "platform/graphics/font.h"

class CvnTableViewChargePlanCell : public CvnTableViewSwitchCell {
 public:
  using CvnTableViewSwitchCell::CvnTableViewSwitchCell;

  const CvnChargePlanItemPtr& plan() const { return plan_; }
  // Holds the plan and shows it.
  void setPlan(CvnChargePlanItemPtr plan);
  // Shows the held plan again.
  void refresh();
  // White while on, grey while off.
  void showLabelsOn(bool on);

  std::string title() override;
  void setTitle(std::string_view title) override;

  const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::Label>& detailLabel() const { return detailLabel_; }
  const std::shared_ptr<platform::Label>& timeAmpmLabel() const { return timeAmpmLabel_; }

  std::optional<platform::Color> selectedBackgroundColor;
  std::optional<platform::Color> unselectedBackgroundColor;

  void setSelected(bool selected, bool animated = false) override;
  void setHighlighted(bool highlighted, bool animated = false) override;

 protected:
  void onInitControls() override;

 private:
  std::shared_ptr<platform::Label> makeLabel(const platform::Rect& frame, const platform::Font& font);

  CvnChargePlanItemPtr plan_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::Label> detailLabel_;
  std::shared_ptr<platform::Label> timeAmpmLabel_;
};
