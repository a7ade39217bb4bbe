/*
 * Draws a view or the whole screen offscreen and hands the result back as an image, a PNG file or
 * a Snapshot whose pixels can be read. View and screen pictures both go through the one bitmap
 * held by frameBitmap(), and the animator is prepared before either is drawn. The two drawScreen
 * overloads share drawScreenWith, which settles the order of windows and status bar and leaves the
 * drawing of a layer to a callback.
 */
#include "platform/ui/snapshot.h"

#include <cmath>
#include <functional>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/graphics/graphics_context.h"
#include "platform/ui/animator.h"
#include "platform/ui/layer_renderer.h"
#include "platform/ui/screen.h"
#include "platform/ui/screen_drawing.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

// With a null image, png stays empty, so the write is skipped and the reason set here goes to the
// caller or the log.
bool writePNG(const std::shared_ptr<Image>& image, const std::string& path, std::string* error) {
  std::string reason;
  std::optional<Data> png;
  if (!image) {
    reason = "there is no picture: nothing to draw (no pixels)";
  } else {
    png = image->pngData(&reason);
  }
  if (png && files::writeAtomically(path, std::string_view(reinterpret_cast<const char*>(png->data()), png->size()),
                                    &reason, 0644, files::Durability::Replaceable)) {
    return true;
  }
  // A caller that does not take the reason still leaves it in the log.
  if (error) {
    *error = reason;
  } else {
    log("ui", "cannot write the picture " + path + ": " + reason);
  }
  return false;
}

// Pictures of the screen and of views are drawn frame after frame (a window run shows one every
// 1/60 s): while the last one is no longer held, the next is drawn into its pixels.
ReusableBitmap& frameBitmap() {
  static ReusableBitmap* bitmap = new ReusableBitmap();  // the main thread's, for the process
  return *bitmap;
}

Snapshot snapshotOf(std::shared_ptr<Image> image, double scale) {
  Snapshot shot;
  shot.scale = scale;
  // The pixels are read before the next line moves the image away and leaves the parameter null.
  if (image) shot.pixels = image->pixels();
  shot.image = std::move(image);
  return shot;
}

}  // namespace

std::shared_ptr<Image> renderView(View& view, double scale) {
  view.layoutIfNeeded();
  Animator::shared().prepareFrame();
  return renderLayerContent(frameBitmap(), view.layer(), scale);
}

namespace {

// The bar goes in just before the first window at or above kWindowLevelStatusBar, so this relies
// on windows() listing lower levels first.
void drawScreenWith(const std::function<void(Layer&)>& render) {
  std::shared_ptr<StatusBar> bar = StatusBar::shared();
  bool barDrawn = false;
  for (const std::shared_ptr<Window>& window : Window::windows()) {
    if (!barDrawn && window->windowLevel() >= kWindowLevelStatusBar) {
      render(bar->layer());
      barDrawn = true;
    }
    window->layoutIfNeeded();
    render(window->layer());
  }
  // No window reached the bar's level, or there are no windows at all, so the bar goes on top of
  // what was drawn.
  if (!barDrawn) render(bar->layer());
}

}  // namespace

// Does not prepare the animator: that is left to the caller, as renderScreen does before it makes
// its context.
void drawScreen(GraphicsContext& context) {
  drawScreenWith([&](Layer& layer) { renderLayer(context, layer); });
}

void drawScreen(GraphicsContext& context, const std::function<bool(const Layer&)>& shows) {
  drawScreenWith([&](Layer& layer) { renderLayer(context, layer, shows); });
}

std::shared_ptr<Image> renderScreen(double scale) {
  Animator::shared().prepareFrame();
  GraphicsContext context(frameBitmap(), Screen::main().bounds().size, scale, true);
  drawScreen(context);
  return context.takeImage();
}

bool renderToPNG(View& view, const std::string& path, std::string* error) {
  return writePNG(renderView(view), path, error);
}

bool renderScreenToPNG(const std::string& path, std::string* error) { return writePNG(renderScreen(), path, error); }

Rgba8 Snapshot::at(Point point) const {
  // Floor rather than the cast's rounding toward zero keeps points just outside the picture out:
  // at scale 2, x = -0.25 gives -0.5 and then column -1, which is rejected, where a bare cast
  // would give column 0.
  int x = static_cast<int>(std::floor(point.x * scale));
  int y = static_cast<int>(std::floor(point.y * scale));
  if (x < 0 || y < 0 || x >= pixels.width || y >= pixels.height) return {};
  return pixels.at(x, y);
}

Snapshot snapshot(View& view, double scale) { return snapshotOf(renderView(view, scale), scale); }

Snapshot snapshotScreen(double scale) { return snapshotOf(renderScreen(scale), scale); }

}  // namespace platform
