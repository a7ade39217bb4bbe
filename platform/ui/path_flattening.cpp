/*
 * Turns a path into straight chords and measures along them. flattenPath walks the elements while
 * tracking the current point and the start of the subpath, and appends to steps and jumps
 * together, so one index serves both. A step leaves out the point it starts from, which is the
 * last point of the step before it or flat.start. For that reason polylineLength and
 * pointAlongPolyline take that point separately as `from`.
 */
#include "platform/ui/path_flattening.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

constexpr int kCurveChords = 16;
constexpr double kTurn = 2 * std::numbers::pi;

Point cubicPoint(Point p0, Point p1, Point p2, Point p3, double s) {
  double u = 1 - s;
  double a = u * u * u, b = 3 * u * u * s, c = 3 * u * s * s, d = s * s * s;
  return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

Point quadPoint(Point p0, Point p1, Point p2, double s) {
  double u = 1 - s;
  return {u * u * p0.x + 2 * u * s * p1.x + s * s * p2.x, u * u * p0.y + 2 * u * s * p1.y + s * s * p2.y};
}

// The sweep of an arc with the drawing-context direction flag (see path.h).
double arcSweep(const Path::Element& arc) {
  // Angles alone leave the way round open, so the flag decides: from 0 to -π/2 the sweep is 3π/2
  // when not clockwise and stays -π/2 when clockwise. A difference of a full turn or more becomes
  // exactly one turn.
  double sweep = arc.endAngle - arc.startAngle;
  if (std::abs(sweep) >= kTurn) return arc.clockwise ? -kTurn : kTurn;
  if (!arc.clockwise && sweep < 0) sweep += kTurn;
  if (arc.clockwise && sweep > 0) sweep -= kTurn;
  return sweep;
}

std::vector<Point> arcPoints(const Path::Element& arc) {
  double sweep = arcSweep(arc);
  // Chords grow with the sweep: a full turn gets 64, a quarter turn 16, and the tiniest arc still
  // 2.
  int chords = std::max(2, static_cast<int>(std::ceil(std::abs(sweep) / kTurn * 4 * kCurveChords)));
  std::vector<Point> points;
  // Counts from 0, so the arc's own start is included and the line joining the current point to it
  // belongs to the step.
  for (int i = 0; i <= chords; ++i) {
    double angle = arc.startAngle + sweep * i / chords;
    points.push_back({arc.points[0].x + arc.radius * std::cos(angle), arc.points[0].y + arc.radius * std::sin(angle)});
  }
  return points;
}

std::vector<Point> curvePoints(const Path::Element& e, Point from) {
  std::vector<Point> points;
  // Counts from 1 because `from` already ends the step before.
  for (int i = 1; i <= kCurveChords; ++i) {
    double s = static_cast<double>(i) / kCurveChords;
    points.push_back(e.kind == Path::Kind::CurveTo ? cubicPoint(from, e.points[0], e.points[1], e.points[2], s)
                                                   : quadPoint(from, e.points[0], e.points[1], s));
  }
  return points;
}

}  // namespace

FlattenedPath flattenPath(const Path& path) {
  FlattenedPath flat;
  Point current;
  Point subpathStart;
  bool started = false;
  for (const Path::Element& e : path.elements()) {
    std::vector<Point> step;
    bool jump = false;
    switch (e.kind) {
      case Path::Kind::MoveTo:
        current = subpathStart = e.points[0];
        if (!started) {
          flat.start = current;
          started = true;
          // Goes on to the next element, so the opening move sets the start without adding a step.
          continue;
        }
        // A later move keeps its target as a step, so the next one has a point to start from.
        // polylineLength would measure the gap, so callers must look at the jump flag.
        step = {current};
        jump = true;
        break;
      case Path::Kind::LineTo:
        step = {e.points[0]};
        break;
      case Path::Kind::QuadCurveTo:
      case Path::Kind::CurveTo:
        step = curvePoints(e, current);
        break;
      case Path::Kind::Arc:
        step = arcPoints(e);
        break;
      case Path::Kind::Close:
        step = {subpathStart};
        break;
    }
    if (!started) {
      // A path that opens without a move starts where its first step does.
      flat.start = step.front();
      // A later Close has to return to this point too.
      subpathStart = flat.start;
      started = true;
    }
    // Must be read before the step is moved into the result on the next line.
    current = step.back();
    flat.steps.push_back(std::move(step));
    flat.jumps.push_back(jump);
  }
  return flat;
}

double polylineLength(Point from, const std::vector<Point>& points) {
  double length = 0;
  for (const Point& p : points) {
    length += std::hypot(p.x - from.x, p.y - from.y);
    from = p;
  }
  return length;
}

Point pointAlongPolyline(Point from, const std::vector<Point>& points, double t) {
  if (points.empty()) return from;
  double total = polylineLength(from, points);
  // With no length there is no fraction to measure: stay at the start until t reaches 1, then give
  // the last point.
  if (total <= 0) return t < 1 ? from : points.back();
  // Uses up whole pieces until the wanted distance falls inside one. From (0,0) through (3,0) and
  // (3,4) with t = 0.5, 3.5 is wanted; the first piece takes 3, and 0.5 of the second's 4 gives
  // (3,0.5).
  double wanted = std::clamp(t, 0.0, 1.0) * total;
  for (const Point& p : points) {
    double piece = std::hypot(p.x - from.x, p.y - from.y);
    if (piece > 0 && wanted <= piece) {
      double s = wanted / piece;
      return {from.x + (p.x - from.x) * s, from.y + (p.y - from.y) * s};
    }
    wanted -= piece;
    from = p;
  }
  // Reached when rounding leaves slightly more distance wanted than the last piece holds.
  return points.back();
}

}  // namespace platform
