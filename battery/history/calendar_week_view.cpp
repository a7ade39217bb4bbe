#include "battery/history/calendar_week_view.h"

#include <string>

#include "platform/foundation/string_table.h"

namespace {

constexpr double kWeekViewColumnWidth = 320.0 / 7;
// Each name is nudged from its column towards the middle of the calendar's cells below it.
constexpr double kWeekViewNudges[7] = {10, 8, 7, 0, -2, -4, -7};
// The alarm settings number their day names from Monday (0) to Sunday (6).
constexpr const char* kWeekViewDayKeys[7] = {
    "screen_saver_alarm_clock_alarm_day6", "screen_saver_alarm_clock_alarm_day0", "screen_saver_alarm_clock_alarm_day1",
    "screen_saver_alarm_clock_alarm_day2", "screen_saver_alarm_clock_alarm_day3", "screen_saver_alarm_clock_alarm_day4",
    "screen_saver_alarm_clock_alarm_day5"};

}  // namespace

CalendarWeekView::CalendarWeekView(const platform::Rect& frame) : View(frame) {
  setBackgroundColor(platform::Color::whiteColor());
  configLabels();
}

void CalendarWeekView::configLabels() {
  for (int day = 0; day < 7; ++day) {
    std::shared_ptr<platform::Label>& label = labels_[day];
    if (!label) {
      label = std::make_shared<platform::Label>(
          platform::Rect(day * kWeekViewColumnWidth + kWeekViewNudges[day], 2, kWeekViewColumnWidth, 30));
      label->setBackgroundColor(platform::Color::clearColor());
      label->setTextAlignment(platform::TextAlignment::Center);
      label->setFont(platform::Font::named("Arial", 11));
      label->setText(platform::localizedString(kWeekViewDayKeys[day]));
    }
    addSubview(label);
  }
}
