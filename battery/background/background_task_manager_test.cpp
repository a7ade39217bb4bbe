/*
 * Drives the manager through a scripted battery, a simulated application and a clock the tests
 * move themselves, then inspects the scheduled notifications. A charging test normally calls start
 * first, so that the charging machine has reached a state, and then enterBackground, which plays
 * the part of the application delegate. The tests check exact delays, the quiet period around its
 * limit, the choice of sound by time zone and setting, and the life of the background task. Some
 * call the manager's handlers directly to reach a case without changing the battery script.
 */
#include "battery/background/background_task_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "battery/background/background_remind_mgr.h"
#include "battery/core/battery_test_support.h"
#include "platform/device/device.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/time_zone.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/application.h"
#include "shell/settings/c_app_setting.h"

namespace {

using platform::Application;
using platform::LocalNotification;
using platform::Value;

constexpr const char* kChargingAtNinetyThree = "0 0.93 charging\n";
constexpr const char* kUnpluggedAtHalf = "0 0.50 unplugged\n";

// The test clock starts at 22:13:20 UTC.
void useZone(const char* name) { platform::TimeZone::setDefault(*platform::TimeZone::named(name)); }

// Implements both interfaces because the manager gets a plain application delegate and finds the
// background-task one by a dynamic cast.
class DelegateCountingBackgroundEnd : public platform::ApplicationDelegate, public ApplicationBackgroundTaskDelegate {
 public:
  void applicationWillEndBackgroundTask(Application&) override { ++calls; }
  int calls = 0;
};

class BackgroundTaskManagerTest : public ::testing::Test {
 protected:
  // Fixes the zone for each test, so the results do not depend on the zone of the machine that
  // runs them.
  void SetUp() override { useZone("GMT"); }

  // The battery plays the script in an active application whose charging machine has resumed.
  void start(const std::string& script) {
    battery_testing::useBatteryScript(script);
    battery_testing::activateApplication();
    // Taken before the loop runs on, so t0 lies 2 s behind the clock when start returns.
    t0 = platform::nowSince1970();
    // The manager is registered before the machine resumes, so it is already listening when the
    // first state changes come.
    BatteryCharging::sharedInstance().addObserver(&manager);
    BatteryCharging::sharedInstance().appControlWillResume(nullptr, {});
    // These two seconds give the machine time to take its state from the script; the manager
    // schedules nothing until that state is a charging one.
    platform::RunLoop::main().runUntilDate(t0 + 2);
  }

  // What the application delegate does as the application enters the background.
  void enterBackground(bool screenLocked) {
    app.enterBackground();
    platform::RunLoop::main().runUntilIdle();
    // With a task still held, the departure changes nothing: neither the lock flag nor the pending
    // notification is touched.
    if (manager.isInBackgroundTaskModule()) return;
    manager.setIsStateInactiveInBackground(screenLocked);
    // The notification is scheduled before the task begins. The lock flag is set earlier still,
    // because later battery events read it to choose between the two kinds.
    screenLocked ? manager.userLockedScreen() : manager.userPressedHomeButton();
    manager.applicationDidEnterBackground(app);
  }

  // Undoes all that enterBackground set up except the saved reminder date and the keep-open flag,
  // which outlast the return.
  void returnToForeground() {
    app.enterForeground();
    platform::RunLoop::main().runUntilIdle();
    manager.cancelPlaySoundAndShowAlert();
    manager.setIsStateInactiveInBackground(false);
    manager.endBackgroundTask(app);
  }

  // Returns a copy, so a list taken earlier can be compared after the application's own list has
  // changed.
  std::vector<LocalNotification> scheduled() const { return app.scheduledLocalNotifications(); }
  // Measures from the present clock, so it equals the requested delay only if no time has passed
  // since scheduling. The notification must have a fire date.
  double delayOf(const LocalNotification& n) const { return n.fireDate->since1970() - platform::nowSince1970(); }

  Application& app = Application::shared();
  // The fixture is built anew for each test, so this reference is fetched again each time.
  BackgroundTaskManager& manager = BackgroundTaskManager::sharedSingleton();
  double t0 = 0;
};

TEST_F(BackgroundTaskManagerTest, LeavingByTheHomeButtonWhileChargingRemindsToKeepTheApplicationOpenIn180s) {
  start(kChargingAtNinetyThree);
  enterBackground(false);

  ASSERT_EQ(scheduled().size(), 1u);
  const LocalNotification reminder = scheduled()[0];
  EXPECT_EQ(delayOf(reminder), 180);
  EXPECT_EQ(reminder.alertBody, platform::localizedString("alarm_notification_prevent_background"));
  EXPECT_FALSE(reminder.alertBody.empty());
  EXPECT_TRUE(reminder.soundName.empty());
  // Comparing the whole dictionary also proves that the nil payload was left out rather than
  // stored as an empty entry.
  EXPECT_EQ(reminder.userInfo, (platform::Dictionary{{"type", Value(BackgroundTaskManager::kNotificationType)}}));
  EXPECT_TRUE(manager.willNotifyKeepCorvaneOpenThisTime());
  EXPECT_TRUE(manager.isInBackgroundTaskModule());
  EXPECT_FALSE(manager.checkHaveBackgroundCompleteAlert()) << "the keep-open reminder is not the complete alert";

  // Moves the clock exactly to the fire date, which is enough for the delivery.
  platform::RunLoop::main().advanceBy(180);
  ASSERT_EQ(app.deliveredWhileInBackground().size(), 1u);
  EXPECT_EQ(app.deliveredWhileInBackground()[0].alertBody, reminder.alertBody);
}

// Both schedulers hand their line to the design's debug writer, which writes nothing anywhere.
TEST_F(BackgroundTaskManagerTest, ScheduledRemindersWriteNoAlertLog) {
  manager.playSoundAndShowAlert({}, "keep open", 180, {});
  backgroundRemindMgr::playSoundAndShowAlert({}, "charge", 60, platform::Value());
  // Both remain pending, because the manager cancels only its own type before scheduling and the
  // other scheduler leaves this one alone.
  EXPECT_EQ(scheduled().size(), 2u);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(platform::testing::homePath())) {
    EXPECT_NE(entry.path().filename(), "ZuntsetAlertLog.txt") << entry.path();
    EXPECT_NE(entry.path().filename(), "batteryLog.txt") << entry.path();
  }
}

TEST_F(BackgroundTaskManagerTest, BeforeSystemSevenTheKeepOpenReminderWaits600s) {
  platform::DeviceProfile profile = platform::Device::current().profile();
  // The version has to be in place before the home button press, since the delay is chosen at that
  // moment.
  profile.systemVersion = "6.1.3";
  platform::Device::setProfile(profile);
  start(kChargingAtNinetyThree);
  enterBackground(false);
  ASSERT_EQ(scheduled().size(), 1u);
  EXPECT_EQ(delayOf(scheduled()[0]), 600);
}

TEST_F(BackgroundTaskManagerTest, TheKeepOpenReminderComesOnceInThreeDaysUnlessAnUnplugInTheBackgroundFreesIt) {
  start(kChargingAtNinetyThree);
  enterBackground(false);
  // The return cancels the reminder but keeps its date, and that date is what silences the second
  // press.
  returnToForeground();
  ASSERT_TRUE(scheduled().empty());

  platform::RunLoop::main().advanceBy(3600);
  enterBackground(false);
  EXPECT_TRUE(scheduled().empty()) << "the second press within 259200 s reminds nothing";
  returnToForeground();

  // Exactly 259200 s after the first is still too soon; a second later is not.
  const double first = platform::UserDefaults::standard().dateForKey(BackgroundTaskManager::kKeepOpenDateKey)->since1970();
  // Sets the difference to exactly 259200 s, which the strict comparison refuses; one more second
  // makes it 259201 and passes.
  platform::testing::clock().set(first + BackgroundTaskManager::kKeepOpenQuietSeconds);
  manager.userPressedHomeButton();
  EXPECT_TRUE(scheduled().empty());
  platform::testing::clock().set(first + BackgroundTaskManager::kKeepOpenQuietSeconds + 1);
  manager.userPressedHomeButton();
  EXPECT_EQ(scheduled().size(), 1u);
  // Clears the list but not the date just written, so the following enterBackground schedules
  // nothing and only takes the task.
  manager.cancelPlaySoundAndShowAlert();

  // An unplug while the task is held takes the date away, so the next charge reminds again.
  enterBackground(false);
  // The handler is called directly, so the charging machine itself still reports a charging state.
  // That is why the Charging event further down can schedule at once.
  manager.onBatteryStateChange(BatteryCharging::sharedInstance(), platform::BatteryState::Charging,
                               platform::BatteryState::Unplugged);
  EXPECT_TRUE(scheduled().empty());
  EXPECT_TRUE(platform::UserDefaults::standard().objectForKey(BackgroundTaskManager::kKeepOpenDateKey).isNil());
  // The lock flag is off and the application is in the background, so this event takes the home
  // button path, now free of a saved date.
  manager.onBatteryStateChange(BatteryCharging::sharedInstance(), platform::BatteryState::Unplugged,
                               platform::BatteryState::Charging);
  EXPECT_EQ(scheduled().size(), 1u) << "charging again in the background reminds again";
}

TEST_F(BackgroundTaskManagerTest, LockingTheScreenSchedulesTheCompleteAlertTenMinutesAfterTheEstimatedEnd) {
  struct Case {
    const char* zone;
    const char* sound;
    bool alarmInNight;
  } cases[] = {
      {"GMT", "mute.mp3", true},               // 22:13 + about an hour: night
      {"GMT", "alarm_default4.caf", false},    // the night setting off: the day sound
      {"GMT-10:00", "alarm_default4.caf", true},  // 12:13: day
  };
  start(kChargingAtNinetyThree);
  // The loop cancels nothing between cases, so a count of one in the second and third also shows
  // that the new alert replaced the old one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    useZone(c.zone);
    // The setting is written through the user defaults after the machine has started, so it has to
    // be read again at each lock.
    platform::UserDefaults::standard().setBool(c.alarmInNight, "General.bAlarmInNight");
    const double expectedDelay = std::trunc(BatteryCharging::sharedInstance().getTotalTimeLeft()) + 600;
    // At least an hour is added to about 22:13, so the GMT cases end after 23:13 and the GMT-10:00
    // case after 13:13, clearly on either side of the night.
    ASSERT_GE(expectedDelay, 3600) << "the end lies in the next hour";
    manager.userLockedScreen();
    ASSERT_EQ(scheduled().size(), 1u) << "each scheduling replaces the one before";
    const LocalNotification alert = scheduled()[0];
    EXPECT_EQ(delayOf(alert), expectedDelay);
    EXPECT_EQ(alert.soundName, c.sound);
    EXPECT_EQ(alert.alertBody, platform::localizedString("notice_charging_completeWithBackground"));
    EXPECT_EQ(alert.userInfo.at(BackgroundTaskManager::kNotificationUserInfoKey),
              Value(BackgroundTaskManager::kChargeWillFinish));
    EXPECT_TRUE(manager.checkHaveBackgroundCompleteAlert());
  }
}

TEST_F(BackgroundTaskManagerTest, NothingIsScheduledWhenNotChargingOrWhenTheCompleteAlertIsSwitchedOff) {
  start(kUnpluggedAtHalf);
  // Nothing is charging, yet the task is taken and the lock flag set, which the later Charging
  // event needs to get past the first check of the handler.
  enterBackground(true);
  manager.userPressedHomeButton();
  EXPECT_TRUE(scheduled().empty());
  EXPECT_FALSE(manager.willNotifyKeepCorvaneOpenThisTime());

  CAppSetting::sharedInstance().setBAlertWhenChargeComplete(false);
  // The event takes the locked screen path and stops at the machine's own state, before the alert
  // setting is consulted.
  manager.onBatteryStateChange(BatteryCharging::sharedInstance(), platform::BatteryState::Unplugged,
                               platform::BatteryState::Charging);
  EXPECT_TRUE(scheduled().empty()) << "not yet charging in the machine's state";
}

TEST_F(BackgroundTaskManagerTest, TheSwitchedOffCompleteAlertLeavesTheLockedScreenSilent) {
  start(kChargingAtNinetyThree);
  CAppSetting::sharedInstance().setBAlertWhenChargeComplete(false);
  // Here the machine is charging, so it is the setting alone that stops the alert.
  enterBackground(true);
  EXPECT_TRUE(scheduled().empty());
}

TEST_F(BackgroundTaskManagerTest, CancellingLeavesOtherSchedulersNotificationsAlone) {
  start(kChargingAtNinetyThree);
  LocalNotification plan;
  plan.fireDate = platform::Date::fromSince1970(t0 + 7200);
  plan.alertBody = "plan";
  // The foreign notification has a type as well, so the test fails if the manager checks for the
  // key without comparing its value.
  plan.userInfo["type"] = Value("alarmClock");
  app.scheduleLocalNotification(plan);

  manager.userPressedHomeButton();
  manager.userLockedScreen();
  // The two are the plan and the complete alert; the keep-open reminder was replaced when the
  // screen lock followed.
  ASSERT_EQ(scheduled().size(), 2u);
  EXPECT_TRUE(manager.checkHaveBackgroundCompleteAlert());
  manager.cancelPlaySoundAndShowAlert();
  EXPECT_EQ(scheduled(), std::vector<LocalNotification>{plan});
}

TEST_F(BackgroundTaskManagerTest, AQuickReturnAndLeaveKeepsTheOneTaskAndSchedulesNothingMore) {
  start(kChargingAtNinetyThree);
  enterBackground(true);
  ASSERT_TRUE(manager.isInBackgroundTaskModule());
  const LocalNotification first = scheduled().at(0);
  // The foreground is entered without returnToForeground, so neither the task nor the alert is
  // cleared before the next departure.
  app.enterForeground();
  platform::RunLoop::main().runUntilIdle();
  platform::RunLoop::main().advanceBy(5);
  enterBackground(false);
  // The whole notification is compared, fire date included, so scheduling the same alert again
  // five seconds later would be noticed.
  EXPECT_EQ(scheduled(), std::vector<LocalNotification>{first});
  EXPECT_TRUE(manager.isInBackgroundTaskModule());
}

TEST_F(BackgroundTaskManagerTest, TheTasksExpiryCallsTheDelegatesEndWorkAndEndsTheTask) {
  auto delegate = std::make_shared<DelegateCountingBackgroundEnd>();
  app.setDelegate(delegate);
  start(kUnpluggedAtHalf);
  app.setBackgroundTaskBudget(600);
  enterBackground(false);
  ASSERT_TRUE(manager.isInBackgroundTaskModule());
  // One second short of the 600 s budget the task must still be held; two more seconds carry the
  // clock past the expiry.
  platform::RunLoop::main().advanceBy(599);
  EXPECT_EQ(delegate->calls, 0);
  platform::RunLoop::main().advanceBy(2);
  EXPECT_EQ(delegate->calls, 1);
  EXPECT_FALSE(manager.isInBackgroundTaskModule());

  // The task has already ended, so both calls return at their first check and the delegate is not
  // called a second time.
  manager.onApplicationDidEnterBackgroundTimeOut(app);
  manager.endBackgroundTask(app);
  EXPECT_EQ(delegate->calls, 1) << "without a task neither does anything";
}

TEST_F(BackgroundTaskManagerTest, TheAlertFlagHoldsForEightSecondsWithoutBeingExtended) {
  manager.setBackgroundAlertTagYESthenNO();
  EXPECT_TRUE(manager.isAlertedInBackground());
  platform::RunLoop::main().advanceBy(5);
  manager.setBackgroundAlertTagYESthenNO();
  // The clock now stands at 7.5 s after the first call. Had the second call at 5 s restarted the
  // wait, the flag would hold until 13 s and the last check would fail.
  platform::RunLoop::main().advanceBy(2.5);
  EXPECT_TRUE(manager.isAlertedInBackground());
  platform::RunLoop::main().advanceBy(0.5);
  EXPECT_FALSE(manager.isAlertedInBackground()) << "8 s after the first call";
}

TEST_F(BackgroundTaskManagerTest, BecomingActiveIsAnnouncedOnTheNextTurn) {
  int heard = 0;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, BackgroundTaskManager::kDidBecomeActiveNotification, nullptr, [&](const platform::Notification&) { ++heard; });
  manager.applicationDidBecomeActive(app);
  // Still zero, because the notification waits in the run loop and is not sent from inside the
  // call.
  EXPECT_EQ(heard, 0);
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(heard, 1);
  // The observer refers to the local counter, so it has to be removed before the test returns.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

}  // namespace
