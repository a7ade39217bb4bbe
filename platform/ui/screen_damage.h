#pragma once
// Where the screen changed since the last frame, so that a window redraws and sends only that
// area: for each layer that changed (ScreenChanges), the place it was drawn at the last frame and
// the place it is drawn at now. A layer's place holds everything it draws with its sublayers
// (bounds, contents larger than them, a shape's path, the shadow), cut to the bounds of the
// layers above it that mask to them, from the presentation at each frame. A change nobody saw in
// a layer not drawn before or after (a mask, a layer under a hidden one) counts for the nearest
// drawn layer that holds it; a changed layer gone before the frame (a window hidden and let go in one
// turn, as an alert at the end of its fade) counts where it was drawn. While one lives, the changes
// heard are kept for it. Main thread only.

#include <memory>
#include <utility>
#include <vector>

#include "platform/graphics/geometry.h"

namespace platform {

class Image;
class Layer;
class ReusableBitmap;

class ScreenDamage {
 public:
  // For a screen drawn at `scale` pixels a point: areas are widened to whole pixels.
  explicit ScreenDamage(double scale);
  ~ScreenDamage();
  ScreenDamage(const ScreenDamage&) = delete;
  ScreenDamage& operator=(const ScreenDamage&) = delete;

  // The area to redraw for the changes heard since the last call, in points on whole pixels,
  // inside the screen; the whole screen the first time and after a window went or changed level
  // (a window shown or hidden is a layer's change). Null when nothing on screen changed.
  Rect takeDamagedArea();
  // The screen inside `area` (points on whole pixels) as a picture of that area: the pixels a
  // picture of the whole screen has there. The layers whose places at the last takeDamagedArea
  // miss the area are left out (a frame's walk draws only the branches that reach it); drawn into
  // the bitmap's pixels when no earlier picture holds them (see ReusableBitmap). Null for an
  // empty area.
  std::shared_ptr<Image> renderArea(ReusableBitmap& bitmap, const Rect& area) const;

 private:
  // Each drawn layer's place in screen points, in the order of the layers' addresses.
  using Places = std::vector<std::pair<const Layer*, Rect>>;

  Rect onWholePixels(const Rect& area) const;

  const double scale_;
  Places drawnAt_;  // at the last frame
  // The places being taken: two lists kept from frame to frame, so that a frame allocates none.
  Places placing_;
  bool drawnOnce_ = false;
};

}  // namespace platform
