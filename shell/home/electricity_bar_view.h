#pragma once
// The battery block of the home tab, laid over the left of the day scene: the level in per cent as
// a counting number with its caption, and below it the usable time in hours and minutes. The tab
// feeds it the level and the time already split; the view computes only the rounding of the level.
// Main thread only.

#include <memory>

#include "platform/graphics/color.h"
#include "platform/ui/view.h"

class NumberLabel;
namespace platform {
class Label;
}

class ElectricityBarView : public platform::View {
 public:
  explicit ElectricityBarView(const platform::Rect& frame);

  // The only update; the first argument and the intervals are not used.
  void showAnimated(bool animated, float percentage, int hour, int minute, float growingInterval,
                    float bouncingInterval, float bouncingBackInterval);

  // The fill strip's sizing and colour, which nothing calls.
  void configStaticBarView(float fraction);
  static platform::Color getBarViewColor(float fraction);

  NumberLabel& descriptionLabel() const { return *descriptionLabel_; }
  platform::Label& percentLabel() const { return *percentLabel_; }
  platform::Label& statusLabel() const { return *statusLabel_; }
  platform::Label& hourValueLabel() const { return *hourValueLabel_; }
  platform::Label& hourUnitLabel() const { return *hourUnitLabel_; }
  platform::Label& minuteValueLabel() const { return *minuteValueLabel_; }
  platform::Label& minuteUnitLabel() const { return *minuteUnitLabel_; }
  platform::View& barView() const { return *barView_; }

 private:
  static std::shared_ptr<platform::Label> getFontLabel(const platform::Rect& frame, double fontSize);
  void layoutFirstLine(int shownPercent);
  void layoutSecondLine();

  std::shared_ptr<platform::View> barView_;
  std::shared_ptr<NumberLabel> descriptionLabel_;
  std::shared_ptr<platform::Label> percentLabel_;
  std::shared_ptr<platform::Label> statusLabel_;
  std::shared_ptr<platform::Label> canUseLabel_;
  std::shared_ptr<platform::Label> hourValueLabel_;
  std::shared_ptr<platform::Label> hourUnitLabel_;
  std::shared_ptr<platform::Label> minuteValueLabel_;
  std::shared_ptr<platform::Label> minuteUnitLabel_;
};
