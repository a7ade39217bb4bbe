/*
 * Does the arithmetic on layer values: blending, adding, subtracting, measuring distance, and
 * reading or replacing a part named by a dotted path such as "size.width". Each public operation
 * finds out which kind the variant holds and hands it to the helper for that kind. Values of
 * different kinds never fail outright; the operation falls back to one of its inputs or a fixed
 * answer, while an unknown part gives an empty optional. Transforms are blended and edited by
 * splitting them into translation, rotation, skew and scale and putting them together again.
 * Nothing is stored between calls.
 */
#include "platform/ui/layer_value.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// Not limited to 0 to 1: mix(10, 20, 1.25) is 22.5, which lets an overshooting curve carry past
// its end. The overloads below build on this one, and interpolate picks among them by type.
double mix(double a, double b, double t) { return a + (b - a) * t; }

Point mix(Point a, Point b, double t) { return {mix(a.x, b.x, t), mix(a.y, b.y, t)}; }
Size mix(Size a, Size b, double t) { return {mix(a.width, b.width, t), mix(a.height, b.height, t)}; }
Rect mix(const Rect& a, const Rect& b, double t) { return Rect(mix(a.origin, b.origin, t), mix(a.size, b.size, t)); }

Color mix(const Color& a, const Color& b, double t) {
  // A pattern has no components to blend, so the colour switches halfway.
  if (a.isPattern() || b.isPattern()) return t < 0.5 ? a : b;
  // Overshooting curves must not push a component out of range.
  auto channel = [t](double x, double y) { return std::clamp(mix(x, y, t), 0.0, 1.0); };
  return Color::fromRGB(channel(a.red, b.red), channel(a.green, b.green), channel(a.blue, b.blue),
                        channel(a.alpha, b.alpha));
}

// The angle from a to b the shorter way round.
double shorterTurn(double a, double b) {
  // The remainder lies between minus and plus half a turn. From 350 to 10 degrees the plain
  // difference is -340, and this gives 20.
  double turn = std::remainder(b - a, 2 * std::numbers::pi);
  return turn;
}

// Blends the parts, not the matrix entries. Between no turn and a half turn the entries would pass
// through zero and flatten the layer midway, while the parts keep its size. Whole turns are lost,
// because a matrix does not record them: a full turn blends as no turn at all.
AffineTransform mix(const AffineTransform& a, const AffineTransform& b, double t) {
  TransformParts from = decomposeTransform(a);
  TransformParts to = decomposeTransform(b);
  TransformParts parts;
  parts.translationX = mix(from.translationX, to.translationX, t);
  parts.translationY = mix(from.translationY, to.translationY, t);
  parts.rotation = from.rotation + shorterTurn(from.rotation, to.rotation) * t;
  parts.skew = mix(from.skew, to.skew, t);
  parts.scaleX = mix(from.scaleX, to.scaleX, t);
  parts.scaleY = mix(from.scaleY, to.scaleY, t);
  return composeTransform(parts);
}

// The sign is 1 to add and -1 to subtract, alpha included. Clamping means that subtracting and
// adding back need not return the start: 0.2 less 0.5 gives 0, and adding 0.5 gives 0.5. With a
// pattern on either side the first colour is returned unchanged.
Color addColors(const Color& a, const Color& b, double sign) {
  if (a.isPattern() || b.isPattern()) return a;
  auto channel = [sign](double x, double y) { return std::clamp(x + sign * y, 0.0, 1.0); };
  return Color::fromRGB(channel(a.red, b.red), channel(a.green, b.green), channel(a.blue, b.blue),
                        channel(a.alpha, b.alpha));
}

// Splits "size.width" into "size" and "width".
std::pair<std::string_view, std::string_view> firstStep(std::string_view path) {
  // Only the first dot splits, and the remainder may hold more. Both views point into the caller's
  // text, so it must outlive them.
  std::size_t dot = path.find('.');
  if (dot == std::string_view::npos) return {path, {}};
  return {path.substr(0, dot), path.substr(dot + 1)};
}

std::optional<LayerValue> partOfPoint(Point p, std::string_view part) {
  if (part == "x") return p.x;
  if (part == "y") return p.y;
  return std::nullopt;
}

std::optional<LayerValue> partOfSize(Size s, std::string_view part) {
  if (part == "width") return s.width;
  if (part == "height") return s.height;
  return std::nullopt;
}

std::optional<LayerValue> partOfRect(const Rect& r, std::string_view part) {
  auto [step, rest] = firstStep(part);
  // An empty remainder asks for the whole origin as a Point; otherwise the remainder names one
  // coordinate.
  if (step == "origin") return rest.empty() ? LayerValue(r.origin) : partOfPoint(r.origin, rest);
  if (step == "size") return rest.empty() ? LayerValue(r.size) : partOfSize(r.size, rest);
  return std::nullopt;
}

std::optional<LayerValue> partOfTransform(const AffineTransform& t, std::string_view part) {
  TransformParts parts = decomposeTransform(t);
  if (part == "rotation" || part == "rotation.z") return parts.rotation;
  // One number for two axes: scales of 2 and 4 read as 3. Writing "scale" sets both axes, so
  // writing back what was read evens them out.
  if (part == "scale") return (parts.scaleX + parts.scaleY) / 2;
  if (part == "scale.x") return parts.scaleX;
  if (part == "scale.y") return parts.scaleY;
  // A translation travels as a Size, not a Point, and transformWithPart expects the same kind.
  if (part == "translation") return Size{parts.translationX, parts.translationY};
  if (part == "translation.x") return parts.translationX;
  if (part == "translation.y") return parts.translationY;
  return std::nullopt;
}

std::optional<Point> pointWithPart(Point p, std::string_view part, double v) {
  if (part == "x") return Point{v, p.y};
  if (part == "y") return Point{p.x, v};
  return std::nullopt;
}

std::optional<Size> sizeWithPart(Size s, std::string_view part, double v) {
  if (part == "width") return Size{v, s.height};
  if (part == "height") return Size{s.width, v};
  return std::nullopt;
}

// Returns a changed copy of the rectangle. The kind of the value must suit the depth of the path:
// a Point for "origin", a Size for "size" and a number for a single side or coordinate. Anything
// else gives an empty optional.
std::optional<LayerValue> rectWithPart(const Rect& r, std::string_view part, const LayerValue& value) {
  auto [step, rest] = firstStep(part);
  if (step == "origin") {
    if (rest.empty()) {
      if (const Point* p = std::get_if<Point>(&value)) return Rect(*p, r.size);
      return std::nullopt;
    }
    const double* v = std::get_if<double>(&value);
    if (!v) return std::nullopt;
    if (auto p = pointWithPart(r.origin, rest, *v)) return Rect(*p, r.size);
    return std::nullopt;
  }
  if (step == "size") {
    if (rest.empty()) {
      if (const Size* s = std::get_if<Size>(&value)) return Rect(r.origin, *s);
      return std::nullopt;
    }
    const double* v = std::get_if<double>(&value);
    if (!v) return std::nullopt;
    if (auto s = sizeWithPart(r.size, rest, *v)) return Rect(r.origin, *s);
  }
  return std::nullopt;
}

// Splits the transform, replaces the named part and composes it again, so the other parts are
// carried over. The new number replaces the old one and is not added to it; rotation is in
// radians.
std::optional<LayerValue> transformWithPart(const AffineTransform& t, std::string_view part, const LayerValue& value) {
  TransformParts parts = decomposeTransform(t);
  // Handled ahead of the number check, as it is the one part here that takes a Size.
  if (part == "translation") {
    const Size* s = std::get_if<Size>(&value);
    if (!s) return std::nullopt;
    parts.translationX = s->width;
    parts.translationY = s->height;
    return composeTransform(parts);
  }
  const double* v = std::get_if<double>(&value);
  if (!v) return std::nullopt;
  if (part == "rotation" || part == "rotation.z") {
    parts.rotation = *v;
  } else if (part == "scale") {
    parts.scaleX = *v;
    parts.scaleY = *v;
  } else if (part == "scale.x") {
    parts.scaleX = *v;
  } else if (part == "scale.y") {
    parts.scaleY = *v;
  } else if (part == "translation.x") {
    parts.translationX = *v;
  } else if (part == "translation.y") {
    parts.translationY = *v;
  } else {
    return std::nullopt;
  }
  return composeTransform(parts);
}

}  // namespace

// Reads the matrix as scale, then skew, then rotation, then translation, the order
// composeTransform rebuilds. The x scale is never negative, so a mirror shows up in the y scale: a
// = -1, d = 1 becomes a half turn with scales 1 and -1.
TransformParts decomposeTransform(const AffineTransform& m) {
  TransformParts parts;
  parts.translationX = m.tx;
  parts.translationY = m.ty;
  double scaleX = std::hypot(m.a, m.b);
  // The steps below divide by this length. The y axis alone still gives an angle, as c and d are
  // then -sin and cos times its length.
  if (scaleX == 0) {
    // Nothing of the x axis survives: keep what the y axis shows.
    parts.scaleX = 0;
    parts.scaleY = std::hypot(m.c, m.d);
    parts.rotation = parts.scaleY == 0 ? 0 : std::atan2(-m.c, m.d);
    return parts;
  }
  parts.scaleX = scaleX;
  parts.rotation = std::atan2(m.b, m.a);
  // The determinant is the product of the two scales, as skew and rotation leave area alone; its
  // sign carries the mirroring.
  parts.scaleY = m.determinant() / scaleX;
  // The dot product of the two axes equals skew times both scales. With no y scale the skew is
  // taken as 0 to avoid dividing by zero, and c and d then compose to 0.
  parts.skew = parts.scaleY == 0 ? 0 : (m.a * m.c + m.b * m.d) / (scaleX * parts.scaleY);
  return parts;
}

// The counterpart of decomposeTransform. A quarter turn with scales 2 and 3 and no skew gives a =
// 0, b = 2, c = -3, d = 0.
AffineTransform composeTransform(const TransformParts& p) {
  double cs = std::cos(p.rotation);
  double sn = std::sin(p.rotation);
  return {cs * p.scaleX,
          sn * p.scaleX,
          (cs * p.skew - sn) * p.scaleY,
          (sn * p.skew + cs) * p.scaleY,
          p.translationX,
          p.translationY};
}

LayerValue interpolate(const LayerValue& a, const LayerValue& b, double t) {
  // Different kinds have nothing between them, so the result jumps from a to b halfway. This check
  // also keeps std::get below from throwing.
  if (a.index() != b.index()) return t < 0.5 ? a : b;
  return std::visit(
      [&](const auto& from) -> LayerValue {
        using T = std::decay_t<decltype(from)>;
        return mix(from, std::get<T>(b), t);
      },
      a);
}

// Adds member by member, except for transforms and colours. If the kinds differ, b is ignored and
// a is returned.
LayerValue addValues(const LayerValue& a, const LayerValue& b) {
  if (a.index() != b.index()) return a;
  return std::visit(
      [&](const auto& x) -> LayerValue {
        using T = std::decay_t<decltype(x)>;
        const T& y = std::get<T>(b);
        if constexpr (std::is_same_v<T, double>) {
          return x + y;
        } else if constexpr (std::is_same_v<T, Point>) {
          return Point{x.x + y.x, x.y + y.y};
        } else if constexpr (std::is_same_v<T, Size>) {
          return Size{x.width + y.width, x.height + y.height};
        } else if constexpr (std::is_same_v<T, Rect>) {
          return Rect(x.origin.x + y.origin.x, x.origin.y + y.origin.y, x.size.width + y.size.width,
                      x.size.height + y.size.height);
        } else if constexpr (std::is_same_v<T, AffineTransform>) {
          // Transforms add up by concatenation: summing the entries of two identities would double
          // the size, while this leaves the identity.
          return x.concatenating(y);
        } else {
          return addColors(x, y, 1);
        }
      },
      a);
}

LayerValue subtractValues(const LayerValue& a, const LayerValue& b) {
  if (a.index() != b.index()) return a;
  return std::visit(
      [&](const auto& x) -> LayerValue {
        using T = std::decay_t<decltype(x)>;
        const T& y = std::get<T>(b);
        if constexpr (std::is_same_v<T, double>) {
          return x - y;
        } else if constexpr (std::is_same_v<T, Point>) {
          return Point{x.x - y.x, x.y - y.y};
        } else if constexpr (std::is_same_v<T, Size>) {
          return Size{x.width - y.width, x.height - y.height};
        } else if constexpr (std::is_same_v<T, Rect>) {
          return Rect(x.origin.x - y.origin.x, x.origin.y - y.origin.y, x.size.width - y.size.width,
                      x.size.height - y.size.height);
        } else if constexpr (std::is_same_v<T, AffineTransform>) {
          // Concatenating the inverse is what addValues undoes: adding y to the result gives x
          // again, up to rounding, provided y can be inverted.
          return x.concatenating(y.inverted());
        } else {
          return addColors(x, y, -1);
        }
      },
      a);
}

// Numbers differ by their absolute difference and points by the straight line between them, so (0,
// 0) and (3, 4) are 5 apart. Every other kind, and any mismatched pair, counts as 1 even when the
// values are equal.
double valueDistance(const LayerValue& a, const LayerValue& b) {
  if (const double* x = std::get_if<double>(&a)) {
    if (const double* y = std::get_if<double>(&b)) return std::abs(*y - *x);
  }
  if (const Point* p = std::get_if<Point>(&a)) {
    if (const Point* q = std::get_if<Point>(&b)) return std::hypot(q->x - p->x, q->y - p->y);
  }
  return 1;
}

std::optional<LayerValue> partOfValue(const LayerValue& whole, std::string_view part) {
  if (part.empty()) return whole;
  if (const Point* p = std::get_if<Point>(&whole)) return partOfPoint(*p, part);
  if (const Size* s = std::get_if<Size>(&whole)) return partOfSize(*s, part);
  if (const Rect* r = std::get_if<Rect>(&whole)) return partOfRect(*r, part);
  if (const AffineTransform* t = std::get_if<AffineTransform>(&whole)) return partOfTransform(*t, part);
  // Numbers and colours have no named parts.
  return std::nullopt;
}

// Gives a changed copy and leaves the whole untouched. An empty path replaces everything, but only
// with a value of the same kind, so the kind of the whole never changes.
std::optional<LayerValue> withPartOfValue(const LayerValue& whole, std::string_view part, const LayerValue& value) {
  if (part.empty()) {
    if (whole.index() != value.index()) return std::nullopt;
    return value;
  }
  // These two come before the number check because some of their parts are a Point or a Size.
  if (const Rect* r = std::get_if<Rect>(&whole)) return rectWithPart(*r, part, value);
  if (const AffineTransform* t = std::get_if<AffineTransform>(&whole)) return transformWithPart(*t, part, value);
  const double* v = std::get_if<double>(&value);
  if (!v) return std::nullopt;
  if (const Point* p = std::get_if<Point>(&whole)) {
    if (auto changed = pointWithPart(*p, part, *v)) return *changed;
  }
  if (const Size* s = std::get_if<Size>(&whole)) {
    if (auto changed = sizeWithPart(*s, part, *v)) return *changed;
  }
  return std::nullopt;
}

}  // namespace platform
