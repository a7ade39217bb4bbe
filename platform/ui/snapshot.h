#pragma once
// Pictures of views, windows and the whole screen as they are shown now (the presentation state),
// drawn offscreen at two pixels a point: a 320 × 480 window gives 640 × 960 pixels. Views are laid
// out first. A picture no longer held lends its pixels to the next one (see ReusableBitmap). Main
// thread only.

#include <memory>
#include <string>

#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "platform/graphics/pixel_buffer.h"

namespace platform {

class View;

// The view's bounds, leaving out its own position and transform (a window shows as on screen); a
// view or window that is hidden itself is drawn all the same.
std::shared_ptr<Image> renderView(View& view, double scale = kMainScreenScale);
// Every visible window by level, with the status bar over those below the status-bar level.
std::shared_ptr<Image> renderScreen(double scale = kMainScreenScale);
// Written as PNG files (replacing the file in one step); false when the picture or the file
// could not be made, and error, when given, then says why.
bool renderToPNG(View& view, const std::string& path, std::string* error = nullptr);
bool renderScreenToPNG(const std::string& path, std::string* error = nullptr);

// A rendered picture with its pixels, for tests that look at a few of them.
struct Snapshot {
  std::shared_ptr<Image> image;
  PixelBuffer pixels;
  double scale = kMainScreenScale;

  int width() const { return pixels.width; }
  int height() const { return pixels.height; }
  // The pixel under a point of the view (premultiplied); transparent outside the picture.
  Rgba8 at(Point point) const;
};

Snapshot snapshot(View& view, double scale = kMainScreenScale);
Snapshot snapshotScreen(double scale = kMainScreenScale);

}  // namespace platform
