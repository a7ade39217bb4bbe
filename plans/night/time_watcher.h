#pragma once
// A picture clock for the night screen: the date in small digits, the week day as a row of seven
// marks with today's lit, the time in big digits with the seconds in middle ones, and with a 12-hour
// clock the half of the day. Every picture comes from the colour theme (ScreenSafeColor), so the
// clock follows it. While started it redraws once a second; the date part only when the day changes.
//
// Nothing places it on the night screen by default; it is an optional part. Main thread only.

#include <array>
#include <memory>
#include <string>

#include "platform/foundation/member_timer.h"
#include "platform/ui/view.h"

namespace platform {
class ImageView;
}

class TimeWatcher : public platform::View {
 public:
  static constexpr std::size_t kDateDigits = 8;   // yyyyMMdd
  static constexpr std::size_t kTimeDigits = 6;   // HHmmss
  static constexpr std::size_t kWeekDays = 7;

  explicit TimeWatcher(const platform::Rect& frame);
  ~TimeWatcher() override;

  // YES: draws now and then every 1 s; NO: stops.
  void startAnimation(bool start);
  void updateTime();
  // Reads the 24-hour setting again, forces the date to be drawn again and puts every week-day
  // mark off.
  void refershTheView();
  void refreshImageAndColor();
  // The image with the colour painted through its shape.
  static std::shared_ptr<platform::Image> changeColor3(const platform::Image& image, const platform::Color& color);

  bool isRunning() const { return refreshTimer_.isRunning(); }
  // The picture names each part shows now, for the eye of a test.
  const std::string& dateDigitName(std::size_t index) const { return dateNames_.at(index); }
  const std::string& timeDigitName(std::size_t index) const { return timeNames_.at(index); }
  const std::string& weekDayName(std::size_t index) const { return weekNames_.at(index); }
  const std::string& amName() const { return amName_; }
  const std::string& pmName() const { return pmName_; }

 private:
  void buildDate();
  void buildTime();
  void drawDate(const std::string& stamp, int weekday);
  void drawTime(const std::string& stamp, int hour);
  void show(platform::ImageView& view, std::string& shown, const std::string& name);
  std::string weekDayImageName(int index, bool on) const;

  std::array<std::shared_ptr<platform::ImageView>, kDateDigits> dateViews_;
  std::array<std::shared_ptr<platform::ImageView>, kTimeDigits> timeViews_;
  std::array<std::shared_ptr<platform::ImageView>, kWeekDays> weekViews_;
  std::array<std::string, kDateDigits> dateNames_;
  std::array<std::string, kTimeDigits> timeNames_;
  std::array<std::string, kWeekDays> weekNames_;
  std::shared_ptr<platform::ImageView> timeSplit_, timeSplit2_, dateSplit1_, dateSplit2_, amView_, pmView_;
  std::string amName_, pmName_;
  bool isEn_ = true;
  bool is24h_ = true;
  int oldDayInt_ = -1;
  int oldWeekIndex_ = -1;
  platform::MemberTimer refreshTimer_;
};
