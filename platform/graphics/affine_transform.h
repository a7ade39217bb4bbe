#pragma once
// A 2-D affine transform in the phone's convention: a point (x, y) maps to
//   (a·x + c·y + tx, b·x + d·y + ty).
// Composition reads left to right: t1.concatenating(t2) applies t1 first, then t2. The builders
// translatedBy / scaledBy / rotatedBy put the new step before the existing transform, so a
// transform built as identity().translatedBy(10, 0).rotatedBy(a) rotates a point first and then
// moves it, as the phone's transform helpers do. Positive angles turn from +x towards +y, which
// looks clockwise in the default y-down drawing space.

#include <cmath>

#include "platform/graphics/geometry.h"

namespace platform {

struct AffineTransform {
  double a = 1;
  double b = 0;
  double c = 0;
  double d = 1;
  double tx = 0;
  double ty = 0;

  static AffineTransform identity() { return {}; }
  static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static AffineTransform rotation(double radians) {
    double cs = std::cos(radians);
    double sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
  }

  bool isIdentity() const { return *this == AffineTransform{}; }

  // This transform followed by `then`.
  AffineTransform concatenating(const AffineTransform& then) const {
    return {a * then.a + b * then.c,
            a * then.b + b * then.d,
            c * then.a + d * then.c,
            c * then.b + d * then.d,
            tx * then.a + ty * then.c + then.tx,
            tx * then.b + ty * then.d + then.ty};
  }

  AffineTransform translatedBy(double x, double y) const { return translation(x, y).concatenating(*this); }
  AffineTransform scaledBy(double sx, double sy) const { return scale(sx, sy).concatenating(*this); }
  AffineTransform rotatedBy(double radians) const { return rotation(radians).concatenating(*this); }

  double determinant() const { return a * d - b * c; }
  bool isInvertible() const { return determinant() != 0 && std::isfinite(determinant()); }

  // The inverse; a transform that cannot be inverted is returned unchanged, as on the phone.
  AffineTransform inverted() const {
    if (!isInvertible()) return *this;
    double det = determinant();
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
  }

  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Sizes are vectors: the translation does not apply.
  Size apply(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
  // The bounding box of the transformed corners; the null rectangle stays null.
  Rect apply(const Rect& r) const {
    if (r.isNull()) return r;
    Point corners[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                        apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
    double x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Point& p : corners) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
  }

  friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

}  // namespace platform
