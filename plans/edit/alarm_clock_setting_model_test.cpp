#include "plans/edit/alarm_clock_setting_model.h"

#include <gtest/gtest.h>

#include "platform/foundation/user_defaults.h"
#include "plans/plans_test_support.h"
#include "plans/ring/alarm_clock_manager.h"

namespace {

using namespace plans_testing;
using platform::Value;

TEST(AlarmClockSettingModelTest, TwelveHourTimesKeepNoonAsTwelve) {
  const std::tuple<int, int, bool, const char*> cases[] = {
      {12, 5, false, "time_Pm 12:05"}, {13, 5, false, "time_Pm 01:05"}, {0, 5, false, "time_Am 00:05"},
      {11, 59, false, "time_Am 11:59"}, {23, 59, true, "23:59"},
  };
  for (const auto& [hour, minute, twentyFour, text] : cases) {
    EXPECT_EQ(AlarmClockSettingModel::timeText(hour, minute, twentyFour), text);
  }
  platform::Locale::setCurrent("en_US");
  platform::UserDefaults::standard().setObject(Value("12:05"), kAlarmClockTimeKey);
  EXPECT_EQ(AlarmClockSettingModel::onAction_getAlarmClockTime(), "time_Pm 12:05");
}

TEST(AlarmClockSettingModelTest, RepeatTextsAreStoredInDayOrderAndReadInStoredOrder) {
  EXPECT_EQ(AlarmClockSettingModel::repeatTextForKeys({"4", "0", "2"}), "0;2;4") << "Monday, Wednesday, Friday";
  EXPECT_EQ(AlarmClockSettingModel::repeatTextForKeys({}), "");
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  const std::pair<const char*, const char*> cases[] = {
      {"", "screen_saver_alarm_clock_alarm_none"},
      {"0;1;2;3;4", "screen_saver_alarm_clock_alarm_workday"},
      {"0;1;2;3;4;5;6", "screen_saver_alarm_clock_alarm_everyDay"},
      {"6;0;9", "screen_saver_alarm_clock_alarm_day6,screen_saver_alarm_clock_alarm_day0"},
  };
  for (const auto& [stored, text] : cases) {
    defaults.setObject(Value(stored), kAlarmClockRepeatKey);
    EXPECT_EQ(AlarmClockSettingModel::onAction_getAlarmClockRepeat(), text) << stored;
  }
}

TEST(AlarmClockSettingModelTest, SwitchingTheAlarmOnStoresTheTimeAndSoundAndSchedulesIt) {
  useZone("UTC");
  setNow(kWednesdayMidnightUtc + 21 * kHour + 30);
  AlarmClockSettingModel::setAlarmEnabled(true);
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  EXPECT_TRUE(defaults.boolForKey(kAlarmClockEnableKey));
  EXPECT_EQ(defaults.stringForKey(kAlarmClockTimeKey), "21:00");
  EXPECT_EQ(defaults.stringForKey(kAlarmClockAudioKey), "audio0.caf");
  const auto scheduled = platform::Application::shared().scheduledLocalNotifications();
  ASSERT_EQ(scheduled.size(), 3u) << "a one-time alarm: three notifications";
  EXPECT_EQ(scheduled[0].fireDate, at(kWednesdayMidnightUtc + kDay + 21 * kHour));
}

}  // namespace
