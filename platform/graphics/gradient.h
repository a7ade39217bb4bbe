#pragma once
// Colour gradients for GraphicsContext::drawLinearGradient and drawRadialGradient.

#include <vector>

#include "platform/graphics/color.h"

namespace platform {

struct GradientStop {
  double location = 0;  // 0 at the start, 1 at the end
  Color color;
};

struct Gradient {
  std::vector<GradientStop> stops;

  // The colours spread evenly from 0 to 1 (one colour fills the whole gradient).
  static Gradient evenlySpaced(const std::vector<Color>& colors) {
    Gradient gradient;
    for (std::size_t i = 0; i < colors.size(); ++i) {
      double location = colors.size() > 1 ? static_cast<double>(i) / static_cast<double>(colors.size() - 1) : 0;
      gradient.stops.push_back({location, colors[i]});
    }
    return gradient;
  }
};

// Whether a gradient paints beyond its ends with its end colours (the phone's before-start and
// after-end drawing options). Without them nothing is painted there.
struct GradientExtend {
  bool beforeStart = false;
  bool afterEnd = false;
};

}  // namespace platform
