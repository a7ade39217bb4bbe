#pragma once
// A path as runs of points, for moving along it: each element after the first move is one step,
// given as the points it passes through after its start (curves and arcs in short chords).

#include <vector>

#include "platform/graphics/path.h"

namespace platform {

struct FlattenedPath {
  Point start;
  std::vector<std::vector<Point>> steps;
  // Steps that move without drawing (a move inside the path): no length, nothing stroked.
  std::vector<bool> jumps;
};

FlattenedPath flattenPath(const Path& path);

// The length of a step's polyline from `from`.
double polylineLength(Point from, const std::vector<Point>& points);
// The point at fraction t (0..1) of the polyline's length.
Point pointAlongPolyline(Point from, const std::vector<Point>& points, double t);

}  // namespace platform
