/*
 * Paints a layer's bounds with a linear gradient and exposes its two end points by name. A write
 * by name goes through the same setters as a direct call, so both end in changeProperty under the
 * same key. Drawing asks for the animated value under that key too, so the strings must agree
 * throughout.
 */
#include "platform/ui/gradient_layer.h"

#include "platform/graphics/gradient.h"
#include "platform/graphics/graphics_context.h"

namespace platform {

void GradientLayer::setStartPoint(Point point) { changeProperty("startPoint", startPoint_, point); }
void GradientLayer::setEndPoint(Point point) { changeProperty("endPoint", endPoint_, point); }

std::optional<LayerValue> GradientLayer::ownModelValue(std::string_view property) const {
  if (property == "startPoint") return startPoint_;
  if (property == "endPoint") return endPoint_;
  return std::nullopt;
}

// False means the name is neither point or the value holds something other than a Point; nothing
// has changed then.
bool GradientLayer::setOwnModelValue(std::string_view property, const LayerValue& value) {
  const Point* p = std::get_if<Point>(&value);
  if (p && property == "startPoint") {
    setStartPoint(*p);
  } else if (p && property == "endPoint") {
    setEndPoint(*p);
  } else {
    return false;
  }
  return true;
}

void GradientLayer::drawDirectly(GraphicsContext& context) const {
  if (colors_.empty()) return;
  Gradient gradient;
  if (locations_.size() == colors_.size()) {
    for (std::size_t i = 0; i < colors_.size(); ++i) gradient.stops.push_back({locations_[i], colors_[i]});
  } else {
    gradient = Gradient::evenlySpaced(colors_);
  }
  LayerPresentation p = presentation();
  Rect box = p.bounds.standardized();
  // Unit point to layer point, preferring the animated value while animations run. In a 100 × 50
  // box at (10, 20), (0.5, 1) lands on (60, 70).
  auto unit = [&](std::string_view key, Point model) {
    std::optional<LayerValue> shown = hasAnimations() ? presentationValue(key) : std::nullopt;
    Point u = shown && std::holds_alternative<Point>(*shown) ? std::get<Point>(*shown) : model;
    return Point{box.minX() + u.x * box.width(), box.minY() + u.y * box.height()};
  };
  Point start = unit("startPoint", startPoint_);
  Point end = unit("endPoint", endPoint_);
  context.saveState();
  context.clipToRect(box);
  // Equal points give the gradient no direction, so the last colour fills the box.
  if (start == end) {
    context.setFillColor(colors_.back());
    context.fillRect(box);
  } else {
    context.drawLinearGradient(gradient, start, end, GradientExtend{true, true});
  }
  context.restoreState();
}

}  // namespace platform
