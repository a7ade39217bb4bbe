#pragma once
// The two recolourings of the night screen's artwork: the per-pixel hue shift behind the colour
// themes, and a colour fill through an image's own shape for the breathing light.
//
// The hue shift works on the premultiplied pixels as they stand, in the artwork's convention: the
// blue byte takes the place the usual formulas give red, so a shift of s degrees turns the visible
// hue back by s (cyan 180 with 99 comes out at 81, green). Transparent pixels and opaque black stay
// as they are; alpha never changes. Any thread.

#include <memory>

#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/graphics/pixel_buffer.h"

class ImageChangeColor {
 public:
  // A new image with every pixel's hue shifted; null for no image.
  static std::shared_ptr<platform::Image> changeColorImage(const platform::Image* image, int hueShift);
  // The same on a buffer, in place.
  static void changeHue(platform::PixelBuffer& pixels, int hueShift);
  // One pixel.
  static platform::Rgba8 shiftedPixel(platform::Rgba8 pixel, int hueShift);
  // The image's shape filled with the colour and shaded by the image's own tones (multiply).
  static std::shared_ptr<platform::Image> colorizeImage(const platform::Image* image, const platform::Color& color);
};
