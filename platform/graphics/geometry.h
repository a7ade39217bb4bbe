#pragma once
// Points, sizes, rectangles and edge insets in points (double precision, as the phone's 64-bit
// floating type), with the phone's rectangle rules:
//   - a rectangle may have a negative size; the edges are found by standardising it first;
//   - the null rectangle (infinite origin) means "no rectangle at all": it is what a failed
//     intersection or an over-deep inset gives, and unions skip it;
//   - an empty rectangle has no area (zero width or height) but still has a place.

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  double width = 0;
  double height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// Insets from each edge of a rectangle, positive inwards.
struct EdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
  friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

struct Rect {
  Point origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(Point o, Size s) : origin(o), size(s) {}
  constexpr Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}

  static Rect null() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    return Rect(inf, inf, 0, 0);
  }

  bool isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }
  bool isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

  // The same rectangle with a non-negative size.
  Rect standardized() const {
    Rect r = *this;
    if (r.size.width < 0) {
      r.origin.x += r.size.width;
      r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
      r.origin.y += r.size.height;
      r.size.height = -r.size.height;
    }
    return r;
  }

  double minX() const { return std::min(origin.x, origin.x + size.width); }
  double maxX() const { return std::max(origin.x, origin.x + size.width); }
  double midX() const { return origin.x + size.width / 2; }
  double minY() const { return std::min(origin.y, origin.y + size.height); }
  double maxY() const { return std::max(origin.y, origin.y + size.height); }
  double midY() const { return origin.y + size.height / 2; }
  double width() const { return std::abs(size.width); }
  double height() const { return std::abs(size.height); }
  Point center() const { return {midX(), midY()}; }

  // Shrinks by dx on the left and right and dy on the top and bottom (negative values grow);
  // null when the result would have a negative size.
  Rect insetBy(double dx, double dy) const {
    if (isNull()) return null();
    Rect r = standardized();
    r.origin.x += dx;
    r.origin.y += dy;
    r.size.width -= 2 * dx;
    r.size.height -= 2 * dy;
    if (r.size.width < 0 || r.size.height < 0) return null();
    return r;
  }

  // The rectangle inside the insets (plain arithmetic, as the phone's edge-inset helper: the
  // result may have a negative size).
  Rect inset(const EdgeInsets& insets) const {
    return Rect(origin.x + insets.left, origin.y + insets.top, size.width - insets.left - insets.right,
                size.height - insets.top - insets.bottom);
  }

  Rect offsetBy(double dx, double dy) const {
    if (isNull()) return null();
    return Rect(origin.x + dx, origin.y + dy, size.width, size.height);
  }

  // The smallest rectangle on whole coordinates that holds this one.
  Rect integral() const {
    if (isNull()) return null();
    double x0 = std::floor(minX());
    double y0 = std::floor(minY());
    return Rect(x0, y0, std::ceil(maxX()) - x0, std::ceil(maxY()) - y0);
  }

  // The common part; null when the rectangles lie apart. Rectangles that only touch give a
  // rectangle of zero width or height on the shared edge.
  Rect intersection(const Rect& other) const {
    if (isNull() || other.isNull()) return null();
    double x0 = std::max(minX(), other.minX());
    double y0 = std::max(minY(), other.minY());
    double x1 = std::min(maxX(), other.maxX());
    double y1 = std::min(maxY(), other.maxY());
    if (x1 < x0 || y1 < y0) return null();
    return Rect(x0, y0, x1 - x0, y1 - y0);
  }

  // The smallest rectangle holding both; a null rectangle adds nothing.
  Rect unionWith(const Rect& other) const {
    if (isNull()) return other.standardized();
    if (other.isNull()) return standardized();
    double x0 = std::min(minX(), other.minX());
    double y0 = std::min(minY(), other.minY());
    double x1 = std::max(maxX(), other.maxX());
    double y1 = std::max(maxY(), other.maxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
  }

  // Whether the rectangles share some area (touching edges do not count).
  bool intersects(const Rect& other) const {
    Rect common = intersection(other);
    return !common.isNull() && common.size.width > 0 && common.size.height > 0;
  }

  // The point lies inside: the min edges belong to the rectangle, the max edges do not.
  bool contains(Point p) const {
    if (isNull()) return false;
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
  }

  // The other rectangle lies wholly inside this one (edges may coincide); never for null ones.
  bool contains(const Rect& other) const {
    if (isNull() || other.isNull()) return false;
    return other.minX() >= minX() && other.maxX() <= maxX() && other.minY() >= minY() && other.maxY() <= maxY();
  }

  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace platform
