#pragma once
// The weather line of the night screen (the weather subsystem's small weather widget, made through
// NightWeatherPort::makeWeatherLine). This default shows the temperature range the port reports,
// in the colour of the night screen's look. Main thread only.

#include <memory>

#include "platform/ui/view.h"

class NightScreenWeatherLine : public platform::View {
 public:
  explicit NightScreenWeatherLine(const platform::Rect& frame);
  // Redraws from the weather.
  virtual void refreshImageAndColor();
  // Applies the day or the night look.
  virtual void checkColor();
  // Swaps the weather and the alert line in a short slide when there is an alert; NO without one.
  virtual bool showWeatherAnimation() { return false; }

 private:
  std::shared_ptr<platform::View> icon_;
  std::shared_ptr<platform::View> text_;
};
