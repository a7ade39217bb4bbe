#pragma once
// A colour: red, green, blue and alpha from 0 to 1 in the device's RGB space, or a pattern that
// tiles an image when it fills (the phone's pattern colours, used for patterned backgrounds).

#include <memory>

namespace platform {

class Image;

struct Color {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 0;
  // Set for a pattern colour; the image is tiled from the user-space origin at its own scale,
  // and alpha still applies to it.
  std::shared_ptr<const Image> patternImage;

  // Components from 0 to 1; values outside are clamped.
  static Color fromRGB(double red, double green, double blue, double alpha = 1);
  // Components from 0 to 255 (each divided by 255), alpha from 0 to 1.
  static Color fromRGB255(double red, double green, double blue, double alpha = 1);
  // A grey level from 0 (black) to 1 (white).
  static Color fromWhite(double white, double alpha = 1);
  static Color fromPatternImage(std::shared_ptr<const Image> image);

  // The phone's named colours, by the phone's names.
  static Color clearColor() { return fromWhite(0, 0); }
  static Color blackColor() { return fromWhite(0); }
  static Color darkGrayColor() { return fromWhite(1.0 / 3); }
  static Color grayColor() { return fromWhite(0.5); }
  static Color lightGrayColor() { return fromWhite(2.0 / 3); }
  static Color whiteColor() { return fromWhite(1); }
  static Color redColor() { return fromRGB(1, 0, 0); }
  static Color greenColor() { return fromRGB(0, 1, 0); }
  static Color blueColor() { return fromRGB(0, 0, 1); }
  static Color cyanColor() { return fromRGB(0, 1, 1); }
  static Color yellowColor() { return fromRGB(1, 1, 0); }
  static Color magentaColor() { return fromRGB(1, 0, 1); }
  static Color orangeColor() { return fromRGB(1, 0.5, 0); }
  static Color purpleColor() { return fromRGB(0.5, 0, 0.5); }
  static Color brownColor() { return fromRGB(0.6, 0.4, 0.2); }

  Color withAlpha(double newAlpha) const;
  bool isPattern() const { return patternImage != nullptr; }
  // Fully transparent: draws nothing.
  bool isClear() const { return alpha <= 0; }

  // Same components and, for patterns, the very same image.
  friend bool operator==(const Color& a, const Color& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha &&
           a.patternImage == b.patternImage;
  }
};

}  // namespace platform
