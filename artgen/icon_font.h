#pragma once
// Icons of the Material Design icons font (Apache 2.0; Debian's
// fonts-material-design-icons-iconfont), rendered through Pango by the icon's ligature name
// ("battery_charging_full"). The generator fails loudly when the font is missing or a name is not
// an icon of it, rather than drawing the letters of the name.

#include <memory>
#include <string_view>

#include "platform/graphics/color.h"

namespace platform {
class Image;
}

namespace art {

// The icon filling a square of that many points, in one colour, at the generator's scale.
std::shared_ptr<platform::Image> iconImage(std::string_view name, double points, const platform::Color& color);

}  // namespace art
