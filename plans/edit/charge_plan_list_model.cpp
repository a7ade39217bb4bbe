/*
 * Splits the scheduler's plans by kind for the list page and turns edits and switches into saves.
 * The plan objects are shared with the scheduler, while the two lists are copies that need a
 * refresh after a plan is added or removed. A change queues a call for the next turn, which marks
 * a save as pending; the check then clears that mark, saves and registers the notifications.
 */
#include "plans/edit/charge_plan_list_model.h"

#include "common/foundation/date_extensions.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "plans/scheduler/cvn_charge_plan.h"
#include "shell/context/cvn_app.h"

using platform::Date;

ChargePlanListModel::ChargePlanListModel(CvnChargePlan& scheduler) : scheduler_(scheduler) { refreshData(); }

ChargePlanListModel::~ChargePlanListModel() { checkSavePlansAndRegisterNotifications(); }

void ChargePlanListModel::refreshData() {
  mArrChargingPlans_.clear();
  mArrAlarmPlans_.clear();
  for (const CvnChargePlanItemPtr& plan : scheduler_.planManger().allPlans()) {
    if (plan->notifyType == CvnChargePlanItem::kChargePlan) mArrChargingPlans_.push_back(plan);
    if (plan->notifyType == CvnChargePlanItem::kAlarm) mArrAlarmPlans_.push_back(plan);
  }
}

CvnChargePlanItemPtr ChargePlanListModel::newPlanForAdding() const {
  // Counts the lists as last rebuilt: nine plans still allow a tenth, ten give null.
  if (mArrChargingPlans_.size() + mArrAlarmPlans_.size() >= kMaxPlans) return nullptr;
  return CvnChargePlanItem::planWithName(std::nullopt, CvnChargePlanItem::kChargePlan,
                                         Date::fromSince1970(platform::nowSince1970()), true,
                                         CvnChargePlanIntervalManager::createDefaultInterval());
}

void ChargePlanListModel::applyEditResult(const ChargePlanEditCallbackArgs& args) {
  CvnChargePlanManager& plans = scheduler_.planManger();
  if (args.mode == ChargePlanEditCallbackArgs::kDelete) plans.removePlan(args.plan);
  if (args.mode == ChargePlanEditCallbackArgs::kAdd) plans.addPlan(args.plan);
  refreshData();
  saveOnNextTurn();
}

void ChargePlanListModel::switchPlan(const CvnChargePlanItemPtr& plan, bool on) {
  plan->enable = on;
  const Date now = Date::fromSince1970(platform::nowSince1970());
  // A plan whose rule is not a week rule has no day count, which does not equal 0, so it is left
  // alone.
  if (on && plan->selectedWeekDayCount() == 0 && plan->notifyTime && *plan->notifyTime < now) {
    Date next = NSDate_CvnExtension::combineDate(now, *plan->notifyTime);
    // For example, at 21:00 on Wednesday a plan from Sunday 06:00 first becomes Wednesday 06:00,
    // which has passed, and then Thursday 06:00.
    if (next < now) next = NSDate_CvnExtension::afterDays(next, 1);
    plan->notifyTime = next;
  }
  saveOnNextTurn();
}

void ChargePlanListModel::saveOnNextTurn() {
  platform::performAfterDelay(weakSelf_.get(), "_savePlansAndRegisterNotifications", {}, 0,
                              [this] { _savePlansAndRegisterNotifications(); });
}

void ChargePlanListModel::_savePlansAndRegisterNotifications() {
  // Set before any wait, so that leaving the page within the 10 s still finds the save pending.
  isNeedSavePlansAndRegisterNotifications_ = true;
  if (CvnApp::currentApp().deviceModel().starts_with("iPod4,")) {
    platform::performAfterDelay(weakSelf_.get(), "checkSavePlansAndRegisterNotifications", {}, kSlowDeviceSaveDelay,
                                [this] { checkSavePlansAndRegisterNotifications(); });
  } else {
    checkSavePlansAndRegisterNotifications();
  }
}

void ChargePlanListModel::checkSavePlansAndRegisterNotifications() {
  if (!isNeedSavePlansAndRegisterNotifications_) return;
  // Cleared before saving, so a delayed check that comes due after an earlier save returns at
  // once.
  isNeedSavePlansAndRegisterNotifications_ = false;
  scheduler_.save();
  scheduler_.asyncRegisterAllNotifications();
}
