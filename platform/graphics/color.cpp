/*
 * Builds colours by routing the numeric factories through fromRGB, so one clamp covers them all.
 */
#include "platform/graphics/color.h"

#include <algorithm>

namespace platform {

namespace {

// Not-a-number reads as 0 so that a damaged colour value still draws something defined.
double unit(double value) { return value >= 0 ? std::min(value, 1.0) : 0.0; }

}  // namespace

Color Color::fromRGB(double red, double green, double blue, double alpha) {
  return Color{unit(red), unit(green), unit(blue), unit(alpha), nullptr};
}

Color Color::fromRGB255(double red, double green, double blue, double alpha) {
  return fromRGB(red / 255, green / 255, blue / 255, alpha);
}

Color Color::fromWhite(double white, double alpha) { return fromRGB(white, white, white, alpha); }

Color Color::fromPatternImage(std::shared_ptr<const Image> image) {
  // Black at alpha 1 is the base, so the image starts at full strength and withAlpha can still
  // fade it. A null image leaves plain opaque black.
  Color color = fromWhite(0, 1);
  color.patternImage = std::move(image);
  return color;
}

Color Color::withAlpha(double newAlpha) const {
  Color color = *this;
  color.alpha = unit(newAlpha);
  return color;
}

}  // namespace platform
