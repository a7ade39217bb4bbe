/*
 * Turns a date, or a count-down duration, into rows of a picker view and back. Building picks the
 * wheels for the present mode, locale and time zone and prepares their titles; showing moves each
 * wheel to the row of the current value; reading makes a new value from the rows after a pick. The
 * picker's setters end in showing, with a rebuild first where the columns themselves change, while
 * a pick runs reading, then showing, then the value-changed event. The picker view holds rows,
 * while the date and duration live in the DatePicker, so the wheels can be rebuilt at any time
 * without losing them.
 */
#include "platform/ui/date_picker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date_formatter.h"
#include "platform/ui/picker_view.h"

namespace platform {

namespace {

// The day column of the date-and-time mode reaches this many days either side of the date it was
// built around, the year column this many years.
constexpr int kDaySpan = 365;
constexpr int kYearSpan = 100;
constexpr double kDayColumnWidth = 130;
// Day counts come from dividing by this and rounding, so a 23-hour day at a clock change (0.96)
// still counts as one.
constexpr double kSecondsPerDay = 86400;
// The hour and minute wheels loop, as the phone's do: their rows repeat this many times, the
// selection is kept in the middle copy, and after every pick the wheel is set back there, so
// that no spin reaches an end.
constexpr int kLoopCopies = 101;

// One wheel of the picker. The place of a kind in wheels_ is its component number in the picker
// view, so the order in which wheels are added is their order on screen.
enum class WheelKind { Hour, Minute, Meridiem, Month, Day, Year, DayOfDate, CountHours, CountMinutes };

std::string twoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// Makes a formatter for each call, which is fine for titles made once per build. The year and
// day-of-date columns keep a formatter instead, because their titles are made row by row.
std::string formatted(std::string_view skeleton, std::string_view fallback, const Locale& locale, const TimeZone& zone,
                      Date date) {
  DateFormatter formatter(dateFormatFromTemplate(skeleton, locale).value_or(std::string(fallback)));
  formatter.setLocale(locale);
  formatter.setTimeZone(zone);
  return formatter.stringFromDate(date);
}

// Where the first of the letters stands in the pattern (after every letter when absent).
std::size_t positionIn(const std::string& pattern, std::string_view letters) {
  // Answering the pattern's size for absent letters puts them last in a comparison. In "h:mm a"
  // the "a" is at 5 and the hour letter at 0.
  std::size_t at = pattern.find_first_of(letters);
  return at == std::string::npos ? pattern.size() : at;
}

}  // namespace

// The wheels of the present mode: the picker view's data source and delegate, and the
// conversions between the wheels' rows and the date.
class DatePicker::Wheels : public PickerViewDataSource, public PickerViewDelegate {
 public:
  explicit Wheels(DatePicker& owner) : owner_(owner) {}

  void build();
  // Moves the rows to the date (or duration), building again when the date lies beyond the
  // day or year columns.
  void show();
  // The date (or duration) from the rows the user left.
  void read();

  // Follows wheels_, so a build must be followed by a reload before rows are selected, or the
  // picker view would still have the old columns.
  int numberOfComponentsInPickerView(const PickerView&) override { return static_cast<int>(wheels_.size()); }
  int pickerViewNumberOfRowsInComponent(const PickerView&, int component) override;
  double pickerViewWidthForComponent(const PickerView&, int component) override;
  std::string pickerViewTitleForRow(const PickerView&, int row, int component) override;
  // Which wheel moved does not matter: a pick reads all wheels again.
  void pickerViewDidSelectRow(PickerView&, int, int) override { owner_.wheelPicked(); }

 private:
  void addTimeWheels(const Locale& locale, const TimeZone& gmt);
  void addDateWheels(const Locale& locale, const TimeZone& gmt, const DateComponents& now);
  int rowFor(WheelKind kind, const DateComponents& components) const;
  // The values a looping wheel goes round; 0 for a wheel that does not loop.
  int loopLength(WheelKind kind) const;
  // The row of the middle copy showing the value.
  int loopRow(WheelKind kind, int value) const { return loopLength(kind) * (kLoopCopies / 2) + value; }
  // The value a row of a looping wheel shows, else the row itself.
  int valueOfRow(WheelKind kind, int row) const {
    // With 24 hours, value 23 sits at row 24 * 50 + 23 = 1223; the row below, 1224, gives 1224 %
    // 24 = 0, so 00 follows 23.
    const int length = loopLength(kind);
    return length > 0 ? row % length : row;
  }
  int selected(std::size_t wheel) const { return owner_.picker_->selectedRowInComponent(static_cast<int>(wheel)); }
  bool withinColumns(Date date) const;

  DatePicker& owner_;
  std::vector<WheelKind> wheels_;
  // Titles of the short columns, by row; the long ones are formatted when asked.
  std::vector<std::string> hourTitles_;
  std::vector<std::string> meridiemTitles_;
  std::vector<std::string> monthTitles_;
  std::vector<std::string> dayTitles_;
  // Works in GMT, matching the GMT new-year dates that the year titles are made from.
  std::optional<DateFormatter> yearFormatter_;
  // Works in the picker's own zone, because anchorDay_ is the start of a day in that zone.
  std::optional<DateFormatter> dayOfDateFormatter_;
  // Empty until the first build. It holds the zone and locale of that build, so a change of either
  // needs a new build to take effect.
  std::optional<Calendar> calendar_;
  // Set only when time wheels are added, so date mode may carry an earlier value; read() gives the
  // same hour either way there.
  bool twelveHour_ = false;
  int firstYear_ = 0;
  // The day shown by row kDaySpan, the middle of the day column; other rows count from it.
  Date anchorDay_;
};

void DatePicker::Wheels::addTimeWheels(const Locale& locale, const TimeZone& gmt) {
  // The hour titles must be filled before any row is worked out, since their count is also the
  // loop length of the hour wheel.
  twelveHour_ = !uses24HourClock(locale);
  hourTitles_.clear();
  for (int row = 0; row < (twelveHour_ ? 12 : 24); ++row) {
    // On a 12-hour clock row 0 is titled 12, so each row is the hour modulo 12 and 12 comes round
    // after 11.
    hourTitles_.push_back(twelveHour_ ? std::to_string(row == 0 ? 12 : row) : twoDigits(row));
  }
  meridiemTitles_.clear();
  if (!twelveHour_) {
    wheels_.insert(wheels_.end(), {WheelKind::Hour, WheelKind::Minute});
    return;
  }
  DateFormatter meridiem("a");
  meridiem.setLocale(locale);
  meridiem.setTimeZone(gmt);
  // Nine in the morning and nine in the evening of the first day of 1970, formatted in GMT so that
  // no zone offset moves either into the other half. Row 0 is the morning.
  meridiemTitles_ = {meridiem.stringFromDate(Date::fromSince1970(9 * 3600)),
                     meridiem.stringFromDate(Date::fromSince1970(21 * 3600))};
  std::string pattern = dateFormatFromTemplate("jm", locale).value_or("h:mm a");
  bool meridiemFirst = positionIn(pattern, "a") < positionIn(pattern, "hHkK");
  if (meridiemFirst) wheels_.push_back(WheelKind::Meridiem);
  wheels_.insert(wheels_.end(), {WheelKind::Hour, WheelKind::Minute});
  if (!meridiemFirst) wheels_.push_back(WheelKind::Meridiem);
}

void DatePicker::Wheels::addDateWheels(const Locale& locale, const TimeZone& gmt, const DateComponents& now) {
  Calendar gmtCalendar(gmt, locale);
  monthTitles_.clear();
  dayTitles_.clear();
  for (int month = 1; month <= 12; ++month) {
    DateComponents middle;
    middle.year = 2001;
    middle.month = month;
    middle.day = 15;
    // The 15th is far from both ends of the month; the title holds the month's name only, so the
    // year does not show.
    monthTitles_.push_back(formatted("LLLL", "LLLL", locale, gmt, gmtCalendar.date(middle).value_or(Date{})));
  }
  for (int day = 1; day <= 31; ++day) {
    // Counts days from the reference date, the start of January 2001, a month with 31 days: day 31
    // is 30 * 86400 seconds in.
    dayTitles_.push_back(formatted("d", "d", locale, gmt, Date{(day - 1) * kSecondsPerDay}));
  }
  // For 2023 the first row is 1923 and the last, row 200, is 2123.
  firstYear_ = now.year - kYearSpan;
  yearFormatter_.emplace(dateFormatFromTemplate("y", locale).value_or("y"));
  yearFormatter_->setLocale(locale);
  yearFormatter_->setTimeZone(gmt);
  std::string pattern = dateFormatFromTemplate("yMMMMd", locale).value_or("MMMM d, y");
  std::vector<std::pair<std::size_t, WheelKind>> order{{positionIn(pattern, "y"), WheelKind::Year},
                                                       {positionIn(pattern, "ML"), WheelKind::Month},
                                                       {positionIn(pattern, "d"), WheelKind::Day}};
  // For "MMMM d, y" the positions are month 0, day 5 and year 8, which gives month, day, year. The
  // stable sort keeps the listed order should two positions be equal, as when letters are absent.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [position, kind] : order) wheels_.push_back(kind);
}

// Prepares the columns without touching the picker view; the caller reloads it and then shows the
// date.
void DatePicker::Wheels::build() {
  Locale locale = owner_.locale();
  TimeZone zone = owner_.timeZone();
  TimeZone gmt = TimeZone::gmt();
  calendar_.emplace(zone, locale);
  // The functions below append their wheels, so the list has to start empty.
  wheels_.clear();
  DateComponents now = calendar_->components(owner_.date_);
  switch (owner_.mode_) {
    case DatePickerMode::Time:
      addTimeWheels(locale, gmt);
      break;
    case DatePickerMode::Date:
      addDateWheels(locale, gmt, now);
      break;
    case DatePickerMode::DateAndTime:
      // The start of the day in the picker's zone, so that adding whole days lands on other days'
      // starts.
      anchorDay_ = calendar_->startOfDay(owner_.date_);
      dayOfDateFormatter_.emplace(dateFormatFromTemplate("MMMEd", locale).value_or("EEE MMM d"));
      dayOfDateFormatter_->setLocale(locale);
      dayOfDateFormatter_->setTimeZone(zone);
      wheels_.push_back(WheelKind::DayOfDate);
      addTimeWheels(locale, gmt);
      break;
    case DatePickerMode::CountDownTimer:
      wheels_ = {WheelKind::CountHours, WheelKind::CountMinutes};
      break;
  }
}

bool DatePicker::Wheels::withinColumns(Date date) const {
  if (!calendar_) return false;
  if (owner_.mode_ == DatePickerMode::DateAndTime) {
    double days = (calendar_->startOfDay(date).sinceReferenceDate - anchorDay_.sinceReferenceDate) / kSecondsPerDay;
    // Rounding takes up the hour that a clock change adds to or takes from the difference.
    return std::abs(std::round(days)) <= kDaySpan;
  }
  if (owner_.mode_ == DatePickerMode::Date) {
    int year = calendar_->components(date).year;
    return year >= firstYear_ && year <= firstYear_ + 2 * kYearSpan;
  }
  // Time wheels show the same rows whatever the day, so no date is out of their reach.
  return true;
}

int DatePicker::Wheels::loopLength(WheelKind kind) const {
  if (kind == WheelKind::Hour) return static_cast<int>(hourTitles_.size());
  // The interval divides 60, so the rows fill the hour exactly: 15 gives the four rows 00, 15, 30
  // and 45.
  if (kind == WheelKind::Minute) return 60 / owner_.minuteInterval_;
  return 0;
}

int DatePicker::Wheels::rowFor(WheelKind kind, const DateComponents& components) const {
  switch (kind) {
    case WheelKind::Hour:
      // Hour 22 on a 12-hour clock is value 10, at row 12 * 50 + 10 = 610; the half of the day has
      // its own wheel.
      return loopRow(kind, twelveHour_ ? components.hour % 12 : components.hour);
    case WheelKind::Minute:
      // Rounds down to a row: minute 14 at an interval of 15 shows 00, while the date keeps its 14
      // until the user picks.
      return loopRow(kind, components.minute / owner_.minuteInterval_);
    case WheelKind::Meridiem:
      return components.hour >= 12 ? 1 : 0;
    case WheelKind::Month:
      return components.month - 1;
    case WheelKind::Day:
      return components.day - 1;
    case WheelKind::Year:
      return components.year - firstYear_;
    case WheelKind::DayOfDate: {
      // Drops the time of day first. With it, 22:13 would add 0.93 of a day and the rounding would
      // choose tomorrow's row.
      Date day =
          calendar_->date(DateComponents{.year = components.year, .month = components.month, .day = components.day})
              .value_or(anchorDay_);
      return kDaySpan +
             static_cast<int>(std::round((day.sinceReferenceDate - anchorDay_.sinceReferenceDate) / kSecondsPerDay));
    }
    case WheelKind::CountHours:
    case WheelKind::CountMinutes:
      break;
  }
  return 0;
}

void DatePicker::Wheels::show() {
  PickerView& picker = *owner_.picker_;
  if (owner_.mode_ == DatePickerMode::CountDownTimer) {
    int minutes = static_cast<int>(owner_.countDownDuration_ / 60);
    picker.selectRow(minutes / 60, 0);
    // The remainder is taken first: 75 minutes at an interval of 15 is hour row 1 and minute row
    // 15 / 15 = 1.
    picker.selectRow(minutes % 60 / owner_.minuteInterval_, 1);
    return;
  }
  if (!withinColumns(owner_.date_)) {
    build();
    // The new columns must be loaded before rows are selected, since the rows below are counted
    // from the new anchor day or first year.
    picker.reloadAllComponents();
  }
  DateComponents components = calendar_->components(owner_.date_);
  for (std::size_t wheel = 0; wheel < wheels_.size(); ++wheel) {
    picker.selectRow(rowFor(wheels_[wheel], components), static_cast<int>(wheel));
  }
}

void DatePicker::Wheels::read() {
  int interval = owner_.minuteInterval_;
  if (owner_.mode_ == DatePickerMode::CountDownTimer) {
    double seconds = selected(0) * 3600.0 + selected(1) * interval * 60.0;
    // Zero hours and zero minutes become 60 seconds, and show() then moves the wheels to match.
    owner_.countDownDuration_ = std::max(60.0, seconds);
    show();
    return;
  }
  // Fields without a wheel keep these values: time mode leaves the day alone, date mode the hour
  // and minute.
  DateComponents now = calendar_->components(owner_.date_);
  DateComponents picked{.era = now.era,
                        .year = now.year,
                        .month = now.month,
                        .day = now.day,
                        .hour = now.hour,
                        .minute = now.minute,
                        .second = 0};
  int hour = now.hour;
  // Hour and half of the day are gathered apart and joined after the loop, because a locale may
  // put either wheel first.
  bool afternoon = now.hour >= 12;
  for (std::size_t wheel = 0; wheel < wheels_.size(); ++wheel) {
    const int row = valueOfRow(wheels_[wheel], selected(wheel));
    switch (wheels_[wheel]) {
      case WheelKind::Hour:
        hour = row;
        break;
      case WheelKind::Minute:
        picked.minute = row * interval;
        break;
      case WheelKind::Meridiem:
        afternoon = row == 1;
        break;
      case WheelKind::Month:
        picked.month = row + 1;
        break;
      case WheelKind::Day:
        picked.day = row + 1;
        break;
      case WheelKind::Year:
        picked.year = firstYear_ + row;
        break;
      case WheelKind::DayOfDate: {
        // The calendar steps by days rather than seconds, so month ends and clock changes come out
        // right. Row 366 is one day after the anchor.
        DateComponents day =
            calendar_->components(calendar_->dateByAdding(CalendarUnit::Day, row - kDaySpan, anchorDay_));
        picked.era = day.era;
        picked.year = day.year;
        picked.month = day.month;
        picked.day = day.day;
        break;
      }
      case WheelKind::CountHours:
      case WheelKind::CountMinutes:
        break;
    }
  }
  // Value 10 in the afternoon gives 22, and value 0, titled 12, gives 12 in the afternoon and 0 in
  // the morning.
  picked.hour = twelveHour_ ? hour % 12 + (afternoon ? 12 : 0) : hour;
  // Asks for the month's length from its first day, which exists in every month. January 31 turned
  // to February 2023 becomes the 28th; asking with day 31 could fall in March.
  DateComponents firstOfMonth{.era = picked.era, .year = picked.year, .month = picked.month, .day = 1};
  if (std::optional<Date> first = calendar_->date(firstOfMonth)) {
    picked.day = std::min(picked.day, calendar_->daysInMonth(*first));
  }
  // When the calendar gives no date for the fields, the old date stays and show() puts the wheels
  // back on it.
  if (std::optional<Date> date = calendar_->date(picked)) owner_.date_ = owner_.clamped(*date);
  // Also returns the looping wheels to their middle copy and moves them off a value that was
  // clamped.
  show();
}

int DatePicker::Wheels::pickerViewNumberOfRowsInComponent(const PickerView&, int component) {
  if (component < 0 || component >= static_cast<int>(wheels_.size())) return 0;
  switch (wheels_[static_cast<std::size_t>(component)]) {
    case WheelKind::Hour:
    case WheelKind::Minute:
      return loopLength(wheels_[static_cast<std::size_t>(component)]) * kLoopCopies;
    case WheelKind::CountMinutes:
      return 60 / owner_.minuteInterval_;
    case WheelKind::Meridiem:
      return 2;
    case WheelKind::Month:
      return 12;
    case WheelKind::Day:
      // The same for each month; a day the month lacks can be picked and is then corrected by
      // read().
      return 31;
    case WheelKind::Year:
      return 2 * kYearSpan + 1;
    case WheelKind::DayOfDate:
      return 2 * kDaySpan + 1;
    case WheelKind::CountHours:
      return 24;
  }
  return 0;
}

double DatePicker::Wheels::pickerViewWidthForComponent(const PickerView&, int component) {
  if (component < 0 || component >= static_cast<int>(wheels_.size())) return 0;
  return wheels_[static_cast<std::size_t>(component)] == WheelKind::DayOfDate ? kDayColumnWidth : 0;
}

std::string DatePicker::Wheels::pickerViewTitleForRow(const PickerView&, int row, int component) {
  // A negative row is turned away here because its remainder would be negative too, and no title
  // has such an index.
  if (component < 0 || component >= static_cast<int>(wheels_.size()) || row < 0) return {};
  const WheelKind kind = wheels_[static_cast<std::size_t>(component)];
  const int value = valueOfRow(kind, row);
  auto pick = [value](const std::vector<std::string>& titles) {
    return static_cast<std::size_t>(value) < titles.size() ? titles[static_cast<std::size_t>(value)] : std::string();
  };
  switch (kind) {
    case WheelKind::Hour:
      return pick(hourTitles_);
    case WheelKind::Minute:
      return twoDigits(value * owner_.minuteInterval_);
    case WheelKind::Meridiem:
      return pick(meridiemTitles_);
    case WheelKind::Month:
      return pick(monthTitles_);
    case WheelKind::Day:
      return pick(dayTitles_);
    case WheelKind::Year: {
      // Built and formatted in the same zone; a zone west of GMT would show the last evening of
      // the year before.
      Date newYear = Calendar(TimeZone::gmt())
                         .date(DateComponents{.year = firstYear_ + row, .month = 1, .day = 1})
                         .value_or(Date{});
      return yearFormatter_ ? yearFormatter_->stringFromDate(newYear) : std::to_string(firstYear_ + row);
    }
    case WheelKind::DayOfDate:
      return dayOfDateFormatter_ ? dayOfDateFormatter_->stringFromDate(
                                       calendar_->dateByAdding(CalendarUnit::Day, row - kDaySpan, anchorDay_))
                                 : std::string();
    case WheelKind::CountHours:
      return std::to_string(row);
    case WheelKind::CountMinutes:
      return twoDigits(row * owner_.minuteInterval_);
  }
  return {};
}

// --- DatePicker ---------------------------------------------------------------------------------------

DatePicker::DatePicker(const Rect& frame)
    : Control(frame.size.width > 0 || frame.size.height > 0
                  ? frame
                  : Rect(frame.origin, Size{PickerView::kWidth, PickerView::kHeight})),
      date_{nowSince2001()},
      picker_(std::make_shared<PickerView>(bounds())),
      wheels_(std::make_shared<Wheels>(*this)) {
  picker_->setShowsSelectionIndicator(true);
  picker_->setAutoresizingMask(Autoresizing::kFlexibleWidth | Autoresizing::kFlexibleHeight);
  picker_->setDataSource(wheels_);
  picker_->setDelegate(wheels_);
  addSubview(picker_);
  // Needs both the picker view and the wheels in place, so it comes last.
  rebuild();
}

DatePicker::~DatePicker() = default;

// The order matters: the reload asks the wheels for the new columns, and rows can be selected only
// once those are loaded.
void DatePicker::rebuild() {
  wheels_->build();
  picker_->reloadAllComponents();
  wheels_->show();
}

void DatePicker::wheelPicked() {
  // Runs before the event so that its receivers find the new date. The event goes out even if
  // clamping left the date as it was.
  wheels_->read();
  sendActionsForControlEvents(ControlEvent::kValueChanged);
}

Date DatePicker::clamped(Date date) const {
  // Tested first, so the minimum wins if the two limits cross.
  if (minimumDate_ && date < *minimumDate_) return *minimumDate_;
  if (maximumDate_ && date > *maximumDate_) return *maximumDate_;
  return date;
}

void DatePicker::setDatePickerMode(DatePickerMode mode) {
  mode_ = mode;
  rebuild();
}

void DatePicker::setDate(Date date, bool) {
  date_ = clamped(date);
  wheels_->show();
}

void DatePicker::setMinimumDate(std::optional<Date> date) {
  minimumDate_ = date;
  // Brings the present date within the new limit without sending an event. Lifting a limit later
  // does not bring the earlier date back.
  setDate(date_);
}

void DatePicker::setMaximumDate(std::optional<Date> date) {
  maximumDate_ = date;
  setDate(date_);
}

void DatePicker::setMinuteInterval(int minutes) {
  // 7 is refused because 60 % 7 is 4; the minute rows rely on an exact division.
  if (minutes < 1 || minutes > 30 || 60 % minutes != 0) return;
  minuteInterval_ = minutes;
  // Takes the duration down to the new interval before the wheels are rebuilt: 3720 seconds at 15
  // minutes becomes 3600.
  setCountDownDuration(countDownDuration_);
  rebuild();
}

Locale DatePicker::locale() const { return locale_.value_or(Locale::current()); }

void DatePicker::setLocale(std::optional<Locale> locale) {
  locale_ = std::move(locale);
  rebuild();
}

TimeZone DatePicker::timeZone() const { return timeZone_.value_or(TimeZone::local()); }

void DatePicker::setTimeZone(std::optional<TimeZone> zone) {
  timeZone_ = std::move(zone);
  // The date stays the same instant; its day and hour may read differently in the new zone.
  rebuild();
}

void DatePicker::setCountDownDuration(double seconds) {
  double step = minuteInterval_ * 60.0;
  // 3725 seconds at one minute is 62 whole steps, so 3720. Zero is allowed from code, unlike a
  // pick, which gives at least 60.
  countDownDuration_ = std::floor(std::clamp(seconds, 0.0, kSecondsPerDay - 60) / step) * step;
  if (mode_ == DatePickerMode::CountDownTimer) wheels_->show();
}

Size DatePicker::sizeThatFits(Size) const { return {PickerView::kWidth, PickerView::kHeight}; }

void DatePicker::layoutSubviews() { picker_->setFrame(bounds()); }

}  // namespace platform
