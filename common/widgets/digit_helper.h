#pragma once
// Storage and memory amounts shown as large single digits: one label per character of a value
// text, in the rounded face ("Gotham Rounded"), at fixed places inside a container, plus the unit
// label beside them; and megabyte counts as short texts ("%dM", "%.1fG", "%.2fT") and as estimated
// numbers of songs and pictures.
//
// The caller formats the value first (megabytes "%d", 1 to 3 characters; gigabytes "%.1f", 3 to 5
// characters), clears the container with resetDigits and picks the layout by the text's length. On
// the 4-inch screens every digit and the point sit 15 points higher.
//
// Main thread only; nothing is kept between calls.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"

namespace platform {
class Image;
class ImageView;
class Label;
class View;
}  // namespace platform

class DigitHelper {
 public:
  static constexpr const char* kFontName = "Gotham Rounded";
  static platform::Color defaultDigitColor() { return platform::Color::fromRGB255(123, 193, 60); }

  static void layoutMBOneDigitView(platform::View& container, std::string_view value,
                                   std::optional<platform::Color> textColor);
  static void layoutMBTwoDigitsView(platform::View& container, std::string_view value,
                                    std::optional<platform::Color> textColor);
  static void layoutMBThreeDigitsView(platform::View& container, std::string_view value,
                                      std::optional<platform::Color> textColor);
  static void layoutGBTwoDigitsView(platform::View& container, std::string_view value);
  static void layoutGBThreeDigitsView(platform::View& container, std::string_view value);
  static void layoutGBFourDigitsView(platform::View& container, std::string_view value);

  static void resetDigits(platform::View& view);

  // The label for the character at the index (an empty label past the text's end).
  static std::shared_ptr<platform::Label> getDigitImageView(std::string_view text, int index,
                                                            const platform::Rect& frame, const platform::Font& font,
                                                            std::optional<platform::Color> textColor);
  // "." in the rounded face at 100 points, whatever font is passed.
  static std::shared_ptr<platform::Label> getDotImageView(const platform::Rect& frame, const platform::Font& font);
  static std::shared_ptr<platform::Label> getUnitLabel(const platform::Rect& frame, std::string_view text);
  static std::shared_ptr<platform::ImageView> getUnitImageView(const platform::Rect& frame, std::string_view imageName);
  static std::shared_ptr<platform::Image> getDigitImage(char character);

  static std::string getTextWithMB(int megabytes);
  static std::string getSongsCount(int megabytes) { return getEstimatedCount(megabytes, 3.0f); }
  static std::string getPicsCount(int megabytes) { return getEstimatedCount(megabytes, 1.5f); }
  static std::string getEstimatedCount(int megabytes, float unit);
};
