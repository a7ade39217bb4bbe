#pragma once
// A picture larger than a screen, scaled to fill the view, of which only the tiles that can be seen
// are held: a view that slides across a wide or tall picture keeps about a screen of pixels instead
// of the whole picture. What can be seen is the view's bounds cut by every ancestor that clips and
// by the top of its tree (the window, or the root of a tree not yet in one). The tiles
// (kTilePixels square, in the pixels of the screen) that meet it are decoded together as one part
// and drawn where they lie, pixel for pixel as the whole picture would be drawn there; the others
// are dropped.
//
// Frames move without the view knowing, so whoever moves it says when: keepTilesInView after each
// move, and before a slide with the frame it slides from or to, so that the tiles cover its way.
// Transforms on the way up are not followed.
//
// Main thread only.

#include <memory>
#include <optional>

#include "platform/graphics/tiled_picture.h"
#include "platform/ui/view.h"

namespace platform {

class ImageView;

class TiledImageView : public View {
 public:
  static constexpr int kTilePixels = 64;

  explicit TiledImageView(const Rect& frame = {});
  ~TiledImageView() override;

  const std::shared_ptr<const TiledPicture>& picture() const { return picture_; }
  // Drops the tiles held and keeps those of the new picture in view.
  void setPicture(std::shared_ptr<const TiledPicture> picture);

  // Keeps the tiles seen with the view at its frame and, when given, at `otherFrame` too; drops
  // the rest.
  void keepTilesInView(std::optional<Rect> otherFrame = std::nullopt);

  // The part held, in points of the view (null when none), and its pixels' bytes.
  Rect heldRect() const;
  std::size_t heldBytes() const;

 private:
  Rect seenAt(const Rect& frame) const;
  void hold(const Rect& screenPixels, Size screenSides);

  std::shared_ptr<const TiledPicture> picture_;
  std::shared_ptr<ImageView> held_;
  Rect heldPixels_ = Rect::null();
  Size heldSides_;
};

}  // namespace platform
