/*
 * Draws a clock out of pictures, with an image view for each digit, separator and mark. The
 * constructor lays the views out once; from then on updateTime() formats the current moment as a
 * string of fourteen digits and hands it to drawDate() and drawTime(), which turn its characters
 * into picture names. oldDayInt_ and oldWeekIndex_ remember what the date part shows. A new theme,
 * language or clock setting reaches the digits by way of refershTheView(), which resets that
 * memory, and the updateTime() that follows it.
 */
#include "plans/night/time_watcher.h"

#include "common/helpers/language_check.h"
#include "plans/night/image_change_color.h"
#include "plans/night/screen_safe_color.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/format.h"
#include "platform/ui/image_view.h"
#include "shell/settings/c_app_setting.h"

namespace {

constexpr double kTimeWatchSmallWidth = 10, kTimeWatchSmallHeight = 16;
constexpr double kTimeWatchBigWidth = 40, kTimeWatchBigHeight = 64;
constexpr double kTimeWatchMiddleWidth = 20, kTimeWatchMiddleHeight = 32;
constexpr double kTimeWatchDateSplitWidth = 6;
constexpr double kTimeWatchMarkWidth = 28, kTimeWatchMarkHeight = 16;
constexpr double kTimeWatchTimeTop = 28;

std::shared_ptr<platform::ImageView> timeWatchImageView(platform::View& parent, const platform::Rect& frame) {
  auto view = std::make_shared<platform::ImageView>(frame);
  view->setBackgroundColor(platform::Color::clearColor());
  parent.addSubview(view);
  return view;
}

// Holds for the characters 0 to 9 only. A position past the end makes at() throw instead of
// reading beyond the string.
int timeWatchDigit(const std::string& stamp, std::size_t at) { return stamp.at(at) - '0'; }

}  // namespace

TimeWatcher::TimeWatcher(const platform::Rect& frame) : platform::View(frame) {
  setBackgroundColor(platform::Color::clearColor());
  isEn_ = !LanguageCheck::isChinese();
  buildDate();
  buildTime();
  // Has to follow both build methods, because it uses the separators and the week marks without a
  // null test.
  refreshImageAndColor();
}

TimeWatcher::~TimeWatcher() = default;

void TimeWatcher::buildDate() {
  double x = 20;
  for (std::size_t i = 0; i < kDateDigits; ++i) {
    // A separator goes before the fifth and the seventh digit, which splits yyyyMMdd into its
    // parts: the year spans x 20 to 60, the month 66 to 86 and the day 92 to 112.
    if (i == 4 || i == 6) {
      auto& split = i == 4 ? dateSplit1_ : dateSplit2_;
      split = timeWatchImageView(*this, platform::Rect(x, 0, kTimeWatchDateSplitWidth, kTimeWatchSmallHeight));
      x += kTimeWatchDateSplitWidth;
    }
    dateViews_[i] = timeWatchImageView(*this, platform::Rect(x, 0, kTimeWatchSmallWidth, kTimeWatchSmallHeight));
    x += kTimeWatchSmallWidth;
  }
  // The row hangs from the right edge: seven marks of 28 points take 196, so in a view 320 wide
  // they start at 118, just past the last date digit at 112. In a view narrower than 314 the two
  // would overlap.
  x = bounds().size.width - 6 - kWeekDays * kTimeWatchMarkWidth;
  for (std::size_t i = 0; i < kWeekDays; ++i) {
    weekViews_[i] = timeWatchImageView(*this, platform::Rect(x + i * kTimeWatchMarkWidth, 0, kTimeWatchMarkWidth, kTimeWatchMarkHeight));
  }
}

void TimeWatcher::buildTime() {
  double x = 20;
  for (std::size_t i = 0; i < 4; ++i) {
    if (i == 2) {
      timeSplit_ = timeWatchImageView(*this, platform::Rect(x, kTimeWatchTimeTop, 14, kTimeWatchBigHeight));
      x += 14;
    }
    timeViews_[i] = timeWatchImageView(*this, platform::Rect(x, kTimeWatchTimeTop, kTimeWatchBigWidth, kTimeWatchBigHeight));
    x += kTimeWatchBigWidth;
  }
  // Sets the smaller seconds on the bottom edge of the big digits: 28 + 64 - 32 gives a top of 60,
  // and both end at 92.
  const double secondsTop = kTimeWatchTimeTop + kTimeWatchBigHeight - kTimeWatchMiddleHeight;
  timeSplit2_ = timeWatchImageView(*this, platform::Rect(x, secondsTop, 8, kTimeWatchMiddleHeight));
  x += 8;
  for (std::size_t i = 4; i < kTimeDigits; ++i) {
    timeViews_[i] = timeWatchImageView(*this, platform::Rect(x, secondsTop, kTimeWatchMiddleWidth, kTimeWatchMiddleHeight));
    x += kTimeWatchMiddleWidth;
  }
  amView_ = timeWatchImageView(*this, platform::Rect(x + 8, kTimeWatchTimeTop, 30, kTimeWatchMarkHeight));
  pmView_ = timeWatchImageView(*this, platform::Rect(x + 8, kTimeWatchTimeTop + 18, 30, kTimeWatchMarkHeight));
}

void TimeWatcher::startAnimation(bool start) {
  refreshTimer_.stop();
  if (!start) return;
  // Draws at once, since the timer's first tick comes only after a full second.
  updateTime();
  refreshTimer_.start(1, true, [this](platform::Timer&) { updateTime(); });
}

// Digits and marks are changed through here alone, which keeps the recorded name in step with the
// picture. An empty name clears the view; the separators are set directly and have no record.
void TimeWatcher::show(platform::ImageView& view, std::string& shown, const std::string& name) {
  shown = name;
  view.setImage(name.empty() ? nullptr : ScreenSafeColor::sharedInstance().getImageWithName(name));
}

std::string TimeWatcher::weekDayImageName(int index, bool on) const {
  const char* pattern = isEn_ ? (on ? "screensafe_weekday_day0%d_on.png" : "screensafe_weekday_day0%d_off.png")
                              : (on ? "screensafe_weekday_cn_day0%d_on.png" : "screensafe_weekday_cn_day0%d_off.png");
  // The index counts from 0 and the picture names from 1: index 0, lit, in English gives
  // "screensafe_weekday_day01_on.png".
  return platform::format(pattern, {platform::Value(index + 1)});
}

void TimeWatcher::updateTime() {
  const platform::Date now = platform::Date::fromSince1970(platform::nowSince1970());
  const std::string stamp = platform::DateFormatter("yyyyMMddHHmmss").stringFromDate(now);
  const platform::DateComponents parts = platform::Calendar().components(now);
  // The reset value -1 matches no day of the month, so the first call and the first one after
  // refershTheView() draw the date.
  if (parts.day != oldDayInt_) {
    drawDate(stamp, parts.weekday);
    oldDayInt_ = parts.day;
  }
  drawTime(stamp, parts.hour);
}

// The weekday runs from 1 for Sunday to 7 for Saturday. Wednesday, 4, becomes mark 3 in English
// and (4 + 5) % 7 = 2 in Chinese; Sunday becomes 0 and 6.
void TimeWatcher::drawDate(const std::string& stamp, int weekday) {
  for (std::size_t i = 0; i < kDateDigits; ++i) {
    show(*dateViews_[i], dateNames_[i],
         platform::format("time_watch_small_number_%02d.png", {platform::Value(timeWatchDigit(stamp, i))}));
  }
  // English marks start on Sunday, Chinese ones on Monday.
  const int index = isEn_ ? weekday - 1 : (weekday + 5) % 7;
  // Puts out the mark lit before. At -1 there is none to put out, as refershTheView() has already
  // switched the whole row off.
  if (oldWeekIndex_ >= 0 && oldWeekIndex_ != index) {
    show(*weekViews_[oldWeekIndex_], weekNames_[oldWeekIndex_], weekDayImageName(oldWeekIndex_, false));
  }
  show(*weekViews_[index], weekNames_[index], weekDayImageName(index, true));
  oldWeekIndex_ = index;
}

void TimeWatcher::drawTime(const std::string& stamp, int hour) {
  std::string digits = stamp.substr(8, kTimeDigits);
  // The time starts at position 8 of the stamp: 20240305142530 gives 142530, and on a 12-hour
  // clock 022530. The hour is padded to two digits so that minutes and seconds keep their
  // positions.
  if (!is24h_ && hour >= 13) digits.replace(0, 2, platform::format("%02d", {platform::Value(hour - 12)}));
  for (std::size_t i = 0; i < kTimeDigits; ++i) {
    const int digit = timeWatchDigit(digits, i);
    show(*timeViews_[i], timeNames_[i],
         i < 4 ? platform::format("time_watch_big_number_%d.png", {platform::Value(digit)})
               : platform::format("time_watch_middle_number_%02d.png", {platform::Value(digit)}));
  }
  if (is24h_) {
    // Clears marks that may be left from a time when the 12-hour clock was set.
    show(*amView_, amName_, "");
    show(*pmView_, pmName_, "");
    return;
  }
  const bool morning = hour < 13;
  show(*amView_, amName_, platform::format(morning ? "screensafe_clock_am_%@_on.png" : "screensafe_clock_am_%@_off.png",
                                           {platform::Value(isEn_ ? "en" : "cn")}));
  show(*pmView_, pmName_, platform::format(morning ? "screensafe_clock_pm_%@_off.png" : "screensafe_clock_pm_%@_on.png",
                                           {platform::Value(isEn_ ? "en" : "cn")}));
}

void TimeWatcher::refershTheView() {
  is24h_ = CAppSetting::sharedInstance().bScreenAuto24HourDisplay();
  isEn_ = !LanguageCheck::isChinese();
  // Without this reset updateTime() would take the date as already drawn and keep the old theme's
  // digits until the day changes.
  oldDayInt_ = -1;
  oldWeekIndex_ = -1;
  for (std::size_t i = 0; i < kWeekDays; ++i) show(*weekViews_[i], weekNames_[i], weekDayImageName(static_cast<int>(i), false));
}

void TimeWatcher::refreshImageAndColor() {
  ScreenSafeColor& theme = ScreenSafeColor::sharedInstance();
  dateSplit1_->setImage(theme.getImageWithName("date_point.png"));
  dateSplit2_->setImage(theme.getImageWithName("date_point.png"));
  timeSplit2_->setImage(theme.getImageWithName("point.png"));
  timeSplit_->setImage(theme.getImageWithName("time_point.png"));
  // Also renews the week marks, all unlit. The digits follow at the next updateTime(), so on a
  // stopped clock they keep their former pictures until someone calls it.
  refershTheView();
}

std::shared_ptr<platform::Image> TimeWatcher::changeColor3(const platform::Image& image, const platform::Color& color) {
  return ImageChangeColor::colorizeImage(&image, color);
}
