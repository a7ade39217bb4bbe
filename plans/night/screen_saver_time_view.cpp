/*
 * Builds the labels of the night clock and keeps their texts current. Each refresh reads the clock
 * once, formats the date line and the time from that same moment, and then arms a one-shot timer
 * for the next minute, so the clock goes on only because each refresh sets up its successor.
 * Notifications run the same refresh in between, which also picks up a changed 12/24-hour setting
 * or language. Colours travel apart from the texts: checkColor() takes them from the picture mode.
 */
#include "plans/night/screen_saver_time_view.h"

#include <cmath>

#include "common/foundation/date_extensions.h"
#include "common/foundation/view_extensions.h"
#include "common/helpers/language_check.h"
#include "plans/night/screen_saver_data_source.h"
#include "plans/night/screen_saver_mode.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"

namespace {

std::shared_ptr<platform::Label> nightClockLabel(const platform::Rect& frame, const platform::Font& font,
                                            platform::TextAlignment alignment) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setFont(font);
  label->setTextAlignment(alignment);
  label->setBackgroundColor(platform::Color::clearColor());
  label->setShadowColor(platform::Color::fromWhite(0, 0.09));
  label->setShadowOffset({1, 1});
  label->setTextColor(ScreenSaverMode::nightLookColor());
  return label;
}

}  // namespace

ScreenSaverTimeView::ScreenSaverTimeView(const platform::Rect& frame) : platform::View(frame) {
  setBackgroundColor(platform::Color::clearColor());
  dateLabel_ = nightClockLabel(platform::Rect(69, 10, 282, 30), platform::Font::systemFont(18), platform::TextAlignment::Left);
  weekLabel_ = nightClockLabel(platform::Rect(175, 10, 75, 30), platform::Font::systemFont(18), platform::TextAlignment::Right);
  hourLabel_ = nightClockLabel(platform::Rect(66, 35, 248, 100), platform::Font::named("451-CAI978", 103),
                          platform::TextAlignment::Left);
  // The stand-in face is wider than the original's digits: four of them shrink to fit the label.
  hourLabel_->setAdjustsFontSizeToFitWidth(true);
  // Shrinking stops at 0.6 of the 103-point size, about 62 points.
  hourLabel_->setMinimumScaleFactor(0.6);
  addSubview(dateLabel_);
  addSubview(weekLabel_);
  addSubview(hourLabel_);
  auto& center = platform::NotificationCenter::defaultCenter();
  for (const char* name : {platform::kApplicationDidBecomeActiveNotification, ScreenSaverDataSource::kShowNotification}) {
    // The handler holds a bare this, so observations_ must stay a member that ends with the view.
    observations_.push_back(center.observe(name, nullptr, [this](const platform::Notification&) { refreshTime(); }));
  }
  // Fills the labels and starts the chain of timers; without it the clock would stay blank until a
  // notification came.
  refreshTime();
}

ScreenSaverTimeView::~ScreenSaverTimeView() = default;

std::string ScreenSaverTimeView::dateText(platform::Date date, bool is24Hour) {
  // Chinese puts the year first, with dots; other languages put the month first, with slashes. A
  // date the helper cannot format leaves this part empty, and the line then begins with the
  // separator.
  std::string text = LanguageCheck::isChinese() ? NSDate_Additions::getYearMonthDayWithSplite(date, ".").value_or("")
                                                : NSDate_Additions::getMonthDayYearWithSplite(date, "/").value_or("");
  const int week = NSDate_Additions::getWeekIndex(date);
  // An index outside 0 to 6 has no text to look up: the week day stays empty, though its separator
  // is still added.
  const std::string weekText =
      week >= 0 && week <= 6 ? platform::localizedString("screenSaverWeek" + std::to_string(week)) : "";
  text += platform::format(" / %@", {platform::Value(weekText)});
  if (!is24Hour) {
    const int hour = platform::Calendar().components(date).hour;
    // 11:59 still counts as morning; from 12:00 on the other text is used.
    const char* half = hour < 12 ? "screenSaverTimeMorning" : "screenSaverTimeNight";
    text += platform::format(" / %@", {platform::Value(platform::localizedString(half))});
  }
  return text;
}

std::string ScreenSaverTimeView::timeText(platform::Date date, bool is24Hour) {
  const platform::DateComponents parts = platform::Calendar().components(date);
  int hour = parts.hour;
  // Hour 0 reads 12 and the hours from 13 lose twelve: 0:05 becomes 12:05, 15:07 becomes 3:07, and
  // 12:30 stays.
  if (!is24Hour) hour = hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour);
  return platform::format("%d:%02d", {platform::Value(hour), platform::Value(parts.minute)});
}

void ScreenSaverTimeView::configCoordinateForTimeLabelWithHour(int hour) {
  fXCoorTimeLabel_ = hour < 10 ? -20 : 0;
  hourLabel_->setFrame(platform::Rect(fXCoorTimeLabel_, 35, 148, 100));
}

double ScreenSaverTimeView::secondsToNextRefresh() const {
  const platform::Timer* timer = refreshTimer_.get();
  return timer ? timer->fireDate() - platform::nowSince1970() : -1;
}

void ScreenSaverTimeView::refreshTime() {
  const platform::Date now = platform::Date::fromSince1970(platform::nowSince1970());
  bIs24Hour_ = UIView_CvnExtension::fetchIs24HDisplay();
  dateLabel_->setText(dateText(now, bIs24Hour_));
  hourLabel_->setText(timeText(now, bIs24Hour_));
  const int second = platform::Calendar().components(now).second;
  // The delay is worked out anew each time, so a late refresh does not push back the ones after
  // it: at 10:15:42 it is 18 s, at second 0 a full 60, and never less than 1. The fraction of the
  // second is dropped, which puts the refresh just after the turn of the minute rather than before
  // it.
  refreshTimer_.start(60 - second, false, [this](platform::Timer&) { refreshTime(); });
}

// A change of picture mode has to be followed by this call, since refreshTime() touches only the
// texts.
void ScreenSaverTimeView::checkColor() {
  const platform::Color color = ScreenSaverMode::lookColor();
  for (const auto& label : {dateLabel_, weekLabel_, hourLabel_}) label->setTextColor(color);
}
