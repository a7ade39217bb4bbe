#include "appearance/skin/skin_color.h"

#include <cstdio>
#include <string>
#include <vector>

namespace NSString_color {

std::optional<platform::Color> colorValue(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (parts.size() < 4) {
    std::size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (parts.size() < 4) return std::nullopt;
  double channel[4];
  for (int i = 0; i < 4; ++i) {
    // The phone narrows each quotient to a 32-bit float before it makes the colour.
    channel[i] = static_cast<float>(platform::Value(parts[static_cast<std::size_t>(i)]).doubleValue() / 255.0);
  }
  return platform::Color::fromRGB(channel[0], channel[1], channel[2], channel[3]);
}

}  // namespace NSString_color

std::string SkinColorValue::description() const {
  char text[96];
  std::snprintf(text, sizeof text, "UIDeviceRGBColorSpace %g %g %g %g", color_.red, color_.green, color_.blue,
                color_.alpha);
  return text;
}

bool SkinColorValue::isEqual(const platform::ValueObject& other) const {
  auto* color = dynamic_cast<const SkinColorValue*>(&other);
  return color && color->color_.red == color_.red && color->color_.green == color_.green &&
         color->color_.blue == color_.blue && color->color_.alpha == color_.alpha;
}

std::optional<platform::Color> SkinColorValue::colorIn(const platform::Value& style, std::string_view entry) {
  auto color = style[entry].objectAs<SkinColorValue>();
  if (!color) return std::nullopt;
  return color->color();
}
