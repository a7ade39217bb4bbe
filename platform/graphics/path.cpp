/*
 * Builds an outline as a list of elements that are only recorded here; no curve is flattened and
 * no arc is resolved until something reads the list. The static makers start from an empty path
 * and call the matching add method, which composes its shape from the basic moves, lines, curves
 * and arcs. Each composed shape opens with a move and ends with a close, so it can follow other
 * content without joining it.
 */
#include "platform/graphics/path.h"

#include <algorithm>
#include <numbers>

namespace platform {

namespace {

constexpr double kPi = std::numbers::pi;

}  // namespace

Path Path::rect(const Rect& rect) {
  Path path;
  path.addRect(rect);
  return path;
}

Path Path::roundedRect(const Rect& rect, double cornerRadius) {
  Path path;
  path.addRoundedRect(rect, cornerRadius);
  return path;
}

Path Path::ellipse(const Rect& rect) {
  Path path;
  path.addEllipse(rect);
  return path;
}

void Path::moveTo(Point p) {
  Element e;
  e.kind = Kind::MoveTo;
  e.points[0] = p;
  elements_.push_back(e);
}

void Path::lineTo(Point p) {
  Element e;
  e.kind = Kind::LineTo;
  e.points[0] = p;
  elements_.push_back(e);
}

void Path::quadCurveTo(Point control, Point end) {
  Element e;
  e.kind = Kind::QuadCurveTo;
  e.points[0] = control;
  e.points[1] = end;
  elements_.push_back(e);
}

void Path::curveTo(Point control1, Point control2, Point end) {
  Element e;
  e.kind = Kind::CurveTo;
  e.points[0] = control1;
  e.points[1] = control2;
  e.points[2] = end;
  elements_.push_back(e);
}

void Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
  Element e;
  e.kind = Kind::Arc;
  e.points[0] = center;
  e.radius = radius;
  e.startAngle = startAngle;
  e.endAngle = endAngle;
  e.clockwise = clockwise;
  elements_.push_back(e);
}

// The corners are taken as given, not standardized, so a negative width or height reverses the
// direction in which the outline runs. A null rect adds nothing.
void Path::addRect(const Rect& rect) {
  if (rect.isNull()) return;
  moveTo({rect.origin.x, rect.origin.y});
  lineTo({rect.origin.x + rect.size.width, rect.origin.y});
  lineTo({rect.origin.x + rect.size.width, rect.origin.y + rect.size.height});
  lineTo({rect.origin.x, rect.origin.y + rect.size.height});
  close();
}

void Path::addRoundedRect(const Rect& rect, double cornerRadius) {
  if (rect.isNull()) return;
  Rect r = rect.standardized();
  // More than half the shorter side would make neighbouring corners overlap: a 100 by 40 rect
  // asked for 30 gets 20. Standardizing first keeps the upper limit from being negative, which
  // clamp does not allow.
  double radius = std::clamp(cornerRadius, 0.0, std::min(r.width(), r.height()) / 2);
  if (radius <= 0) {
    addRect(r);
    return;
  }
  // Clockwise on screen from the top edge: increasing angles in the y-down space.
  moveTo({r.minX() + radius, r.minY()});
  // No lineTo is needed for the straight sides, since each arc first draws a line from the current
  // point to its own start.
  addArc({r.maxX() - radius, r.minY() + radius}, radius, -kPi / 2, 0, false);
  addArc({r.maxX() - radius, r.maxY() - radius}, radius, 0, kPi / 2, false);
  addArc({r.minX() + radius, r.maxY() - radius}, radius, kPi / 2, kPi, false);
  addArc({r.minX() + radius, r.minY() + radius}, radius, kPi, 3 * kPi / 2, false);
  close();
}

void Path::addEllipse(const Rect& rect) {
  if (rect.isNull()) return;
  Rect r = rect.standardized();
  // Four cubic quarter arcs: an ellipse is a circle scaled, and curves scale exactly.
  constexpr double k = 0.5522847498307936;  // 4/3 · (√2 − 1)
  double rx = r.width() / 2;
  double ry = r.height() / 2;
  double cx = r.midX();
  double cy = r.midY();
  // Starts at the rightmost point and goes through the bottom, left and top, the same way round as
  // the rounded rect. With rx 50 the control points lie about 27.6 from the axis.
  moveTo({cx + rx, cy});
  curveTo({cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry});
  curveTo({cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy});
  curveTo({cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry});
  curveTo({cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy});
  close();
}

void Path::close() {
  Element e;
  e.kind = Kind::Close;
  elements_.push_back(e);
}

}  // namespace platform
