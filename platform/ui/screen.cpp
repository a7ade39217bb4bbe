/*
 * Keeps the one screen's size and brightness, and works out the application frame from whether the
 * status bar is shown at the time of the call.
 */
#include "platform/ui/screen.h"

#include <algorithm>

#include "platform/foundation/reset_registry.h"
#include "platform/graphics/image.h"
#include "platform/ui/status_bar.h"

namespace platform {

Screen& Screen::main() {
  // Never deleted, so the pointer held by the reset callback stays valid.
  static Screen* screen = [] {
    auto* made = new Screen;
    registerReset("ui.screen", [made] {
      made->size_ = Size{320, 480};
      made->brightness_ = 0.5;
    });
    return made;
  }();
  return *screen;
}

void Screen::setMainBounds(Size size) { main().size_ = size; }

double Screen::scale() const { return kMainScreenScale; }

Rect Screen::applicationFrame() const {
  double bar = StatusBar::isShown() ? StatusBar::kHeight : 0;
  return Rect(0, bar, size_.width, size_.height - bar);
}

// 1.7 is kept as 1, -0.2 as 0.
void Screen::setBrightness(double brightness) { brightness_ = std::clamp(brightness, 0.0, 1.0); }

}  // namespace platform
