#include "plans/edit/charge_plan_edit_model.h"

#include "common/foundation/date_extensions.h"
#include "platform/foundation/clock.h"

using platform::Date;

void ChargePlanEditModel::setPlan(CvnChargePlanItemPtr plan, std::int32_t mode) {
  plan_ = std::move(plan);
  editMode_ = mode;
  if (!plan_) return;
  heldNotifyTime_ = plan_->notifyTime;
  heldInterval_ = plan_->interval;
  heldNotifyType_ = plan_->notifyType;
}

Date ChargePlanEditModel::notifyTimeForSaving(Date timeOfDay) {
  namespace ext = NSDate_CvnExtension;
  const Date now = Date::fromSince1970(platform::nowSince1970());
  Date time = ext::truncatedSeconds(ext::combineDate(now, timeOfDay));
  if (time < now) time = ext::afterDays(time, 1);
  return time;
}

ChargePlanEditCallbackArgs ChargePlanEditModel::closeWithMode(std::int32_t mode) {
  const bool writes = mode == ChargePlanEditCallbackArgs::kAdd || mode == ChargePlanEditCallbackArgs::kEdit;
  if (plan_ && writes) {
    if (heldNotifyTime_) plan_->notifyTime = notifyTimeForSaving(*heldNotifyTime_);
    plan_->notifyType = heldNotifyType_;
    plan_->interval = heldInterval_;
    plan_->shake = false;
    plan_->enable = true;
  }
  return {plan_, mode};
}
