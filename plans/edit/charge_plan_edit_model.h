#pragma once
// What the plan editor keeps while it is open, apart from its views: the plan handed to it, the
// mode (0 add, 1 edit, 2 delete) and the values its three rows hold (time of day, repeat rule,
// kind). The plan object itself changes only when the editor closes with add or edit: then it gets
// the held values, is switched on, loses its vibration (the editor offers no choice of it), and its
// notify time becomes the held time of day on today's date, or tomorrow's when that has passed.
//
// The editor screen holds one; its delegate (the plan list) receives the result. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>

#include "plans/model/cvn_charge_plan_item.h"

// What the editor reports when it closes.
struct ChargePlanEditCallbackArgs {
  static constexpr std::int32_t kAdd = 0;
  static constexpr std::int32_t kEdit = 1;
  static constexpr std::int32_t kDelete = 2;

  CvnChargePlanItemPtr plan;
  std::int32_t mode = kAdd;
};

class ChargePlanEditModel {
 public:
  // Holds the plan and takes its current values into the rows.
  void setPlan(CvnChargePlanItemPtr plan, std::int32_t mode);
  const CvnChargePlanItemPtr& plan() const { return plan_; }
  std::int32_t editMode() const { return editMode_; }
  // The delete button is offered only for an existing plan.
  bool showsDeleteButton() const { return editMode_ == ChargePlanEditCallbackArgs::kEdit; }

  void setHeldNotifyTime(platform::Date time) { heldNotifyTime_ = time; }
  void setHeldInterval(std::shared_ptr<CvnChargePlanInterval> interval) { heldInterval_ = std::move(interval); }
  void setHeldNotifyType(std::int32_t type) { heldNotifyType_ = type; }
  const std::optional<platform::Date>& heldNotifyTime() const { return heldNotifyTime_; }
  const std::shared_ptr<CvnChargePlanInterval>& heldInterval() const { return heldInterval_; }
  std::int32_t heldNotifyType() const { return heldNotifyType_; }

  // Writes the held values into the plan for add and edit (delete leaves it as it is) and answers
  // what the delegate is to receive.
  ChargePlanEditCallbackArgs closeWithMode(std::int32_t mode);

  // The held time of day on today's date with the seconds dropped, or a day later when that lies
  // before now.
  static platform::Date notifyTimeForSaving(platform::Date timeOfDay);

 private:
  CvnChargePlanItemPtr plan_;
  std::int32_t editMode_ = ChargePlanEditCallbackArgs::kAdd;
  std::optional<platform::Date> heldNotifyTime_;
  std::shared_ptr<CvnChargePlanInterval> heldInterval_;
  std::int32_t heldNotifyType_ = CvnChargePlanItem::kAlarm;
};
