/*
 * Recolours images in two independent ways. The hue shift takes each pixel to hue, saturation and
 * lightness, turns the hue and converts back; changeColorImage, changeHue and shiftedPixel are the
 * same operation on an image, a buffer and a pixel. The colour fill is drawn in a graphics context
 * instead.
 */
#include "plans/night/image_change_color.h"

#include <algorithm>

#include "platform/graphics/graphics_context.h"

namespace {

// Hue is in degrees, 0 to 360; the other two run from 0 to 1. Greys keep hue and saturation 0.
struct ArtworkHsl {
  float hue = 0;
  float saturation = 0;
  float lightness = 0;
};

// The artwork's HSL: c1 (blue) stands where the usual formulas put red.
ArtworkHsl artworkHsl(float c1, float c2, float c3) {
  const float maximum = std::max({c1, c2, c3});
  const float minimum = std::min({c1, c2, c3});
  ArtworkHsl result;
  result.lightness = (maximum + minimum) * 0.5f;
  // Greys leave here, before the divisions by the spread, which would be zero.
  if (maximum == minimum) return result;
  const float spread = maximum - minimum;
  if (maximum == c1) {
    // The 360 keeps the hue from going negative: components 1, 0 and 0.5 give -30, stored as 330.
    result.hue = 60 * (c2 - c3) / spread + (c2 < c3 ? 360 : 0);
  } else if (maximum == c2) {
    result.hue = 60 * (c3 - c1) / spread + 120;
  } else {
    result.hue = 60 * (c1 - c2) / spread + 240;
  }
  if (result.lightness == 0) {
    result.saturation = 0;
  } else if (result.lightness <= 0.5f) {
    result.saturation = spread / (maximum + minimum);
  } else {
    result.saturation = spread / (2 - (maximum + minimum));
  }
  result.hue = std::clamp(result.hue, 0.0f, 360.0f);
  return result;
}

// One colour component for hue position t, in turns. Each wrap is applied once, so t must lie
// between -1 and 2, which holds for hue shifts from -240 to 240.
float artworkHueComponent(float p, float q, float t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (6 * t < 1) return p + (q - p) * 6 * t;
  if (2 * t < 1) return q;
  if (3 * t < 2) return p + (q - p) * (2.0f / 3.0f - t) * 6;
  return p;
}

// Cuts the fraction off rather than rounding: 0.5 becomes 127.
std::uint8_t artworkByte(float component) {
  const float scaled = component * 255;
  if (scaled > 255) return 255;
  if (scaled < 0) return 0;
  return static_cast<std::uint8_t>(scaled);
}

}  // namespace

platform::Rgba8 ImageChangeColor::shiftedPixel(platform::Rgba8 pixel, int hueShift) {
  const bool black = pixel.blue == 0 && pixel.green == 0 && pixel.red == 0;
  if (black && (pixel.alpha == 0 || pixel.alpha == 255)) return pixel;
  ArtworkHsl hsl = artworkHsl(pixel.blue / 255.0f, pixel.green / 255.0f, pixel.red / 255.0f);
  // Saturation and lightness pass through percentages, whose rounding takes some grey levels one
  // lower (45 comes out as 44); the themes' artwork was tuned with it.
  const float s = std::clamp(hsl.saturation * 100, 0.0f, 100.0f) / 100;
  const float l = std::clamp(hsl.lightness * 100, 0.0f, 100.0f) / 100;
  float c1 = l, c2 = l, c3 = l;
  if (s != 0) {
    // Opaque cyan has hue 60 in this convention; a shift of 99 makes it 159, and it comes out as
    // red 165, green 255, blue 0.
    const float h = (hsl.hue + static_cast<float>(hueShift)) / 360;
    const float q = l < 0.5f ? l * (1 + s) : l + s - l * s;
    const float p = 2 * l - q;
    c1 = artworkHueComponent(p, q, h + 1.0f / 3.0f);
    c2 = artworkHueComponent(p, q, h);
    c3 = artworkHueComponent(p, q, h - 1.0f / 3.0f);
  }
  // Undoes the swap made on the way in: c3 is red and c1 is blue.
  return {artworkByte(c3), artworkByte(c2), artworkByte(c1), pixel.alpha};
}

void ImageChangeColor::changeHue(platform::PixelBuffer& pixels, int hueShift) {
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) pixels.set(x, y, shiftedPixel(pixels.at(x, y), hueShift));
  }
}

std::shared_ptr<platform::Image> ImageChangeColor::changeColorImage(const platform::Image* image, int hueShift) {
  if (!image) return nullptr;
  platform::PixelBuffer pixels = image->pixels();
  changeHue(pixels, hueShift);
  return platform::Image::fromPixels(pixels, image->scale());
}

std::shared_ptr<platform::Image> ImageChangeColor::colorizeImage(const platform::Image* image,
                                                                 const platform::Color& color) {
  if (!image) return nullptr;
  const platform::Size size = image->size();
  const platform::Rect area(0, 0, size.width, size.height);
  // One pixel a point, whatever the image's scale: the lights it tints are soft glows.
  platform::GraphicsContext context(size, 1);
  context.saveState();
  context.clipToMask(*image, area);
  context.setFillColor(color);
  context.fillRect(area);
  // Lifts the mask, so the multiply pass draws the image without also clipping it to its own
  // shape.
  context.restoreState();
  context.setBlendMode(platform::BlendMode::Multiply);
  context.drawImage(*image, area);
  return context.makeImage();
}
