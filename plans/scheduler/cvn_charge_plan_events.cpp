// The scheduler's answers to the application: a fired plan, the launch, saving, the conversion of
// the old alarm clock and the next-occurrence queries.

#include "battery/core/battery.h"
#include "common/helpers/language_check.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "plans/ring/alarm_clock_manager.h"
#include "plans/ring/cvn_charge_plan_ring_manager.h"
#include "plans/scheduler/cvn_charge_plan.h"

using platform::Date;
using platform::LocalNotification;
using platform::Value;

namespace {

void postChargePlansChanged() { platform::NotificationCenter::defaultCenter().post(kChargePlanChangedNotification); }

// The platform reports 2 for charging and 3 for full; any state from 2 to 5 counts as on power.
bool deviceIsOnPower() {
  const int state = Battery::sharedInstance().getState();
  return state >= 2 && state <= 5;
}

}  // namespace

// The final post is outside the plan check, so a notification that names no known plan still tells
// observers that plans may have changed. A notification opened from outside therefore posts twice,
// once in its branch and once at the end. In the foreground there is one post here, and a ring
// adds more later through its completion.
void CvnChargePlan::applicationDidReceiveLocalNotification(const LocalNotification& notification, bool background) {
  if (CvnChargePlanItemPtr plan = _getPlanFromNotification(&notification)) {
    if (background) {
      asyncRegisterAllNotifications();
      postChargePlansChanged();
    } else {
      // The kind is read from the notification as it was scheduled, not from the plan, which may
      // have been edited since.
      const Value subtype = platform::valueFor(notification.userInfo, "subtype");
      if (deviceIsOnPower() && subtype.intValue() == CvnChargePlanItem::kChargePlan) {
        // A charge plan does not ring while the device is on power.
        asyncRegisterAllNotifications();
      } else {
        ringFiredPlan(notification, plan);
      }
    }
  }
  postChargePlansChanged();
}

// Scheduling again waits for the ring's completion, which can run after the scheduler is gone. It
// therefore holds a weak pointer: a destroyed scheduler skips the pass, but the notice is still
// posted. The weak pointer works because initWithFileName hands out a shared_ptr. The completion
// may run more than once for one ring, so what it does must bear repeating.
void CvnChargePlan::ringFiredPlan(const LocalNotification& notification, const CvnChargePlanItemPtr& plan) {
  ringManager_->ringWithMessage(notification.alertBody, notification.alertAction, notification.soundName,
                                plan->shake, [weak = weak_from_this()](int, bool) {
                                  if (auto self = weak.lock()) self->asyncRegisterAllNotifications();
                                  postChargePlansChanged();
                                });
}

void CvnChargePlan::applicationFinishLaunchingWithLocalNotification(
    const std::optional<LocalNotification>& notification) {
  _getPlanFromNotification(notification ? &*notification : nullptr);
  asyncRegisterAllNotifications();
}

bool CvnChargePlan::save(std::string* error) { return planManger_->saveToFile(fileName_, error); }

void CvnChargePlan::convertAlarmClock() {
  AlarmClockManager& alarm = AlarmClockManager::sharedInstance();
  const std::optional<platform::Dictionary> old = alarm.getDicFromAlarm();
  if (!old) return;
  // The old settings are cleared before the time is checked, so a clock that cannot be converted
  // is dropped too and not tried again at the next launch. Once they are cleared, a second call
  // returns at the check above.
  alarm.clearAlarmClock();
  const Value time = platform::valueFor(*old, kAlarmClockTimeKey);
  if (!time.isDate()) {
    // Without a time the plan would be stored with the time of this launch and fire then each day.
    platform::log("plans", "the old alarm clock has no readable time and is not converted into a plan");
    return;
  }
  auto plan = CvnChargePlanItem::planWithName(
      std::nullopt, CvnChargePlanItem::kAlarm, time.date(), platform::valueFor(*old, kAlarmClockEnableKey).boolValue(),
      CvnChargePlanWeekInterval::intervalWithWeekDays(platform::valueFor(*old, kAlarmClockRepeatKey).arrayItems()));
  plan->shake = true;
  planManger_->addPlan(plan);
  save();
}

// Occurrences come back in ascending order, so the front one is the next. On Wednesday at 21:00
// the limit is the following Wednesday at 21:00, and a plan whose next time lies beyond it gives
// no result.
std::optional<CvnChargePlanNotifyItem> CvnChargePlan::getLatestChargePlan() const {
  const Date limit = Date::fromSince1970(platform::nowSince1970() + kLatestDays * 86400.0);
  std::vector<CvnChargePlanNotifyItem> items = _getNotificationItemsBefore(limit, kLatestItemLimit);
  if (items.empty()) return std::nullopt;
  return items.front();
}

std::optional<Date> CvnChargePlan::getLatestFireTimeDateFromNow() const {
  std::optional<CvnChargePlanNotifyItem> latest = getLatestChargePlan();
  if (!latest) return std::nullopt;
  return latest->time;
}

// No value means that nothing fires within the window, while an empty string means that a plan was
// found but its kind is neither of the two known here.
std::optional<std::string> CvnChargePlan::getLatestPlanTypeDescription() const {
  std::optional<CvnChargePlanNotifyItem> latest = getLatestChargePlan();
  if (!latest) return std::nullopt;
  if (latest->plan->notifyType == CvnChargePlanItem::kChargePlan) {
    return platform::localizedString("charge_plan_tip_plan");
  }
  if (latest->plan->notifyType == CvnChargePlanItem::kAlarm) {
    if (LanguageCheck::isChinese() || LanguageCheck::isJanpanese()) {
      return platform::localizedString("charge_plan_tip_alarm");
    }
    return std::string("Alarm");
  }
  return std::string();
}

bool CvnChargePlan::getChargePlanEnable() const { return !planManger_->allEnabledPlans().empty(); }
