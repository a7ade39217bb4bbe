/*
 * Copies a plan into the row's switch and labels. setPlan keeps the plan and calls refresh, which
 * does the copying; refresh uses the labels without a check, so onInitControls must have run
 * first. Selection and highlighting share one background rule and differ only in the flag they
 * pass.
 */
#include "plans/screens/cvn_table_view_charge_plan_cell.h"

#include "common/helpers/language_check.h"
#include "common/widgets/k_switch.h"
#include "platform/graphics/font.h"
#include "platform/ui/label.h"
#include "plans/model/cvn_charge_plan_text_manager.h"

using platform::Color;
using platform::Rect;

namespace {

// The title ends at y 45 and the week days start at 50. The AM/PM label at x 103 lies within the
// title's width, which runs from 10 to 170, so it stands right beside a short time.
const Rect kPlanCellTitleFrame(10, 15, 160, 30);
const Rect kPlanCellDetailFrame(10, 50, 230, 20);
const Rect kPlanCellAmPmFrame(103, 26, 200, 20);
// A Chinese 12-hour time reads AM/PM first.
constexpr double kPlanCellChineseAmPmX = 10;
// Leaves 33 points for the AM/PM text, which starts at 10.
constexpr double kPlanCellChineseTitleX = 43;

}  // namespace

std::shared_ptr<platform::Label> CvnTableViewChargePlanCell::makeLabel(const Rect& frame, const platform::Font& font) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setFont(font);
  label->setBackgroundColor(Color::clearColor());
  label->setTextColor(Color::whiteColor());
  label->setShadowOffset({0, 1});
  contentView()->addSubview(label);
  return label;
}

void CvnTableViewChargePlanCell::onInitControls() {
  CvnTableViewSwitchCell::onInitControls();
  titleLabel_ = makeLabel(kPlanCellTitleFrame, platform::Font::systemFont(30));
  detailLabel_ = makeLabel(kPlanCellDetailFrame, platform::Font::named("Arial", 13));
  timeAmpmLabel_ = makeLabel(kPlanCellAmPmFrame, platform::Font::named("Arial", 13));
}

std::string CvnTableViewChargePlanCell::title() { return titleLabel_ ? titleLabel_->text() : std::string(); }

// Before the labels exist a title is dropped, and title() reads as empty.
void CvnTableViewChargePlanCell::setTitle(std::string_view title) {
  if (titleLabel_) titleLabel_->setText(std::string(title));
}

void CvnTableViewChargePlanCell::setPlan(CvnChargePlanItemPtr plan) {
  plan_ = std::move(plan);
  refresh();
}

// Without a plan the row stays as it is, and a plan without an interval gets an empty detail line.
// The switch is set between beginInit and endInit, so that it is not taken for a user's flip and
// saved.
void CvnTableViewChargePlanCell::refresh() {
  if (!plan_) return;
  beginInit();
  setOn(plan_->enable);
  setTitle(plan_->description());
  timeAmpmLabel_->setText(plan_->getAmPmString());
  detailLabel_->setText(plan_->interval ? plan_->interval->description() : std::string());
  showLabelsOn(plan_->enable);
  if (LanguageCheck::isChinese() && !CvnChargePlanTextManager::uses24HourClock()) {
    Rect amPm = kPlanCellAmPmFrame;
    amPm.origin.x = kPlanCellChineseAmPmX;
    timeAmpmLabel_->setFrame(amPm);
    Rect title = kPlanCellTitleFrame;
    title.origin.x = kPlanCellChineseTitleX;
    titleLabel_->setFrame(title);
  }
  endInit();
}

// Changes colours only; the switch and the plan stay untouched.
void CvnTableViewChargePlanCell::showLabelsOn(bool on) {
  const Color color = on ? Color::whiteColor() : Color::grayColor();
  for (const auto& label : {titleLabel_, detailLabel_, timeAmpmLabel_}) label->setTextColor(color);
}

void CvnTableViewChargePlanCell::setSelected(bool selected, bool animated) {
  CvnTableViewSwitchCell::setSelected(selected, animated);
  applyCellBackgroundRule(*this, selected, canHightBackground(), selectedBackgroundColor, unselectedBackgroundColor);
}

void CvnTableViewChargePlanCell::setHighlighted(bool highlighted, bool animated) {
  CvnTableViewSwitchCell::setHighlighted(highlighted, animated);
  applyCellBackgroundRule(*this, highlighted, canHightBackground(), selectedBackgroundColor, unselectedBackgroundColor);
}
