#pragma once
// The air-quality dial: a round background, a small point travelling a 270° arc from the lower
// left over the top to the lower right, and a number counting from 0 to the figure while it
// travels, one step every 0.01 s (a full sweep is 250 steps). Angles run from straight below the
// centre: π/4 is the lower left, π the top, 7π/4 the lower right.
//
// Without a figure (no forecast day, or the missing-value marker) the dial rests at its start
// with neither number nor level text.
//
// Main thread only. The step timer is a member: it stops at the last step or with the dial.

#include <memory>
#include <optional>

#include "platform/foundation/member_timer.h"
#include "platform/ui/view.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

class PMAnimationView final : public platform::View {
 public:
  static constexpr double kStepInterval = 0.01;
  static constexpr double kFullSweepSeconds = 2.5;

  PMAnimationView(const platform::Rect& frame, std::optional<int> figure);

  // The point's angle for a figure.
  static float configEndAngle(int figure);
  // The level text is hidden in an English interface.
  static bool configDescriptionLabelHidden();

  void startAnimation();
  void updateSlideImage();
  void stopAnimation();

  int totalTimes() const { return totalTimes_; }
  int times() const { return times_; }
  float currentAngle() const { return currentAngle_; }
  float endAngle() const { return endAngle_; }
  bool isAnimating() const { return timer_.isRunning(); }
  platform::Point center() const { return center_; }
  platform::ImageView& slideImage() const { return *slideImage_; }
  platform::Label& numberLabel() const { return *numberLabel_; }
  platform::Label& desLabel() const { return *desLabel_; }

 private:
  void buildNumberLabels(bool tall);
  void placePoint(float angle);

  int num_ = 0;
  bool hasFigure_ = false;
  int times_ = 0;
  int totalTimes_ = 0;
  double numInterval_ = 0;
  double piece_ = 0;
  float currentAngle_ = 0;
  float endAngle_ = 0;
  double radius_ = 0;
  platform::Point center_;
  std::shared_ptr<platform::ImageView> bgImage_;
  std::shared_ptr<platform::ImageView> slideImage_;
  std::shared_ptr<platform::Label> numberLabel_;
  std::shared_ptr<platform::Label> desLabel_;
  platform::MemberTimer timer_;
};
