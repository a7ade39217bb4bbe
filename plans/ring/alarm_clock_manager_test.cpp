#include "plans/ring/alarm_clock_manager.h"

#include <gtest/gtest.h>

#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/services/service_journal.h"
#include "platform/ui/button.h"
#include "platform/ui/touch_dispatcher.h"
#include "plans/plans_test_support.h"

namespace {

using namespace plans_testing;
using platform::Application;
using platform::Array;
using platform::LocalNotification;
using platform::Value;

class AlarmClockManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useTestResources();
    useZone("UTC");
    setNow(kWednesdayMidnightUtc + 10 * kHour);
  }
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  AlarmClockManager& alarm = AlarmClockManager::sharedInstance();
};

TEST_F(AlarmClockManagerTest, TheOldAlarmReadsInThePlansWeekDayNumbering) {
  EXPECT_FALSE(alarm.getDicFromAlarm()) << "no enable key: nothing to convert";
  defaults.setBool(false, kAlarmClockEnableKey);
  defaults.setObject(Value("08:30"), kAlarmClockTimeKey);
  // A day too large for a 64-bit number reads as the largest one.
  const std::pair<const char*, Array> cases[] = {
      {"0;4", {1, 5}}, {"", {}}, {"6", {0}}, {"99999999999999999999;-1", {1, 0}}};
  for (const auto& [repeat, days] : cases) {
    defaults.setObject(Value(repeat), kAlarmClockRepeatKey);
    const std::optional<platform::Dictionary> old = alarm.getDicFromAlarm();
    ASSERT_TRUE(old);
    EXPECT_EQ(old->at(kAlarmClockRepeatKey), Value(days)) << repeat;
    EXPECT_EQ(old->at(kAlarmClockEnableKey), Value(false));
  }
}

TEST_F(AlarmClockManagerTest, TheFireDateIsTheNextOccurrenceOfTheStoredTime) {
  defaults.setObject(Value("08:30"), kAlarmClockTimeKey);
  EXPECT_EQ(alarm.getFireDate(), at(kWednesdayMidnightUtc + kDay + 8.5 * kHour)) << "at 10:00: tomorrow";
  setNow(kWednesdayMidnightUtc + 7 * kHour);
  EXPECT_EQ(alarm.getFireDate(), at(kWednesdayMidnightUtc + 8.5 * kHour)) << "at 07:00: today";
  defaults.setObject(Value("soon"), kAlarmClockTimeKey);
  EXPECT_FALSE(alarm.getFireDate());
}

// On the day the clocks go forward, the stored 08:00 is 08:00 on the clock of that morning, not the
// zone the night before was in: 12:00 UTC in New York (EDT), not 13:00 (EST).
TEST_F(AlarmClockManagerTest, OnADaylightSavingDayTheFireDateKeepsTheStoredHour) {
  useZone("America/New_York");
  const double springForwardMidnightUtc = 1772928000.0;  // 2026-03-08 00:00 UTC; at 02:00 EST clocks go to 03:00 EDT
  setNow(springForwardMidnightUtc + 6 * kHour);  // 01:00 EST
  defaults.setObject(Value("08:00"), kAlarmClockTimeKey);
  EXPECT_EQ(alarm.getFireDate(), at(springForwardMidnightUtc + 12 * kHour));
  useZone("UTC");
}

// Only what fires more than 90 s from now survives, in its order; one without a date fires now.
TEST_F(AlarmClockManagerTest, ClearingKeepsOnlyTheNotificationsMoreThanNinetySecondsAhead) {
  const double now = kWednesdayMidnightUtc + 10 * kHour;
  std::vector<LocalNotification> scheduled;
  for (const std::optional<double> ahead : {std::optional<double>(3600), std::optional<double>(30),
                                            std::optional<double>(90), std::optional<double>(91),
                                            std::optional<double>(-60), std::optional<double>()}) {
    LocalNotification notification;
    if (ahead) notification.fireDate = at(now + *ahead);
    notification.alertBody = ahead ? std::to_string(static_cast<int>(*ahead)) : "none";
    scheduled.push_back(notification);
  }
  Application::shared().setScheduledLocalNotifications(scheduled);
  alarm.clearAllNotificationExpectAfterNow();
  std::vector<std::string> kept;
  for (const LocalNotification& notification : Application::shared().scheduledLocalNotifications()) {
    kept.push_back(notification.alertBody);
  }
  EXPECT_EQ(kept, (std::vector<std::string>{"3600", "91"}));
}

TEST_F(AlarmClockManagerTest, ThreeNotificationsThirtySecondsApartWithTheMappedSound) {
  alarm.setAlarmNotificationWithFireDate(at(kWednesdayMidnightUtc + 11 * kHour), std::string("audio4.caf"));
  alarm.setAlarmNotificationWithFireDate(at(kWednesdayMidnightUtc + 9 * kHour), std::nullopt);
  const std::vector<LocalNotification> scheduled = Application::shared().scheduledLocalNotifications();
  ASSERT_EQ(scheduled.size(), 3u) << "a date already past schedules none";
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(scheduled[i].fireDate, at(kWednesdayMidnightUtc + 11 * kHour + 30 * i));
    EXPECT_EQ(scheduled[i].soundName, "audio2.caf");
    EXPECT_EQ(scheduled[i].alertBody, "Time to get up");
    EXPECT_EQ(scheduled[i].userInfo, (platform::Dictionary{{"type", Value("alarmClock")}}));
  }
}

TEST_F(AlarmClockManagerTest, ClearingTheOldAlarmLeavesTheChargePlansAlone) {
  LocalNotification plan;
  plan.fireDate = at(kWednesdayMidnightUtc + 22 * kHour);
  plan.userInfo = {{"type", Value("alarmClock")}, {"planName", Value("p")}, {"subtype", Value(1)}};
  Application::shared().scheduleLocalNotification(plan);
  alarm.setAlarmNotificationWithFireDate(at(kWednesdayMidnightUtc + 11 * kHour), std::nullopt);
  ASSERT_EQ(Application::shared().scheduledLocalNotifications().size(), 4u);
  alarm.clearAlarmNotification();
  EXPECT_EQ(Application::shared().scheduledLocalNotifications(), std::vector<LocalNotification>{plan});
}

TEST_F(AlarmClockManagerTest, ReschedulingFollowsTheOldDaysOrTheOneTimeAlarm) {
  struct RefreshCounter : AlarmClockManagerDelegate {
    void callDelegateToRefreshAlarmView() override { ++refreshed; }
    int refreshed = 0;
  };
  auto nightScreen = std::make_shared<RefreshCounter>();
  alarm.setDelegate(nightScreen);
  defaults.setBool(true, kAlarmClockEnableKey);
  defaults.setObject(Value("08:30"), kAlarmClockTimeKey);
  defaults.setObject(Value("0;2;4"), kAlarmClockRepeatKey);  // Monday, Wednesday, Friday
  alarm.removeAndResetAlarmNotificationByNotice(false);
  std::vector<LocalNotification> scheduled = Application::shared().scheduledLocalNotifications();
  ASSERT_EQ(scheduled.size(), 18u) << "six days, three each";
  EXPECT_EQ(scheduled[0].fireDate, at(kWednesdayMidnightUtc + 2 * kDay + 8.5 * kHour)) << "Friday first";
  EXPECT_EQ(scheduled[3].fireDate, at(kWednesdayMidnightUtc + 5 * kDay + 8.5 * kHour)) << "then Monday";

  defaults.setObject(Value(""), kAlarmClockRepeatKey);
  alarm.removeAndResetAlarmNotificationByNotice(false);
  EXPECT_EQ(Application::shared().scheduledLocalNotifications().size(), 3u);
  EXPECT_TRUE(defaults.boolForKey(kAlarmClockRepeatOnceKey));
  alarm.removeAndResetAlarmNotificationByNotice(true);
  EXPECT_TRUE(Application::shared().scheduledLocalNotifications().empty());
  EXPECT_FALSE(defaults.boolForKey(kAlarmClockEnableKey)) << "a one-time alarm is done once it rang";
  EXPECT_EQ(nightScreen->refreshed, 1) << "the night screen's alarm line follows";
}

TEST_F(AlarmClockManagerTest, RingingInTheForegroundGoesOnUntilTheAlertIsPressed) {
  writeRing("audio0.caf", 7);
  alarm.setAlarmNotificationWithFireDate(at(kWednesdayMidnightUtc + 11 * kHour), std::nullopt);
  alarm.ringInForeground();
  platform::RunLoop::main().advanceBy(600);
  EXPECT_TRUE(alarm.isRinging()) << "no time limit, unlike a charge plan's ring";
  const auto& journal = platform::ServiceJournal::shared();
  EXPECT_EQ(journal.calls("sound", "play").size(), 86u) << "a 7 s sound started again at each end: 600 / 7";
  EXPECT_EQ(journal.calls("sound", "vibrate").size(), 300u) << "shake absent counts as on";

  auto alerts = platform::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  ASSERT_TRUE(platform::TouchDispatcher::shared().tap(*alerts[0]->buttonAtIndex(0)));
  EXPECT_FALSE(alarm.isRinging());
  EXPECT_TRUE(Application::shared().scheduledLocalNotifications().empty()) << "the press cancels the old alarm";
  platform::RunLoop::main().advanceBy(60);
  EXPECT_EQ(journal.calls("sound", "play").size(), 86u) << "nothing sounds after the press";
  EXPECT_EQ(journal.calls("sound", "vibrate").size(), 300u);
}

}  // namespace
