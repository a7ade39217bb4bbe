#pragma once
// The next-plan line of the night screen: an alarm-clock symbol and the time of the next charge
// plan within 7 days, sized to its text. It has no timer: the night-screen view refreshes it when
// the plans change, when the night screen shows and when the look changes. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/view.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

class ScreenSafeAlarmClockView : public platform::View {
 public:
  explicit ScreenSafeAlarmClockView(const platform::Rect& frame);

  void refreshImageAndColor();
  void checkColor();
  void resetFrame();
  bool bIsAlarmEnable() const { return bIsAlarmEnable_; }
  void setBIsAlarmEnable(bool enable) { bIsAlarmEnable_ = enable; }
  // The same flag under its other name; the next refresh reads the plans again.
  void setAlarmClockEnable(bool enable) { setBIsAlarmEnable(enable); }
  // The label shows the next plan's time, which the refresh works out itself.
  void setTimeString(const std::string& /*text*/) {}

  // The text for a plan at that moment: " 7:00" with a 24-hour clock, "0:05 AM" with a 12-hour one.
  static std::string planTimeText(platform::Date date, bool is24Hour);
  const platform::Label& timeLabel() const { return *labelTime_; }
  const platform::ImageView& symbol() const { return *alarmClockImageView_; }

 private:
  std::shared_ptr<platform::ImageView> alarmClockImageView_;
  std::shared_ptr<platform::Label> labelTime_;
  bool bIsAlarmEnable_ = false;
};
