#include "plans/night/screen_safe_alarm_clock_view.h"

#include "common/foundation/view_extensions.h"
#include "plans/night/screen_saver_mode.h"
#include "plans/scheduler/cvn_charge_plan.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/format.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/graphics/text.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

ScreenSafeAlarmClockView::ScreenSafeAlarmClockView(const platform::Rect& frame) : platform::View(frame) {
  setBackgroundColor(platform::Color::clearColor());
  alarmClockImageView_ = std::make_shared<platform::ImageView>(platform::Rect(1, 6, 28, 28));
  labelTime_ = std::make_shared<platform::Label>(platform::Rect(41, 3, 100, 32));
  labelTime_->setFont(platform::Font::systemFont(16));
  labelTime_->setBackgroundColor(platform::Color::clearColor());
  labelTime_->setShadowColor(platform::Color::fromWhite(0, 0.09));
  labelTime_->setShadowOffset({1, 1});
  labelTime_->setText("20:00");
  addSubview(alarmClockImageView_);
  addSubview(labelTime_);
  checkColor();
}

std::string ScreenSafeAlarmClockView::planTimeText(platform::Date date, bool is24Hour) {
  const platform::DateComponents parts = platform::Calendar().components(date);
  if (is24Hour) return platform::format("%2d:%02d", {platform::Value(parts.hour), platform::Value(parts.minute)});
  const int hour = parts.hour > 12 ? parts.hour - 12 : parts.hour;
  const std::string half = platform::localizedString(parts.hour < 12 ? "a.m_time" : "p.m_time");
  return platform::format("%2d:%02d", {platform::Value(hour), platform::Value(parts.minute)}) +
         platform::format(" %@", {platform::Value(half)});
}

void ScreenSafeAlarmClockView::refreshImageAndColor() {
  CvnChargePlan& plans = CvnChargePlan::sharedInstance();
  bIsAlarmEnable_ = plans.getChargePlanEnable();
  std::optional<platform::Date> next = bIsAlarmEnable_ ? plans.getLatestFireTimeDateFromNow() : std::nullopt;
  labelTime_->setText(next ? planTimeText(*next, UIView_CvnExtension::fetchIs24HDisplayFromStatusBar()) : "");
  resetFrame();
  // With plans enabled but none within 7 days the symbol keeps its look.
  if (!bIsAlarmEnable_ || next) checkColor();
}

void ScreenSafeAlarmClockView::resetFrame() {
  platform::Rect frame = this->frame();
  const std::string& text = labelTime_->text();
  frame.size.width = text.empty() ? 40 : platform::measureText(text, labelTime_->font()).width + 50;
  setFrame(frame);
}

void ScreenSafeAlarmClockView::checkColor() {
  const char* symbol = bIsAlarmEnable_ ? "screensafe_clock_on" : "screensafe_clock_off";
  alarmClockImageView_->setImage(platform::Image::named(ScreenSaverMode::lookImageName(symbol)));
  alarmClockImageView_->setHidden(!bIsAlarmEnable_);
  labelTime_->setTextColor(ScreenSaverMode::lookColor());
}
