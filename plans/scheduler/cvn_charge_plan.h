#pragma once
// The one scheduler of charge plans. It owns the plan list with its file and the ring manager, turns
// the enabled plans into the application's local notifications of type "alarmClock" (at most 40,
// the earliest within 14 days), re-does that whenever plans change, the application resumes or a
// plan fires, rings a plan that fires while the application is in the foreground, converts the old
// single alarm clock into a plan at launch, and answers the next occurrence.
//
// Passes run one at a time on the main thread (the main run loop is the one serial queue they share)
// and each ends by changing the platform's scheduled list itself: the notifications of type
// "alarmClock" are replaced, every other subsystem's reminders stay as they are (a repeating one
// keeps its place among its repetitions). A pass
// therefore finishes its change before the next pass can start, so an older pass can never
// overwrite a newer schedule, and since every subsystem schedules on the main thread no reminder
// added elsewhere can be lost between reading the list and writing it back.
//
// A pass asked for while one runs (for instance by an observer of the notices the pass posts) is
// merged into it: the running pass repeats once more.
//
// Owned by the process through sharedInstance (reset between tests); tests may make their own.
// Main thread only.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/local_notification.h"
#include "plans/model/cvn_charge_plan_manager.h"

class CvnChargePlanRingManager;

// The userInfo "type" of every notification of the charge plans and of the old alarm clock.
inline constexpr const char* kChargePlanNotificationType = "alarmClock";

class CvnChargePlan : public std::enable_shared_from_this<CvnChargePlan> {
 public:
  static constexpr std::size_t kMaxScheduledNotifications = 40;
  static constexpr double kScheduleDays = 14;
  static constexpr int kScheduleItemLimit = 200;
  static constexpr double kLatestDays = 7;
  static constexpr int kLatestItemLimit = 100;

  // Made on first use with the plan file in Documents.
  static CvnChargePlan& sharedInstance();
  // "charge_plan.dat" in the application's Documents folder.
  static std::string _getDefaultFile();

  // Loads the list from the file (or the default list) and makes the ring manager.
  static std::shared_ptr<CvnChargePlan> initWithFileName(std::string fileName);
  ~CvnChargePlan();

  // One scheduling pass (see above).
  void registerAllNotifications();
  // A pass when none runs; nothing otherwise.
  void asyncRegisterAllNotifications();
  // Cancels every scheduled notification of type "alarmClock" and empties the date pool.
  void clearAllNotifications();

  // The occurrences of the enabled plans after now and before the limit, the maxCount earliest in
  // ascending order; of equal times the plan later in the list comes first.
  std::vector<CvnChargePlanNotifyItem> _getNotificationItemsBefore(platform::Date limit, int maxCount) const;
  // n notifications for the plan at date, date + 30 s, date + 60 s ...
  std::vector<platform::LocalNotification> _createRegisterChargePlanArray(const CvnChargePlanItemPtr& plan,
                                                                          platform::Date date, unsigned n);
  // Schedules the plan's notification at date at once through the platform, or repeatTimes of them
  // 30 s apart; outside the scheduling pass, so the next pass replaces them. Nothing calls them.
  void _registerChargePlan(const CvnChargePlanItemPtr& plan, platform::Date date);
  void _registerChargePlan(const CvnChargePlanItemPtr& plan, platform::Date date, unsigned repeatTimes);
  // The notification of one occurrence; only the first of each fire date in a pass has a sound.
  platform::LocalNotification CvnChargePlanItemToUILocalNotification(const CvnChargePlanItemPtr& plan,
                                                                    platform::Date date);
  // The plan named by a notification of type "alarmClock", or null.
  CvnChargePlanItemPtr _getPlanFromNotification(const platform::LocalNotification* notification) const;

  // A plan's notification reached the application: opened from outside (background) or fired
  // while it was active.
  void applicationDidReceiveLocalNotification(const platform::LocalNotification& notification, bool background);
  void applicationFinishLaunchingWithLocalNotification(const std::optional<platform::LocalNotification>& notification);

  // Writes the plan file; false (logged, with the reason in error) when it could not be written.
  bool save(std::string* error = nullptr);
  // Turns an old alarm clock found in the user defaults into an alarm plan, once.
  void convertAlarmClock();

  std::optional<CvnChargePlanNotifyItem> getLatestChargePlan() const;
  std::optional<platform::Date> getLatestFireTimeDateFromNow() const;
  std::optional<std::string> getLatestPlanTypeDescription() const;
  // Whether any plan is enabled (the global switch is not asked).
  bool getChargePlanEnable() const;

  CvnChargePlanManager& planManger() { return *planManger_; }
  const CvnChargePlanManager& planManger() const { return *planManger_; }
  CvnChargePlanRingManager& ringManager() { return *ringManager_; }
  const std::string& fileName() const { return fileName_; }

  CvnChargePlan(const CvnChargePlan&) = delete;
  CvnChargePlan& operator=(const CvnChargePlan&) = delete;

 private:
  explicit CvnChargePlan(std::string fileName);

  // Replaces the plan notifications of the platform's list with the pass's own.
  void registerAllNotificationsThread(std::vector<platform::LocalNotification> notifications);
  void ringFiredPlan(const platform::LocalNotification& notification, const CvnChargePlanItemPtr& plan);

  std::string fileName_;
  std::unique_ptr<CvnChargePlanManager> planManger_;
  std::shared_ptr<CvnChargePlanRingManager> ringManager_;
  std::set<platform::Date> datePool_;
  bool needRegister_ = false;
  bool registering_ = false;
  std::recursive_mutex lock_;
};
