#include "platform/ui/screen_damage.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <variant>
#include <memory>

#include "platform/graphics/affine_transform.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/ui/layer.h"
#include "platform/ui/screen.h"
#include "platform/ui/screen_changes.h"
#include "platform/ui/screen_drawing.h"
#include "platform/ui/shape_layer.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

// Where a picture placed by a gravity that does not scale it can reach: its overhang on each side.
Rect contentsArea(const Layer& layer, const Rect& box) {
  const std::shared_ptr<const Image>& contents = layer.contents();
  ContentsGravity gravity = layer.contentsGravity();
  if (!contents || gravity == ContentsGravity::Resize || gravity == ContentsGravity::ResizeAspect) return box;
  Size image = contents->size();
  if (gravity == ContentsGravity::ResizeAspectFill && image.width > 0 && image.height > 0) {
    double fill = std::max(box.width() / image.width, box.height() / image.height);
    image = Size{image.width * fill, image.height * fill};
  }
  return box.insetBy(-std::max(0.0, image.width - box.width()), -std::max(0.0, image.height - box.height()));
}

// A shape's path (curve control points and arc circles hold the curves) widened by its stroke.
Rect shapeArea(const ShapeLayer& shape) {
  Rect area = Rect::null();
  for (const Path::Element& element : shape.path().elements()) {
    const Point* points = element.points;
    if (element.kind == Path::Kind::Arc) {
      area = area.unionWith(Rect(points[0].x - element.radius, points[0].y - element.radius, 2 * element.radius,
                                 2 * element.radius));
      continue;
    }
    int count = element.kind == Path::Kind::CurveTo ? 3 : element.kind == Path::Kind::QuadCurveTo ? 2 : 1;
    if (element.kind == Path::Kind::Close) count = 0;
    for (int i = 0; i < count; ++i) area = area.unionWith(Rect(points[i], Size{0, 0}));
  }
  if (area.isNull()) return area;
  std::optional<LayerValue> shown = shape.presentationValue("lineWidth");
  double width = std::max(shape.lineWidth(), shown && std::holds_alternative<double>(*shown) ? std::get<double>(*shown) : 0);
  // A mitred corner reaches past the half width: up to the miter limit of ten half widths.
  double reach = std::max(width, 0.0) * 5 + 1;
  return area.insetBy(-reach, -reach);
}

// Where the layer's own drawing can reach in its bounds' coordinates (sublayers and shadow left
// out): the bounds, contents larger than them, a shape's path.
Rect ownDrawingArea(const Layer& layer, const LayerPresentation& shown) {
  Rect area = contentsArea(layer, shown.bounds.standardized());
  if (const auto* shape = dynamic_cast<const ShapeLayer*>(&layer)) area = area.unionWith(shapeArea(*shape));
  return area;
}

// The layer's place and its sublayers' on screen, each written down; null when nothing is drawn.
// `toScreen` takes the superlayer's coordinates to the screen's, as the renderer places it.
// `clip` is what the layers above that mask to their bounds leave of the screen.
Rect recordPlaces(const Layer& layer, const AffineTransform& toScreen, const Rect& clip,
                  std::vector<std::pair<const Layer*, Rect>>& places) {
  if (layer.isHidden()) return Rect::null();
  LayerPresentation shown = layer.presentation();
  if (shown.opacity <= 0) return Rect::null();
  Rect box = shown.bounds.standardized();
  AffineTransform ownToScreen =
      AffineTransform::translation(-box.origin.x - shown.anchorPoint.x * box.size.width,
                                   -box.origin.y - shown.anchorPoint.y * box.size.height)
          .concatenating(shown.transform)
          .concatenating(AffineTransform::translation(shown.position.x, shown.position.y))
          .concatenating(toScreen);
  Rect place = ownToScreen.apply(ownDrawingArea(layer, shown));
  const Rect sublayersClip = layer.masksToBounds() ? clip.intersection(ownToScreen.apply(box)) : clip;
  for (const std::shared_ptr<Layer>& sublayer : layer.sublayers()) {
    place = place.unionWith(recordPlaces(*sublayer, ownToScreen, sublayersClip, places));
  }
  if (shown.shadowOpacity > 0 && !shown.shadowColor.isClear()) {
    // The blur spreads about three radii, moved by the offset either way.
    double spread = 3 * std::abs(shown.shadowRadius) + 1;
    place = place.insetBy(-spread - std::abs(shown.shadowOffset.width), -spread - std::abs(shown.shadowOffset.height));
  }
  place = place.intersection(clip);
  places.emplace_back(&layer, place);
  return place;
}

// Where every drawn layer of the screen is now, in the order of the layers' addresses.
void takePlaces(std::vector<std::pair<const Layer*, Rect>>& places) {
  places.clear();
  for (const std::shared_ptr<Window>& window : Window::windows()) {
    // Laid out now, not while drawing: the places must be the drawn ones.
    window->layoutIfNeeded();
    recordPlaces(window->layer(), AffineTransform::identity(), Screen::main().bounds(), places);
  }
  recordPlaces(StatusBar::shared()->layer(), AffineTransform::identity(), Screen::main().bounds(), places);
  std::sort(places.begin(), places.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

// The layer's place, or null when it is not drawn.
const Rect* placeOf(const std::vector<std::pair<const Layer*, Rect>>& places, const Layer* layer) {
  auto found = std::lower_bound(places.begin(), places.end(), layer,
                                [](const auto& entry, const Layer* wanted) { return entry.first < wanted; });
  return found != places.end() && found->first == layer ? &found->second : nullptr;
}

}  // namespace

ScreenDamage::ScreenDamage(double scale) : scale_(scale) { ScreenChanges::setKeepingChanges(true); }

ScreenDamage::~ScreenDamage() { ScreenChanges::setKeepingChanges(false); }

Rect ScreenDamage::takeDamagedArea() {
  // Layout first: what it moves is heard as changes.
  takePlaces(placing_);
  HeardChanges changes = ScreenChanges::takeChanges();
  Rect damaged = Rect::null();
  if (!drawnOnce_ || changes.wholeScreen) damaged = Screen::main().bounds();
  for (const HeardLayer& heard : changes.layers) {
    std::shared_ptr<const Layer> changed = heard.layer.lock();
    if (!changed) {
      // Gone since it changed: where it was drawn, and where a layer made at its address since is.
      for (const Places* places : {&drawnAt_, &placing_}) {
        if (const Rect* place = placeOf(*places, heard.address)) damaged = damaged.unionWith(*place);
      }
      continue;
    }
    for (const Layer* layer = changed.get(); layer; layer = layer->holder()) {
      const Rect* before = placeOf(drawnAt_, layer);
      const Rect* after = placeOf(placing_, layer);
      if (!before && !after) continue;
      if (before) damaged = damaged.unionWith(*before);
      if (after) damaged = damaged.unionWith(*after);
      break;
    }
  }
  drawnAt_.swap(placing_);
  drawnOnce_ = true;
  return onWholePixels(damaged.intersection(Screen::main().bounds()));
}

Rect ScreenDamage::onWholePixels(const Rect& area) const {
  if (area.isNull()) return area;
  Rect pixels = Rect(area.origin.x * scale_, area.origin.y * scale_, area.width() * scale_, area.height() * scale_);
  // Edges drawn with anti-aliasing touch the pixel beyond a fractional edge.
  pixels = pixels.integral();
  Rect whole(pixels.origin.x / scale_, pixels.origin.y / scale_, pixels.width() / scale_, pixels.height() / scale_);
  return whole.isEmpty() ? Rect::null() : whole;
}

std::shared_ptr<Image> ScreenDamage::renderArea(ReusableBitmap& bitmap, const Rect& area) const {
  if (area.isEmpty()) return nullptr;
  // An opaque picture starts black, as one of the whole screen does.
  GraphicsContext context(bitmap, area.size, scale_, true);
  context.translate(-area.origin.x, -area.origin.y);
  // A layer's place holds its sublayers', so one that misses the area has nothing in it; a layer
  // with no place written down is drawn.
  drawScreen(context, [&](const Layer& layer) {
    const Rect* place = placeOf(drawnAt_, &layer);
    return !place || place->intersects(area);
  });
  return context.takeImage();
}

}  // namespace platform
