#include "plans/edit/alarm_clock_setting_model.h"

#include <gtest/gtest.h>

#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "plans/plans_test_support.h"
#include "plans/ring/alarm_clock_manager.h"

namespace {

using namespace plans_testing;
using platform::Value;

TEST(AlarmClockSettingModelTest, TwelveHourTimesCountTheAfternoonFromZero) {
  const std::string am = platform::localizedString("time_Am", "");
  const std::string pm = platform::localizedString("time_Pm", "");
  const std::tuple<int, int, bool, std::string> cases[] = {
      {12, 5, false, pm + " 00:05"}, {13, 5, false, pm + " 01:05"}, {0, 5, false, am + " 00:05"},
      {11, 59, false, am + " 11:59"}, {23, 59, true, "23:59"},
  };
  for (const auto& [hour, minute, twentyFour, text] : cases) {
    EXPECT_EQ(AlarmClockSettingModel::timeText(hour, minute, twentyFour), text);
  }
  platform::Locale::setCurrent("en_US");
  platform::UserDefaults::standard().setObject(Value("12:05"), kAlarmClockTimeKey);
  EXPECT_EQ(AlarmClockSettingModel::onAction_getAlarmClockTime(), pm + " 00:05");
}

TEST(AlarmClockSettingModelTest, RepeatTextsAreStoredInDayOrderAndReadInStoredOrder) {
  EXPECT_EQ(AlarmClockSettingModel::repeatTextForKeys({"4", "0", "2"}), "0;2;4") << "Monday, Wednesday, Friday";
  EXPECT_EQ(AlarmClockSettingModel::repeatTextForKeys({}), "");
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  auto text = [](const char* key) { return platform::localizedString(key, ""); };
  const std::pair<const char*, std::string> cases[] = {
      {"", text("screen_saver_alarm_clock_alarm_none")},
      {"0;1;2;3;4", text("screen_saver_alarm_clock_alarm_workday")},
      {"0;1;2;3;4;5;6", text("screen_saver_alarm_clock_alarm_everyDay")},
      {"6;0;9", text("screen_saver_alarm_clock_alarm_day6") + "," + text("screen_saver_alarm_clock_alarm_day0")},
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
