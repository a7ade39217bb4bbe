/*
 * Carries each changed screen area, measured in points, to its pixel position in the desktop
 * window.
 */
#include "platform/host/window_frames.h"

#include <cmath>
#include <cstdint>

#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/host/desktop_window.h"
#include "platform/ui/screen_damage.h"

namespace platform {

WindowFrames::WindowFrames(DesktopWindow& window, int zoom)
    : window_(window),
      zoom_(zoom),
      damage_(std::make_unique<ScreenDamage>(zoom)),
      bitmap_(std::make_unique<ReusableBitmap>()) {}

WindowFrames::~WindowFrames() = default;

bool WindowFrames::present() {
  const Rect damaged = damage_->takeDamagedArea();
  std::shared_ptr<Image> part = damage_->renderArea(*bitmap_, damaged);
  if (!part) return false;
  // The count is read before showing, because only a change in it tells that the window really
  // presented a frame.
  const std::uint64_t presented = window_.presentedFrames();
  // The corner goes from points to whole pixels: at a zoom of 2, x 3.5 becomes 7.
  window_.show(*part, static_cast<int>(std::lround(damaged.minX() * zoom_)),
               static_cast<int>(std::lround(damaged.minY() * zoom_)));
  return window_.presentedFrames() != presented;
}

}  // namespace platform
