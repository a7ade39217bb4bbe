#pragma once
// Colour texts of skin style files, "r,g,b,a" with every part on the scale 0 to 255
// ("255,0,0,128" is red at half opacity), and the value object that carries a colour inside a
// style dictionary. Any thread.

#include <memory>
#include <optional>
#include <string_view>

#include "platform/foundation/value.h"
#include "platform/graphics/color.h"

namespace NSString_color {

// The colour of a colour text. Each of the first four parts is read from its start (leading blanks
// skipped, a part without a number reads 0) and divided by 255; nothing when the text has fewer
// than four parts, so that a damaged style file is never read out of range.
std::optional<platform::Color> colorValue(std::string_view text);

}  // namespace NSString_color

// A colour as a value, so that it can sit in a style dictionary under "color" or "shadowColor".
class SkinColorValue final : public platform::ValueObject {
 public:
  explicit SkinColorValue(platform::Color color) : color_(color) {}
  const platform::Color& color() const { return color_; }
  std::string description() const override;
  bool isEqual(const platform::ValueObject& other) const override;

  // The colour under the entry of a style ("color" unless said), or nothing when the style has
  // none there.
  static std::optional<platform::Color> colorIn(const platform::Value& style, std::string_view entry = "color");

 private:
  platform::Color color_;
};
