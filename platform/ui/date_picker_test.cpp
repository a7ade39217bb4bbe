#include "platform/ui/date_picker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/foundation/calendar.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

Date at(int year, int month, int day, int hour, int minute, int second = 0) {
  DateComponents c;
  c.year = year;
  c.month = month;
  c.day = day;
  c.hour = hour;
  c.minute = minute;
  c.second = second;
  return Calendar(TimeZone::gmt(), Locale("en_US")).date(c).value();
}

class DatePickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->makeKeyAndVisible();
    window_->addSubview(picker_);
    picker_->setLocale(Locale("en_US"));
    picker_->setTimeZone(TimeZone::gmt());
    picker_->addTarget(
        nullptr, "changed", [this](Control&) { ++changes_; }, ControlEvent::kValueChanged);
  }

  PickerView& wheels() { return picker_->pickerView(); }

  // The title of the selected row, or of a row that many below it (above for a negative count).
  std::string title(int component, int offset = 0) {
    PickerView& view = wheels();
    return view.delegate()->pickerViewTitleForRow(view, view.selectedRowInComponent(component) + offset, component);
  }

  // Taps the row next to the selected one (below for +1, above for -1); a second later each time.
  void step(int component, int by) {
    RunLoop::main().advanceBy(1);
    int row = wheels().selectedRowInComponent(component) + by;
    Point onScreen = wheels().convertPointToView(wheels().rectForRow(row, component).center(), nullptr);
    TouchDispatcher::shared().touch(onScreen, TouchPhase::Began);
    TouchDispatcher::shared().touch(onScreen, TouchPhase::Ended);
  }

  std::shared_ptr<Window> window_ = std::make_shared<Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<DatePicker> picker_ = std::make_shared<DatePicker>(Rect(0, 264, 0, 0));
  int changes_ = 0;
};

TEST_F(DatePickerTest, TimeWheelsShowTheDateAndAPickSetsItOnTheMinute) {
  picker_->setDatePickerMode(DatePickerMode::Time);
  picker_->setDate(at(2023, 11, 14, 22, 13, 20));
  ASSERT_EQ(wheels().numberOfComponents(), 3);
  EXPECT_EQ(title(0), "10");
  EXPECT_EQ(title(1), "13");
  EXPECT_EQ(title(2), "PM");
  EXPECT_EQ(changes_, 0);

  step(1, +1);
  EXPECT_EQ(picker_->date(), at(2023, 11, 14, 22, 14));
  step(2, -1);  // to the morning
  EXPECT_EQ(picker_->date(), at(2023, 11, 14, 10, 14));
  EXPECT_EQ(changes_, 2);

  picker_->setMinuteInterval(7);  // not a divisor of 60: ignored
  picker_->setMinuteInterval(15);
  EXPECT_EQ(picker_->minuteInterval(), 15);
  EXPECT_EQ(title(1), "00");
  EXPECT_EQ(title(1, -1), "45");
  EXPECT_EQ(title(1, +1), "15");
  step(1, +1);
  EXPECT_EQ(picker_->date(), at(2023, 11, 14, 10, 15));
}

// The hour and minute wheels go round as the phone's do: 00 lies under 23 and 23 over 00, and a
// wheel turned past its end changes only itself, however often it goes round.
TEST_F(DatePickerTest, TheHourAndMinuteWheelsGoRound) {
  picker_->setLocale(Locale("zh_CN"));
  picker_->setDatePickerMode(DatePickerMode::Time);
  picker_->setDate(at(2023, 11, 14, 23, 59));
  ASSERT_EQ(wheels().numberOfComponents(), 2);
  EXPECT_EQ(title(0, +1), "00");
  EXPECT_EQ(title(1, +1), "00");
  for (int turn = 0; turn < 30; ++turn) step(0, +1);  // round past midnight more than once
  EXPECT_EQ(picker_->date(), at(2023, 11, 14, 5, 59));
  step(1, +1);
  EXPECT_EQ(picker_->date(), at(2023, 11, 14, 5, 0));
  for (int turn = 0; turn < 6; ++turn) step(0, -1);
  EXPECT_EQ(title(0), "23");
  EXPECT_EQ(title(0, -1), "22");
  EXPECT_EQ(title(0, +1), "00");
  EXPECT_EQ(picker_->date(), at(2023, 11, 14, 23, 0));
  EXPECT_EQ(changes_, 37);

  picker_->setLocale(Locale("en_US"));  // twelve hours: 12 follows 11
  picker_->setDate(at(2023, 11, 14, 11, 30));
  EXPECT_EQ(title(0), "11");
  EXPECT_EQ(title(0, +1), "12");
  step(0, +1);
  EXPECT_EQ(picker_->date(), at(2023, 11, 14, 0, 30));
}

TEST_F(DatePickerTest, PicksBeyondTheLimitsSpringBack) {
  picker_->setDatePickerMode(DatePickerMode::Time);
  picker_->setDate(at(2023, 11, 14, 9, 30));
  picker_->setMaximumDate(at(2023, 11, 14, 9, 45));
  picker_->setMinimumDate(at(2023, 11, 14, 9, 0));
  step(0, +1);  // 10:30 is past the maximum
  EXPECT_EQ(picker_->date(), at(2023, 11, 14, 9, 45));
  EXPECT_EQ(title(0), "9");
  EXPECT_EQ(title(1), "45");
  picker_->setDate(at(2023, 11, 13, 8, 0));  // from code, also kept within
  EXPECT_EQ(picker_->date(), at(2023, 11, 14, 9, 0));
}

TEST_F(DatePickerTest, DateWheelsFollowTheLocaleAndKeepDaysWithinTheMonth) {
  picker_->setDatePickerMode(DatePickerMode::Date);
  picker_->setDate(at(2023, 1, 31, 12, 0));
  EXPECT_EQ(title(0), "January");
  EXPECT_EQ(title(1), "31");
  EXPECT_EQ(title(2), "2023");
  step(0, +1);  // February has no 31st
  EXPECT_EQ(picker_->date(), at(2023, 2, 28, 12, 0));

  picker_->setLocale(Locale("zh_CN"));
  EXPECT_NE(title(0).find("2023"), std::string::npos);  // year first
  EXPECT_NE(title(2).find("28"), std::string::npos);    // day last
}

TEST_F(DatePickerTest, TheDayColumnMovesTheDateByWholeDays) {
  picker_->setDate(at(2023, 11, 14, 22, 13));
  ASSERT_EQ(wheels().numberOfComponents(), 4);  // day, hour, minute, half of the day
  step(0, +1);
  EXPECT_EQ(picker_->date(), at(2023, 11, 15, 22, 13));
  picker_->setDate(at(2025, 6, 1, 8, 0));  // far away: the column is built around it again
  step(0, -1);
  EXPECT_EQ(picker_->date(), at(2025, 5, 31, 8, 0));
}

TEST_F(DatePickerTest, CountDownWheelsGiveADurationOfAtLeastAMinute) {
  picker_->setDatePickerMode(DatePickerMode::CountDownTimer);
  picker_->setCountDownDuration(3725);
  EXPECT_EQ(picker_->countDownDuration(), 3720);
  EXPECT_EQ(wheels().selectedRowInComponent(0), 1);
  EXPECT_EQ(wheels().selectedRowInComponent(1), 2);
  step(0, -1);
  EXPECT_EQ(picker_->countDownDuration(), 120);
  step(1, -1);
  step(1, -1);  // 0 hours 0 minutes is not a count-down
  EXPECT_EQ(picker_->countDownDuration(), 60);
  EXPECT_EQ(changes_, 3);
}

}  // namespace
}  // namespace platform
