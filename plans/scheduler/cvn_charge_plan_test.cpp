/*
 * Runs the charge plan scheduler on a simulated clock and checks what lands in the application's
 * scheduled list, which notices are posted and whether a ring starts. The fixture begins on
 * Wednesday at 21:00 UTC with an empty plan list. A typical test adds plans, runs a pass and reads
 * the plan notifications back; others advance the main run loop so that notifications fire, or
 * call the scheduler's entry points directly. Application, run loop, user defaults and
 * notification centre are shared by the process, so observers are removed before the objects they
 * capture go away.
 */
#include "plans/scheduler/cvn_charge_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/device/battery_script.h"
#include "platform/device/device.h"
#include "platform/device/scripted_battery_source.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/services/service_journal.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/touch_dispatcher.h"
#include "plans/plans_test_support.h"
#include "plans/ring/cvn_charge_plan_ring_manager.h"

namespace {

using namespace plans_testing;
using platform::Application;
using platform::Array;
using platform::LocalNotification;
using platform::Value;

constexpr double kSchedulerTestNow = kWednesdayMidnightUtc + 21 * kHour;  // Wednesday 21:00 UTC

// Counts the notices of the charge plans while it lives.
class PlanNoticeCounter {
 public:
  // The callback captures this, so the destructor has to remove the observer before the counter's
  // memory goes. Tests create the counter after their setup so that earlier notices are not
  // counted.
  PlanNoticeCounter() {
    platform::NotificationCenter::defaultCenter().addObserver(this, "cp.ct", nullptr,
                                                              [this](const platform::Notification&) { ++changed; });
  }
  ~PlanNoticeCounter() { platform::NotificationCenter::defaultCenter().removeObserver(this); }
  int changed = 0;
};

class CvnChargePlanSchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useTestResources();
    writeRing("audio0.caf", 7);
    useZone("UTC");
    platform::Locale::setCurrent("en_GB");
    setNow(kSchedulerTestNow);
    scheduler = CvnChargePlan::initWithFileName(path);
    // A new scheduler may start with the default plans when there is no file, so they are removed
    // to make the counts in the tests exact.
    scheduler->planManger().clearAll();
  }
  void TearDown() override { scheduler.reset(); }

  // Kind 1 is a charge plan and 0 an alarm. Days count from Sunday as 0, so {4} is Thursday, and
  // an empty list makes a one-shot plan. The returned pointer is the same object that the manager
  // holds, so setting enable on it changes what the next pass sees.
  CvnChargePlanItemPtr addPlan(const char* name, int kind, double time, Array days, bool enable = true) {
    auto plan = CvnChargePlanItem::planWithName(std::string(name), kind, at(time), enable,
                                                CvnChargePlanWeekInterval::intervalWithWeekDays(days));
    scheduler->planManger().addPlan(plan);
    return plan;
  }
  // The old alarm clock's settings, switched on at 07:15 with the given repeat text.
  static void storeOldAlarmAtQuarterPastSeven(const char* repeat) {
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    defaults.setBool(true, "General.alarmClock.enable");
    defaults.setObject(Value("07:15"), "General.alarmClock.time");
    defaults.setObject(Value(repeat), "General.alarmClock.repeat");
  }
  std::vector<LocalNotification> passAndRead() {
    scheduler->registerAllNotifications();
    return scheduledPlanNotifications();
  }
  static void useBattery(const char* script) {
    // A script that does not parse fails the test here, but the assertion returns from this helper
    // alone and the caller goes on.
    auto events = platform::parseBatteryScript(script);
    ASSERT_TRUE(events);
    platform::Device::setBatterySource(std::make_unique<platform::ScriptedBatterySource>(*events));
    platform::Device::current().setBatteryMonitoringEnabled(true);
    // Draining the run loop lets the queued battery events arrive before the test reads the state.
    platform::RunLoop::main().runUntilIdle();
  }

  std::string path = platform::testing::homePath() + "/charge_plan.dat";
  std::shared_ptr<CvnChargePlan> scheduler;
};

// Three daily plans have 14 occurrences each in the 14 days from Wednesday 21:00, 42 in all, so
// the cap drops the last two. Thirteen full days use 39 places, and the fortieth goes to the first
// plan in order on the last day, which is why "third" has 14 and the others 13.
TEST_F(CvnChargePlanSchedulerTest, ThreePlansAtTenAreCappedAtFortyWithOneSoundPerFireDate) {
  addPlan("first", 1, kWednesdayMidnightUtc + 22 * kHour, {0, 1, 2, 3, 4, 5, 6});
  addPlan("second", 1, kWednesdayMidnightUtc + 22 * kHour, {0, 1, 2, 3, 4, 5, 6});
  addPlan("third", 1, kWednesdayMidnightUtc + 22 * kHour, {0, 1, 2, 3, 4, 5, 6});
  const std::vector<LocalNotification> scheduled = passAndRead();
  ASSERT_EQ(scheduled.size(), 40u);

  std::map<std::string, int> perPlan;
  for (std::size_t i = 0; i < scheduled.size(); ++i) {
    const LocalNotification& n = scheduled[i];
    SCOPED_TRACE(i);
    // Three notifications share each evening, so i / 3 is the day and i % 3 the place within it.
    // For example, 39 is day 13, place 0: "third", with the sound.
    const std::size_t day = i / 3;
    EXPECT_EQ(n.fireDate, at(kWednesdayMidnightUtc + 22 * kHour + day * kDay));
    const char* order[] = {"third", "second", "first"};
    EXPECT_EQ(platform::valueFor(n.userInfo, "planName"), Value(order[i % 3])) << "the later plan first";
    EXPECT_EQ(n.soundName, i % 3 == 0 ? "audio0.caf" : "") << "one sound per fire date";
    EXPECT_EQ(platform::valueFor(n.userInfo, "subtype"), Value(1));
    EXPECT_EQ(n.alertBody, "Time to charge: 22:00");
    EXPECT_EQ(n.alertAction, "Got it");
    EXPECT_EQ(n.timeZone, std::optional<std::string>("UTC"));
    ++perPlan[platform::valueFor(n.userInfo, "planName").text()];
  }
  EXPECT_EQ(perPlan, (std::map<std::string, int>{{"first", 13}, {"second", 13}, {"third", 14}}));
}

TEST_F(CvnChargePlanSchedulerTest, APassReplacesOnlyPlanNotificationsAndKeepsOtherReminders) {
  LocalNotification reminder;
  reminder.fireDate = at(kSchedulerTestNow + kHour);
  reminder.userInfo = {{"type", Value("notify.chargeComplete")}};
  // The stale notification copies the reminder's fire date, so its userInfo is the one thing that
  // sets it apart. Its plan is not in the list, which shows that a pass removes by type and does
  // not look for a matching plan.
  LocalNotification stale = reminder;
  stale.userInfo = {{"type", Value("alarmClock")}, {"planName", Value("gone")}};
  Application::shared().scheduleLocalNotification(reminder);
  Application::shared().scheduleLocalNotification(stale);
  addPlan("alarm", 0, kWednesdayMidnightUtc + 7 * kHour, {4});

  const std::vector<LocalNotification> scheduled = passAndRead();
  // From Wednesday 21:00 the Thursdays at 07:00 are 10 hours and 7 days 10 hours away; a third
  // would be past the 14 days.
  ASSERT_EQ(scheduled.size(), 2u) << "Thursday 07:00 this week and next";
  EXPECT_EQ(scheduled[0].alertBody, "Alarm at 7:00");
  EXPECT_EQ(scheduled[0].alertAction, "Stop alarm");
  EXPECT_EQ(scheduled[1].soundName, "audio0.caf") << "another fire date sounds again";
  const auto all = Application::shared().scheduledLocalNotifications();
  EXPECT_EQ(std::count(all.begin(), all.end(), reminder), 1);
  EXPECT_EQ(std::count(all.begin(), all.end(), stale), 0);

  scheduler->planManger().setEnable(false);
  EXPECT_TRUE(passAndRead().empty()) << "with the global switch off a pass only cancels";
  EXPECT_EQ(Application::shared().scheduledLocalNotifications(), std::vector<LocalNotification>{reminder});
}

TEST_F(CvnChargePlanSchedulerTest, ARepeatingReminderOfAnotherSubsystemDoesNotFireAgainAfterAPass) {
  LocalNotification daily;
  daily.fireDate = at(kSchedulerTestNow + 60);
  daily.repeatInterval = platform::RepeatInterval::Day;
  daily.alertBody = "daily";
  daily.userInfo = {{"type", Value("notify.daily")}};
  Application::shared().scheduleLocalNotification(daily);
  // The daily reminder fires at 21:01:00 and the clock stops one second later. Its stored fire
  // date is now in the past, so a pass that simply scheduled it afresh could make it fire a second
  // time.
  platform::RunLoop::main().advanceBy(61);
  ASSERT_EQ(Application::shared().deliveredWhileInBackground().size(), 1u);

  addPlan("plan", 1, kWednesdayMidnightUtc + 22 * kHour, {0, 1, 2, 3, 4, 5, 6});
  EXPECT_EQ(passAndRead().size(), 14u);
  EXPECT_EQ(passAndRead().size(), 14u) << "a second pass replaces the first one's notifications";
  platform::RunLoop::main().advanceBy(60);
  EXPECT_EQ(Application::shared().deliveredWhileInBackground().size(), 1u) << "not fired again by the pass";
  // The clock goes from 21:02:01 to the same time on Thursday. That span holds the plan's
  // Wednesday 22:00 and the reminder's Thursday 21:01, which with the first delivery makes three.
  platform::RunLoop::main().advanceBy(kDay);
  EXPECT_EQ(Application::shared().deliveredWhileInBackground().size(), 3u) << "its next day and the plan's 22:00";
}

TEST_F(CvnChargePlanSchedulerTest, BackToBackPassesEndWithTheNewestSchedule) {
  auto a = addPlan("a", 1, kWednesdayMidnightUtc + 22 * kHour, {0, 1, 2, 3, 4, 5, 6});
  auto b = addPlan("b", 0, kWednesdayMidnightUtc + 6 * kHour, {1}, false);
  // Each round runs a pass with just a on and then one with just b on. A leftover from the earlier
  // pass would show as daily notifications of a, while b gives two: the Mondays at 06:00 that are
  // 5 and 12 days ahead.
  for (int round = 0; round < 20; ++round) {
    a->enable = true;
    b->enable = false;
    scheduler->registerAllNotifications();
    a->enable = false;
    b->enable = true;
    scheduler->registerAllNotifications();
  }
  const std::vector<LocalNotification> scheduled = scheduledPlanNotifications();
  ASSERT_EQ(scheduled.size(), 2u) << "only b's Mondays: the last pass had only b on";
  for (const LocalNotification& n : scheduled) EXPECT_EQ(platform::valueFor(n.userInfo, "planName"), Value("b"));
}

// The one-shot plan's time went by a minute ago, so the pass switches it off and posts the refresh
// notice while still running. The observer then calls for another pass from inside the first. The
// repeat finds the passed plan already off, so it posts no second refresh, and it picks up the
// plan that was just enabled.
TEST_F(CvnChargePlanSchedulerTest, APassAskedForByAnObserverOfExpiryRunsOnceMoreInsteadOfNesting) {
  auto passed = addPlan("passed", 1, kSchedulerTestNow - 60, {});
  auto later = addPlan("later", 0, kWednesdayMidnightUtc + 23 * kHour, {}, false);
  int refreshes = 0;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, "chargePlanRefreshView", nullptr, [&](const platform::Notification& n) {
        ++refreshes;
        EXPECT_EQ(platform::valueFor(n.userInfo, "name"), Value("passed"));
        later->enable = true;  // as a screen would, then it asks for a pass
        scheduler->registerAllNotifications();
      });
  PlanNoticeCounter notices;
  const std::vector<LocalNotification> scheduled = passAndRead();
  // The lambda captures locals of this test by reference, so it has to be removed before they go
  // out of scope.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(notices.changed, 1);
  EXPECT_FALSE(passed->enable) << "a passed one-shot plan is switched off";
  ASSERT_EQ(scheduled.size(), 1u) << "the repeated pass saw the plan the observer switched on";
  EXPECT_EQ(platform::valueFor(scheduled[0].userInfo, "planName"), Value("later"));
  EXPECT_EQ(scheduled[0].fireDate, at(kWednesdayMidnightUtc + 23 * kHour));
}

// Plays the part of the application's delegate: it passes on notifications of type "alarmClock"
// and treats any state other than Active as background. It keeps a plain reference, so the
// scheduler has to outlive its use.
class PlanForwardingDelegate : public platform::ApplicationDelegate {
 public:
  explicit PlanForwardingDelegate(CvnChargePlan& scheduler) : scheduler_(scheduler) {}
  void didReceiveLocalNotification(Application& app, const LocalNotification& n) override {
    if (platform::valueFor(n.userInfo, "type") == Value("alarmClock")) {
      scheduler_.applicationDidReceiveLocalNotification(n, app.applicationState() != platform::ApplicationState::Active);
    }
  }

 private:
  CvnChargePlan& scheduler_;
};

struct FiredPlanCase {
  const char* what;
  int kind;
  const char* battery;
  bool rings;
};

TEST_F(CvnChargePlanSchedulerTest, APlanFiringInTheForegroundRingsUnlessItIsAChargePlanOnPower) {
  const FiredPlanCase cases[] = {
      {"a charge plan while charging", 1, "0 0.5 charging", false},
      {"a charge plan while full", 1, "0 1.0 full", false},
      {"an alarm while charging", 0, "0 0.5 charging", true},
      {"a charge plan while unplugged", 1, "0 0.5 unplugged", true},
  };
  for (const FiredPlanCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case moves the clock on by half an hour, so the clock is set back and the journal
    // emptied to let each start from 21:00 with no sounds recorded.
    setNow(kSchedulerTestNow);
    platform::ServiceJournal::shared().clear();
    useBattery(c.battery);
    Application& app = Application::shared();
    app.setDelegate(std::make_shared<PlanForwardingDelegate>(*scheduler));
    app.launch();
    app.becomeActive();
    scheduler->planManger().clearAll();
    addPlan("soon", c.kind, kSchedulerTestNow + 1800, {0, 1, 2, 3, 4, 5, 6});
    ASSERT_EQ(passAndRead().size(), 14u);

    PlanNoticeCounter notices;
    platform::RunLoop::main().advanceBy(1800);
    EXPECT_EQ(scheduler->ringManager().isRinging(), c.rings);
    EXPECT_EQ(platform::ServiceJournal::shared().calls("sound", "play").size(), c.rings ? 1u : 0u);
    // One notice in both outcomes: the branch for a charge plan on power posts none of its own,
    // and a ring's completion has not run yet, which leaves the post at the end of the handler.
    EXPECT_EQ(notices.changed, 1);
    const std::vector<LocalNotification> after = scheduledPlanNotifications();
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front().fireDate, at(kSchedulerTestNow + 1800 + kDay)) << "re-scheduled from tomorrow";
    if (c.rings) {
      // The body carries the time of day but no date, so tomorrow's notification has the same text
      // as the one now ringing.
      EXPECT_EQ(scheduler->ringManager().alertView()->message(), after.front().alertBody);
      platform::RunLoop::main().advanceBy(platform::AlertView::kFadeDuration);
      platform::TouchDispatcher::shared().tap(*scheduler->ringManager().alertView()->buttonAtIndex(0));
      EXPECT_FALSE(scheduler->ringManager().isRinging());
      // The one notice from the firing and two from the completion make three.
      EXPECT_EQ(notices.changed, 3) << "the completion runs twice on a press, each posting cp.ct";
    }
    scheduler->ringManager().stopRing();
    platform::RunLoop::main().runUntilIdle();
  }
}

TEST_F(CvnChargePlanSchedulerTest, APlanOpenedFromOutsideNeverRingsAndAnUnknownOneChangesNothing) {
  addPlan("alarm", 0, kWednesdayMidnightUtc + 22 * kHour, {0, 1, 2, 3, 4, 5, 6});
  const std::vector<LocalNotification> scheduled = passAndRead();
  PlanNoticeCounter notices;
  // A known plan opened from outside posts in its own branch and again at the end, hence 2. The
  // unknown one below reaches the last post alone and brings the count to 3.
  scheduler->applicationDidReceiveLocalNotification(scheduled.front(), true);
  EXPECT_FALSE(scheduler->ringManager().isRinging());
  EXPECT_EQ(notices.changed, 2);

  LocalNotification unknown = scheduled.front();
  unknown.userInfo["planName"] = Value("deleted");
  // Passing false takes the foreground path, where a plan that was found would ring, so the
  // silence comes from the failed lookup by name.
  scheduler->applicationDidReceiveLocalNotification(unknown, false);
  EXPECT_FALSE(scheduler->ringManager().isRinging());
  EXPECT_EQ(notices.changed, 3) << "cp.ct is still posted";
}

TEST_F(CvnChargePlanSchedulerTest, TheNextOccurrenceLooksAtEnabledPlansOnly) {
  auto alarm = addPlan("alarm", 0, kWednesdayMidnightUtc + 6 * kHour, {0, 1, 2, 3, 4, 5, 6}, false);
  EXPECT_FALSE(scheduler->getChargePlanEnable());
  EXPECT_FALSE(scheduler->getLatestFireTimeDateFromNow());
  EXPECT_FALSE(scheduler->getLatestPlanTypeDescription());

  alarm->enable = true;
  addPlan("plan", 1, kWednesdayMidnightUtc + 23 * kHour, {}, true);
  scheduler->planManger().setEnable(false);
  EXPECT_TRUE(scheduler->getChargePlanEnable()) << "the global switch is not asked";
  // At Wednesday 21:00 the charge plan is two hours away and the alarm's 06:00 nine, so the charge
  // plan comes first until it is switched off below.
  EXPECT_EQ(scheduler->getLatestFireTimeDateFromNow(), at(kWednesdayMidnightUtc + 23 * kHour));
  EXPECT_EQ(scheduler->getLatestPlanTypeDescription(), "Charge plan");
  scheduler->planManger().allPlans()[1]->enable = false;
  EXPECT_EQ(scheduler->getLatestPlanTypeDescription(), "Alarm");
  // With English preferred the alarm's text is a literal in the code; Japanese takes the branch
  // that reads the string table.
  platform::Languages::setPreferred({"ja"});
  EXPECT_EQ(scheduler->getLatestPlanTypeDescription(), "アラーム") << "the Japanese table's own text";
}

TEST_F(CvnChargePlanSchedulerTest, AnOldAlarmClockIsConvertedOnceIntoAWorkDayAlarm) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  storeOldAlarmAtQuarterPastSeven("0;1;2;3;4");
  scheduler->convertAlarmClock();
  // The first call cleared the old settings, so this one finds nothing to convert and the count
  // stays at 1.
  scheduler->convertAlarmClock();

  ASSERT_EQ(scheduler->planManger().planCount(), 1u);
  const CvnChargePlanItemPtr plan = scheduler->planManger().allPlans()[0];
  EXPECT_EQ(plan->notifyType, 0);
  EXPECT_TRUE(plan->enable);
  EXPECT_TRUE(plan->shake);
  // 7.25 hours is 07:15. Wednesday's has already gone by at 21:00, so the plan starts on Thursday.
  EXPECT_EQ(plan->notifyTime, at(kWednesdayMidnightUtc + kDay + 7.25 * kHour)) << "the next 07:15";
  // The old clock counts its days from Monday as 0 and the plan from Sunday as 0, so 0 to 4 become
  // 1 to 5.
  EXPECT_EQ(std::dynamic_pointer_cast<CvnChargePlanWeekInterval>(plan->interval)->allSelectedWeekDays(),
            (Array{1, 2, 3, 4, 5}));
  EXPECT_TRUE(defaults.objectForKey("General.alarmClock.enable").isNil());
  EXPECT_EQ(platform::readPropertyList(path)["plans"].count(), 1u) << "saved at once";
}

// A damaged repeat text converts to days outside the week; the plan is then a one-shot alarm at the
// next such time, where keeping those days made a plan that never fired.
TEST_F(CvnChargePlanSchedulerTest, AnOldAlarmRepeatingOnNoDayOfTheWeekBecomesAOneShotAlarm) {
  storeOldAlarmAtQuarterPastSeven("-2");
  scheduler->convertAlarmClock();

  ASSERT_EQ(scheduler->planManger().planCount(), 1u);
  const CvnChargePlanItemPtr plan = scheduler->planManger().allPlans()[0];
  EXPECT_EQ(std::dynamic_pointer_cast<CvnChargePlanWeekInterval>(plan->interval)->isSelected(4), 2);
  EXPECT_EQ(scheduler->getLatestFireTimeDateFromNow(), at(kWednesdayMidnightUtc + kDay + 7.25 * kHour));
}

TEST_F(CvnChargePlanSchedulerTest, AnOldAlarmWithoutAReadableTimeIsSkippedWithALogLine) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setBool(true, "General.alarmClock.enable");
  defaults.setObject(Value("late"), "General.alarmClock.time");
  platform::LogCapture log;
  scheduler->convertAlarmClock();
  EXPECT_TRUE(scheduler->planManger().isEmpty());
  EXPECT_TRUE(log.contains("no readable time"));
  EXPECT_TRUE(defaults.objectForKey("General.alarmClock.enable").isNil()) << "not tried again at the next launch";
}

TEST_F(CvnChargePlanSchedulerTest, ASaveThatFailsIsReportedToTheCaller) {
  // A plain file stands where the path needs a folder, so the write has to fail whatever the
  // user's permissions are.
  ASSERT_TRUE(platform::files::writeFile(platform::testing::homePath() + "/blocker", "x"));
  auto blocked = CvnChargePlan::initWithFileName(platform::testing::homePath() + "/blocker/charge_plan.dat");
  std::string error;
  EXPECT_FALSE(blocked->save(&error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(scheduler->save());
  EXPECT_TRUE(platform::files::exists(path));
}

TEST_F(CvnChargePlanSchedulerTest, OnePlanIsScheduledAtOnceAloneOrRepeatedThirtySecondsApart) {
  auto plan = addPlan("tea", 0, kSchedulerTestNow + kHour, Array{});
  scheduler->_registerChargePlan(plan, at(kSchedulerTestNow + kHour));
  ASSERT_EQ(scheduledPlanNotifications().size(), 1u);
  scheduler->_registerChargePlan(plan, at(kSchedulerTestNow + 2 * kHour), 3);
  std::vector<LocalNotification> scheduled = scheduledPlanNotifications();
  ASSERT_EQ(scheduled.size(), 4u);
  std::vector<double> fireTimes;
  for (const auto& notification : scheduled) fireTimes.push_back(notification.fireDate->since1970());
  // The test is about which times are scheduled, not their order in the list, so they are sorted
  // before comparing.
  std::sort(fireTimes.begin(), fireTimes.end());
  EXPECT_EQ(fireTimes, (std::vector<double>{kSchedulerTestNow + kHour, kSchedulerTestNow + 2 * kHour,
                                            kSchedulerTestNow + 2 * kHour + 30, kSchedulerTestNow + 2 * kHour + 60}));
  scheduler->_registerChargePlan(nullptr, at(kSchedulerTestNow));
  EXPECT_EQ(scheduledPlanNotifications().size(), 4u);
  // The next pass puts the pass's own schedule in their place: nothing at the hand-made time.
  for (const auto& notification : passAndRead()) {
    // The plan's own time is 22:00, an hour under this bound, while the three repeated
    // notifications started at 23:00 and would break it if the pass had kept them.
    EXPECT_LT(notification.fireDate->since1970(), kSchedulerTestNow + 2 * kHour);
  }
}

}  // namespace
