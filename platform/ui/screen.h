#pragma once
// The device's screen: 320 × 480 points (or 320 × 568 on the taller devices, set by the device
// profile through setMainBounds), two pixels a point, and a brightness from 0 to 1. The
// application frame is the screen less the 20-point status bar while that is shown.

#include "platform/graphics/geometry.h"

namespace platform {

class Screen {
 public:
  static Screen& main();
  // The main screen's size in points; the default 320 × 480 comes back after each reset.
  static void setMainBounds(Size size);

  Rect bounds() const { return Rect(0, 0, size_.width, size_.height); }
  double scale() const;
  Rect applicationFrame() const;
  double brightness() const { return brightness_; }
  // Clamped to 0..1.
  void setBrightness(double brightness);

  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

 private:
  Screen() = default;

  Size size_{320, 480};
  double brightness_ = 0.5;
};

}  // namespace platform
