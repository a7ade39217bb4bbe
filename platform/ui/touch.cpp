/*
 * Converts a touch's window locations into a view's coordinates; with no view, or once the window
 * is gone, the window point comes back unchanged.
 */
#include "platform/ui/touch.h"

#include "platform/ui/window.h"

namespace platform {

namespace {

Point inView(Point windowPoint, const std::shared_ptr<Window>& window, const View* view) {
  if (!view || !window) return windowPoint;
  return view->convertPointFromView(windowPoint, window.get());
}

}  // namespace

Point Touch::locationInView(const View* view) const { return inView(location_, window(), view); }

Point Touch::previousLocationInView(const View* view) const { return inView(previousLocation_, window(), view); }

}  // namespace platform
