/*
 * Draws a path filled and then stroked, using animated values in place of the stored ones while
 * animations run. The same property names link the setters, the lookup and assignment by name, and
 * the drawing code, so a new animatable property has to be added in each of those places. A
 * partial stroke is cut from a flattened copy of the path by length.
 */
#include "platform/ui/shape_layer.h"

#include <algorithm>

#include "platform/ui/path_flattening.h"

namespace platform {

namespace {

// The part of the path between two fractions of its length, as straight runs.
Path partOfPath(const Path& path, double from, double to) {
  // Measures the whole path first, then walks it again and keeps what lies between the two
  // lengths. For (0,0) to (10,0) to (10,10) with 0.25 and 0.75, the total is 20 and the range 5 to
  // 15, giving a run from (5,0) through (10,0) to (10,5).
  FlattenedPath flat = flattenPath(path);
  double total = 0;
  Point at = flat.start;
  for (std::size_t i = 0; i < flat.steps.size(); ++i) {
    // Jumps add no length, but the position still moves across them.
    if (!flat.jumps[i]) total += polylineLength(at, flat.steps[i]);
    at = flat.steps[i].back();
  }
  Path part;
  double begin = from * total;
  double end = to * total;
  double covered = 0;
  bool drawing = false;
  at = flat.start;
  for (std::size_t i = 0; i < flat.steps.size(); ++i) {
    for (const Point& next : flat.steps[i]) {
      double piece = flat.jumps[i] ? 0 : std::hypot(next.x - at.x, next.y - at.y);
      double lo = std::max(begin, covered);
      double hi = std::min(end, covered + piece);
      // Also keeps zero-length pieces away from the division by piece below.
      if (piece > 0 && lo < hi) {
        auto along = [&](double d) {
          double s = (d - covered) / piece;
          return Point{at.x + (next.x - at.x) * s, at.y + (next.y - at.y) * s};
        };
        if (!drawing) part.moveTo(along(lo));
        part.lineTo(along(hi));
        // Stays true only if the run reached the end of this piece, so the next one continues the
        // line. After a jump or a piece out of range, a new moveTo starts a separate run.
        drawing = hi >= covered + piece;
      } else {
        drawing = false;
      }
      covered += piece;
      at = next;
    }
  }
  return part;
}

}  // namespace

void ShapeLayer::setFillColor(const Color& color) { changeProperty("fillColor", fillColor_, color); }
void ShapeLayer::setStrokeColor(const Color& color) { changeProperty("strokeColor", strokeColor_, color); }
// A negative width is stored as 0, which draws no stroke.
void ShapeLayer::setLineWidth(double width) { changeProperty("lineWidth", lineWidth_, std::max(width, 0.0)); }
void ShapeLayer::setStrokeStart(double fraction) {
  changeProperty("strokeStart", strokeStart_, std::clamp(fraction, 0.0, 1.0));
}
void ShapeLayer::setStrokeEnd(double fraction) {
  changeProperty("strokeEnd", strokeEnd_, std::clamp(fraction, 0.0, 1.0));
}

std::optional<LayerValue> ShapeLayer::ownModelValue(std::string_view property) const {
  if (property == "fillColor") return fillColor_;
  if (property == "strokeColor") return strokeColor_;
  if (property == "lineWidth") return lineWidth_;
  if (property == "strokeStart") return strokeStart_;
  if (property == "strokeEnd") return strokeEnd_;
  return std::nullopt;
}

// The value's type has to fit the name: a number for "fillColor" changes nothing and returns
// false. Going through the setters applies their limits here as well.
bool ShapeLayer::setOwnModelValue(std::string_view property, const LayerValue& value) {
  const Color* c = std::get_if<Color>(&value);
  const double* d = std::get_if<double>(&value);
  if (c && property == "fillColor") {
    setFillColor(*c);
  } else if (c && property == "strokeColor") {
    setStrokeColor(*c);
  } else if (d && property == "lineWidth") {
    setLineWidth(*d);
  } else if (d && property == "strokeStart") {
    setStrokeStart(*d);
  } else if (d && property == "strokeEnd") {
    setStrokeEnd(*d);
  } else {
    return false;
  }
  return true;
}

template <class T>
T ShapeLayer::shown(std::string_view key, const T& model) const {
  // Without animations the stored value is used directly; an animated value of another type is
  // passed over for it too.
  if (!hasAnimations()) return model;
  std::optional<LayerValue> value = presentationValue(key);
  if (value && std::holds_alternative<T>(*value)) return std::get<T>(*value);
  return model;
}

void ShapeLayer::drawDirectly(GraphicsContext& context) const {
  if (path_.isEmpty()) return;
  Color fill = shown("fillColor", fillColor_);
  if (!fill.isClear()) {
    context.setFillColor(fill);
    context.beginPath();
    context.addPath(path_);
    context.fillPath(fillRule_);
  }
  Color stroke = shown("strokeColor", strokeColor_);
  double width = shown("lineWidth", lineWidth_);
  // Clamped again because an animated value does not come through the setters.
  double start = std::clamp(shown("strokeStart", strokeStart_), 0.0, 1.0);
  double end = std::clamp(shown("strokeEnd", strokeEnd_), 0.0, 1.0);
  if (stroke.isClear() || width <= 0 || end <= start) return;
  context.setStrokeColor(stroke);
  context.setLineWidth(width);
  context.setLineCap(lineCap_);
  context.setLineJoin(lineJoin_);
  context.beginPath();
  // The full range strokes the original path, keeping its curves and closed corners; partOfPath
  // gives only straight, open runs.
  context.addPath(start <= 0 && end >= 1 ? path_ : partOfPath(path_, start, end));
  context.strokePath();
}

}  // namespace platform
