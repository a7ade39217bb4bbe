/*
 * Shows a large picture through one child image view that carries just the part in sight.
 * keepTilesInView finds what can be seen in points, turns it into screen pixels of the picture as
 * drawn, widens that to the tile grid and passes it to hold, which decodes the part and places the
 * child. The part held and the drawn size it was cut for are remembered, so a move within the same
 * tiles decodes nothing.
 */
#include "platform/ui/tiled_image_view.h"

#include <cmath>

#include "platform/ui/image_view.h"

namespace platform {

namespace {

// The picture's pixels at screen pixels `part` of the picture drawn `sides` large, as the whole
// picture resampled once to that size (the layer's way of drawing it) would show them.
std::shared_ptr<Image> screenPart(const TiledPicture& picture, const Rect& part, Size sides) {
  const bool pixelForPixel = sides.width == picture.pixelWidth() && sides.height == picture.pixelHeight();
  std::shared_ptr<Image> drawn = pixelForPixel ? picture.decodePart(part) : picture.resampledPart(part, sides);
  return drawn ? drawn->withScale(kMainScreenScale) : nullptr;
}

// Out to the tile grid, within the picture's sides.
Rect wholeTiles(const Rect& pixels, Size sides) {
  // Pixels 200.5 to 520.5 become 192 to 576, tiles 3 to 8. The cut at the end matters on the right
  // and at the bottom: a height of 240 goes out to 256 and comes back to 240.
  constexpr double kTile = TiledImageView::kTilePixels;
  const double left = std::floor(pixels.minX() / kTile) * kTile;
  const double top = std::floor(pixels.minY() / kTile) * kTile;
  const double right = std::ceil(pixels.maxX() / kTile) * kTile;
  const double bottom = std::ceil(pixels.maxY() / kTile) * kTile;
  return Rect(left, top, right - left, bottom - top).intersection(Rect(Point{}, sides));
}

}  // namespace

TiledImageView::TiledImageView(const Rect& frame) : View(frame) {
  setUserInteractionEnabled(false);
  setOpaque(false);
  held_ = std::make_shared<ImageView>();
  addSubview(held_);
}

TiledImageView::~TiledImageView() = default;

void TiledImageView::setPicture(std::shared_ptr<const TiledPicture> picture) {
  picture_ = std::move(picture);
  // keepTilesInView compares tiles and size but not the picture, so without this the old picture's
  // part could pass for the new one's.
  hold(Rect::null(), {});
  keepTilesInView();
}

// Carries the frame up the layers, cutting it on the way, then undoes the shifts to answer in the
// view's own coordinates. A 480-wide frame at x -100.25 under a 160-point top is cut to 0..160 and
// comes back as 100.25..260.25. Without a parent nothing is cut.
Rect TiledImageView::seenAt(const Rect& frame) const {
  const Rect own = bounds();
  const Point toOwn{own.minX() - frame.minX(), own.minY() - frame.minY()};
  Rect seen = frame;
  Point fromParent{};
  for (const Layer* parent = layer().superlayer(); parent; parent = parent->superlayer()) {
    const bool top = parent->superlayer() == nullptr;
    if (top || parent->masksToBounds()) seen = seen.intersection(parent->bounds());
    if (top || seen.isEmpty()) break;
    // Subtracting the bounds origin accounts for a parent whose content is scrolled.
    const Point shift{parent->frame().minX() - parent->bounds().minX(), parent->frame().minY() - parent->bounds().minY()};
    seen = seen.offsetBy(shift.x, shift.y);
    fromParent = {fromParent.x + shift.x, fromParent.y + shift.y};
  }
  if (seen.isEmpty()) return Rect::null();
  return seen.offsetBy(toOwn.x - fromParent.x, toOwn.y - fromParent.y);
}

void TiledImageView::keepTilesInView(std::optional<Rect> otherFrame) {
  const Rect own = bounds();
  const Size sides{std::round(own.width() * kMainScreenScale), std::round(own.height() * kMainScreenScale)};
  Rect seen = seenAt(frame());
  // The union also spans what lies between the two places: 320..480 and 0..160 give 0..480.
  if (otherFrame) seen = seen.unionWith(seenAt(*otherFrame));
  if (!picture_ || seen.isEmpty() || sides.width <= 0 || sides.height <= 0) return hold(Rect::null(), {});
  const Rect seenPixels((seen.minX() - own.minX()) * kMainScreenScale, (seen.minY() - own.minY()) * kMainScreenScale,
                        seen.width() * kMainScreenScale, seen.height() * kMainScreenScale);
  const Rect tiles = wholeTiles(seenPixels, sides);
  if (tiles.isEmpty()) return hold(Rect::null(), {});
  // The size is compared too, since the same tile rectangle shows other content once the view is
  // resized.
  if (tiles == heldPixels_ && sides == heldSides_) return;
  hold(tiles, sides);
}

void TiledImageView::hold(const Rect& screenPixels, Size screenSides) {
  // The picture is used only for a part that is not empty, so a null rectangle may be passed with
  // no picture set.
  std::shared_ptr<Image> part = screenPixels.isEmpty() ? nullptr : screenPart(*picture_, screenPixels, screenSides);
  // A part that failed to decode counts as nothing held, so the next keepTilesInView tries again.
  heldPixels_ = part ? screenPixels : Rect::null();
  heldSides_ = part ? screenSides : Size{};
  held_->setImage(part);
  const Rect own = bounds();
  held_->setFrame(part ? Rect(own.minX() + screenPixels.minX() / kMainScreenScale,
                              own.minY() + screenPixels.minY() / kMainScreenScale,
                              screenPixels.width() / kMainScreenScale, screenPixels.height() / kMainScreenScale)
                       : Rect());
}

Rect TiledImageView::heldRect() const { return heldPixels_.isNull() ? Rect::null() : held_->frame(); }

std::size_t TiledImageView::heldBytes() const {
  const std::shared_ptr<const Image>& image = held_->image();
  return image ? static_cast<std::size_t>(image->pixelWidth()) * static_cast<std::size_t>(image->pixelHeight()) * 4 : 0;
}

}  // namespace platform
