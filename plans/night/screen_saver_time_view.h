#pragma once
// The night screen's clock: the date and week day on a line above the time in large figures, and,
// with a 12-hour clock, the half of the day after the week day. It keeps itself current, refreshing
// at the start of every minute (one timer, nothing else moves) whether the night screen shows or
// not, on "n.sss" and when the application becomes active. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/member_timer.h"
#include "platform/foundation/observer_list.h"
#include "platform/ui/view.h"

namespace platform {
class Label;
}

class ScreenSaverTimeView : public platform::View {
 public:
  explicit ScreenSaverTimeView(const platform::Rect& frame);
  ~ScreenSaverTimeView() override;

  void refreshTime();
  void checkColor();
  void refreshImageAndColor() {}
  // Moves the time 20 points left for a one-digit hour, and narrows it to 148 points.
  void configCoordinateForTimeLabelWithHour(int hour);
  float xCoorTimeLabel() const { return fXCoorTimeLabel_; }

  // The texts for a moment, in the interface language and clock of now.
  static std::string dateText(platform::Date date, bool is24Hour);
  static std::string timeText(platform::Date date, bool is24Hour);

  const platform::Label& dateLabel() const { return *dateLabel_; }
  const platform::Label& hourLabel() const { return *hourLabel_; }
  // When the next refresh falls, seconds from now; -1 when none is due.
  double secondsToNextRefresh() const;

 private:
  std::shared_ptr<platform::Label> dateLabel_;
  std::shared_ptr<platform::Label> hourLabel_;
  std::shared_ptr<platform::Label> weekLabel_;
  bool bIs24Hour_ = true;
  float fXCoorTimeLabel_ = 0;
  platform::MemberTimer refreshTimer_;
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};
