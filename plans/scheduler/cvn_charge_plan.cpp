#include "plans/scheduler/cvn_charge_plan.h"

#include <algorithm>

#include "platform/foundation/clock.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/time_zone.h"
#include "platform/ui/application.h"
#include "plans/model/cvn_charge_plan_text_manager.h"
#include "plans/ring/cvn_charge_plan_ring_manager.h"
#include "shell/context/cvn_app.h"

using platform::Application;
using platform::Date;
using platform::LocalNotification;
using platform::Value;

namespace {

constexpr double kSchedulerDaySeconds = 86400.0;
constexpr double kRepeatSpacingSeconds = 30.0;

Date schedulerNow() { return Date::fromSince1970(platform::nowSince1970()); }

bool isChargePlanNotification(const LocalNotification& notification) {
  return platform::valueFor(notification.userInfo, "type") == Value(kChargePlanNotificationType);
}

std::shared_ptr<CvnChargePlan>& sharedScheduler() {
  static std::shared_ptr<CvnChargePlan> instance;
  return instance;
}

}  // namespace

CvnChargePlan& CvnChargePlan::sharedInstance() {
  std::shared_ptr<CvnChargePlan>& instance = sharedScheduler();
  if (!instance) {
    // The application is asked for first so that its reset runs after this one.
    Application::shared();
    instance = initWithFileName(_getDefaultFile());
    platform::registerReset("plans.CvnChargePlan", [] { sharedScheduler().reset(); });
  }
  return *instance;
}

std::string CvnChargePlan::_getDefaultFile() { return CvnApp::currentApp().documentsPath() + "/charge_plan.dat"; }

namespace {
const platform::KeptPlace chargePlanKept([] { return platform::Sandbox::current().documentsPath() + "/charge_plan.dat"; });
}  // namespace

std::shared_ptr<CvnChargePlan> CvnChargePlan::initWithFileName(std::string fileName) {
  return std::shared_ptr<CvnChargePlan>(new CvnChargePlan(std::move(fileName)));
}

CvnChargePlan::CvnChargePlan(std::string fileName)
    : fileName_(std::move(fileName)),
      planManger_(CvnChargePlanManager::loadFromFileOrDefault(fileName_)),
      ringManager_(CvnChargePlanRingManager::createDefault()) {}

CvnChargePlan::~CvnChargePlan() = default;

void CvnChargePlan::registerAllNotifications() {
  needRegister_ = true;
  if (registering_) return;
  std::lock_guard guard(lock_);
  registering_ = true;
  while (needRegister_) {
    needRegister_ = false;
    clearAllNotifications();
    // Its notices may ask for another pass; that only sets needRegister_ and the loop repeats.
    planManger_->checkAllPleansEnable();
    std::vector<LocalNotification> notifications;
    if (planManger_->enable()) {
      const Date limit{schedulerNow().sinceReferenceDate + kScheduleDays * kSchedulerDaySeconds};
      for (const CvnChargePlanNotifyItem& item : _getNotificationItemsBefore(limit, kScheduleItemLimit)) {
        for (LocalNotification& n : _createRegisterChargePlanArray(item.plan, item.time, 1)) {
          notifications.push_back(std::move(n));
        }
        if (notifications.size() >= kMaxScheduledNotifications) break;
      }
      notifications.resize(std::min(notifications.size(), kMaxScheduledNotifications));
      datePool_.clear();
    }
    registerAllNotificationsThread(std::move(notifications));
  }
  registering_ = false;
}

void CvnChargePlan::asyncRegisterAllNotifications() {
  if (!registering_) registerAllNotifications();
}

namespace {

// Replaces the plan notifications of the platform's list by `notifications`, on the main thread like
// every other subsystem's change, so no reminder scheduled elsewhere can be lost between reading the
// list and writing it back. The other reminders are written back as read, which keeps a repeating
// one's place among its repetitions.
void replacePlanNotifications(std::vector<LocalNotification> notifications) {
  Application& application = Application::shared();
  std::vector<LocalNotification> schedule = application.scheduledLocalNotifications();
  const std::size_t removed = std::erase_if(schedule, isChargePlanNotification);
  if (removed == 0 && notifications.empty()) return;
  for (LocalNotification& notification : notifications) schedule.push_back(std::move(notification));
  application.setScheduledLocalNotifications(std::move(schedule));
}

}  // namespace

void CvnChargePlan::registerAllNotificationsThread(std::vector<LocalNotification> notifications) {
  replacePlanNotifications(std::move(notifications));
}

void CvnChargePlan::clearAllNotifications() {
  replacePlanNotifications({});
  datePool_.clear();
}

std::vector<CvnChargePlanNotifyItem> CvnChargePlan::_getNotificationItemsBefore(Date limit, int maxCount) const {
  std::vector<CvnChargePlanNotifyItem> items;
  for (const CvnChargePlanItemPtr& plan : planManger_->allEnabledPlans()) {
    if (!plan->interval) continue;
    for (Date time : plan->interval->getTimesBefore(limit, plan->notifyTime, maxCount)) items.push_back({time, plan});
  }
  const Date now = schedulerNow();
  std::erase_if(items, [&](const CvnChargePlanNotifyItem& item) { return item.time < now; });
  // Of equal times the later plan of the list comes first: reverse, then sort keeping that order.
  std::reverse(items.begin(), items.end());
  std::stable_sort(items.begin(), items.end(),
                   [](const CvnChargePlanNotifyItem& a, const CvnChargePlanNotifyItem& b) { return a.time < b.time; });
  if (maxCount < 1) return {};
  if (items.size() > static_cast<std::size_t>(maxCount)) items.resize(static_cast<std::size_t>(maxCount));
  return items;
}

std::vector<LocalNotification> CvnChargePlan::_createRegisterChargePlanArray(const CvnChargePlanItemPtr& plan,
                                                                            Date date, unsigned n) {
  std::vector<LocalNotification> notifications;
  for (unsigned i = 0; i < n; ++i) {
    notifications.push_back(
        CvnChargePlanItemToUILocalNotification(plan, Date{date.sinceReferenceDate + i * kRepeatSpacingSeconds}));
  }
  return notifications;
}

LocalNotification CvnChargePlan::CvnChargePlanItemToUILocalNotification(const CvnChargePlanItemPtr& plan, Date date) {
  LocalNotification notification;
  notification.fireDate = date;
  notification.timeZone = platform::TimeZone::local().name();
  notification.alertBody = CvnChargePlanTextManager::getNotifyTypeDescription(plan->notifyType, date);
  notification.alertAction = CvnChargePlanTextManager::getNotifyTypeAlartActionText(plan->notifyType);
  if (datePool_.insert(date).second) notification.soundName = ringManager_->defaultRingName();
  notification.userInfo = {
      {"type", Value(kChargePlanNotificationType)},
      {"planName", Value(plan->name.value_or(""))},
      {"subtype", Value(plan->notifyType)},
  };
  return notification;
}

CvnChargePlanItemPtr CvnChargePlan::_getPlanFromNotification(const LocalNotification* notification) const {
  if (!notification || !isChargePlanNotification(*notification)) return nullptr;
  const Value name = platform::valueFor(notification->userInfo, "planName");
  return name.isText() ? planManger_->planForName(name.text()) : nullptr;
}
