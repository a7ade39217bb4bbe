#pragma once
// A date picker in the phone's four modes: time (hour, minute and, for a 12-hour locale, the
// half of the day), date (month, day and year in the locale's order), date and time (a day column
// and the time) and count-down timer (hours and minutes). Its wheels are a picker view
// (picker_view.h) whose rows show the date in the picker's locale and time zone. The hour and
// minute wheels go round: 00 follows 23 (12 follows 11) and 00 follows the last minute, and
// turning one past the other changes that wheel alone.
//
// Setting the date from code moves the wheels and sends nothing. When the user picks a row the
// date is rebuilt from the wheels (seconds 0, minutes on the minute interval, a day past the
// month's end taken back to its last day), kept within the minimum and maximum dates (the wheels
// spring back to the limit) and value changed is sent. In count-down mode the wheels give the
// count-down duration instead, at least one minute. Main thread only.

#include <memory>
#include <optional>

#include "platform/foundation/locale.h"
#include "platform/foundation/time_zone.h"
#include "platform/foundation/value.h"
#include "platform/ui/control.h"

namespace platform {

class PickerView;

// The phone's numbering.
enum class DatePickerMode : int { Time = 0, Date = 1, DateAndTime = 2, CountDownTimer = 3 };

class DatePicker : public Control {
 public:
  // Framed with the phone's size when the frame has none; the date is now.
  explicit DatePicker(const Rect& frame = {});
  ~DatePicker() override;

  DatePickerMode datePickerMode() const { return mode_; }
  void setDatePickerMode(DatePickerMode mode);

  Date date() const { return date_; }
  // Kept within the minimum and maximum dates.
  void setDate(Date date, bool animated = false);
  const std::optional<Date>& minimumDate() const { return minimumDate_; }
  void setMinimumDate(std::optional<Date> date);
  const std::optional<Date>& maximumDate() const { return maximumDate_; }
  void setMaximumDate(std::optional<Date> date);
  // Minutes between the minute rows: a divisor of 60 from 1 to 30; other values are ignored.
  int minuteInterval() const { return minuteInterval_; }
  void setMinuteInterval(int minutes);

  // Nothing: the current locale and the default time zone, read when the wheels are built.
  Locale locale() const;
  void setLocale(std::optional<Locale> locale);
  TimeZone timeZone() const;
  void setTimeZone(std::optional<TimeZone> zone);

  // Seconds, in count-down mode; kept from 0 to one day less a minute, on the minute interval.
  double countDownDuration() const { return countDownDuration_; }
  void setCountDownDuration(double seconds);

  // The wheels, for their look and for tapping rows.
  PickerView& pickerView() const { return *picker_; }

  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;

 private:
  class Wheels;
  friend class Wheels;

  Date clamped(Date date) const;
  void rebuild();
  void wheelPicked();

  DatePickerMode mode_ = DatePickerMode::DateAndTime;
  Date date_;
  std::optional<Date> minimumDate_;
  std::optional<Date> maximumDate_;
  int minuteInterval_ = 1;
  std::optional<Locale> locale_;
  std::optional<TimeZone> timeZone_;
  double countDownDuration_ = 0;
  std::shared_ptr<PickerView> picker_;
  std::shared_ptr<Wheels> wheels_;
};

}  // namespace platform
