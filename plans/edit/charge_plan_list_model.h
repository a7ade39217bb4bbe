#pragma once
// What the plan list page does with the plans, apart from its views: the two lists (charge plans,
// then alarms, in list order), adding (at most 10 plans), applying the editor's result, switching a
// plan on or off, and saving with a scheduling pass on the next turn of the run loop (10 s later
// on a device whose model begins "iPod4,"), or at once when the page asks for a pending save
// (going to the background, leaving, being released).
//
// The page holds one over the scheduler's plan list; the plans are shared with the scheduler, so a
// switch changes the plan at once. Its delayed calls end with it. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/foundation/member_timer.h"
#include "plans/edit/charge_plan_edit_model.h"

class CvnChargePlan;

class ChargePlanListModel {
 public:
  static constexpr std::size_t kMaxPlans = 10;
  static constexpr double kSlowDeviceSaveDelay = 10.0;

  explicit ChargePlanListModel(CvnChargePlan& scheduler);
  // Runs a pending save.
  ~ChargePlanListModel();

  // Rebuilds the two lists from the plan list.
  void refreshData();
  const std::vector<CvnChargePlanItemPtr>& chargePlans() const { return mArrChargingPlans_; }
  const std::vector<CvnChargePlanItemPtr>& alarmPlans() const { return mArrAlarmPlans_; }

  // A new one-shot charge plan at now, for the editor in add mode; nothing with 10 plans or more
  // (the page then shows "charge_plan_count_exceed").
  CvnChargePlanItemPtr newPlanForAdding() const;
  // Applies what the editor reported and saves on the next turn.
  void applyEditResult(const ChargePlanEditCallbackArgs& args);
  // The row's switch: a one-shot plan switched on after its time moves to the next such time of
  // day, so that the next pass does not switch it off again. Saves on the next turn.
  void switchPlan(const CvnChargePlanItemPtr& plan, bool on);

  // Marks a save as pending and runs it now, or after 10 s on a fourth-generation iPod touch.
  void _savePlansAndRegisterNotifications();
  // When a save is pending: saves the plans and runs a scheduling pass.
  void checkSavePlansAndRegisterNotifications();
  bool isSavePending() const { return isNeedSavePlansAndRegisterNotifications_; }

  ChargePlanListModel(const ChargePlanListModel&) = delete;
  ChargePlanListModel& operator=(const ChargePlanListModel&) = delete;

 private:
  void saveOnNextTurn();

  CvnChargePlan& scheduler_;
  std::vector<CvnChargePlanItemPtr> mArrChargingPlans_;
  std::vector<CvnChargePlanItemPtr> mArrAlarmPlans_;
  bool isNeedSavePlansAndRegisterNotifications_ = false;
  platform::WeakSelf weakSelf_{this};  // owner of the delayed saves: skipped once the model goes
};
