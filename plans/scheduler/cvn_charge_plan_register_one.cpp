// Scheduling one plan's notification at once, outside a scheduling pass.

#include "plans/scheduler/cvn_charge_plan.h"
#include "platform/ui/application.h"

// A null plan schedules nothing.
void CvnChargePlan::_registerChargePlan(const CvnChargePlanItemPtr& plan, platform::Date date) {
  if (!plan) return;
  platform::Application::shared().scheduleLocalNotification(CvnChargePlanItemToUILocalNotification(plan, date));
}

void CvnChargePlan::_registerChargePlan(const CvnChargePlanItemPtr& plan, platform::Date date, unsigned repeatTimes) {
  if (!plan) return;
  // The vector is a temporary that lives until the loop ends, so its elements can be moved out. A
  // repeatTimes of 0 gives an empty vector and schedules nothing.
  for (platform::LocalNotification& notification : _createRegisterChargePlanArray(plan, date, repeatTimes)) {
    platform::Application::shared().scheduleLocalNotification(std::move(notification));
  }
}
