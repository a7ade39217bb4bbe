#pragma once
// A reusable outline: lines, curves, arcs and closed shapes in user-space points. A drawing
// context adds it to its current path with addPath (views keep one for shapes and masks).
//
// Arcs take the phone's drawing-context direction flag: `clockwise` is meant in a y-up space, so
// `clockwise == false` runs with increasing angles, which looks clockwise in the default y-down
// space. (The phone's bezier-path objects use the opposite flag; pass !clockwise for those.)

#include <vector>

#include "platform/graphics/geometry.h"

namespace platform {

class Path {
 public:
  enum class Kind { MoveTo, LineTo, QuadCurveTo, CurveTo, Arc, Close };

  struct Element {
    Kind kind = Kind::MoveTo;
    // MoveTo/LineTo: points[0]. QuadCurveTo: control, end. CurveTo: control 1, control 2, end.
    // Arc: points[0] is the centre.
    Point points[3];
    double radius = 0;
    double startAngle = 0;
    double endAngle = 0;
    bool clockwise = false;
  };

  static Path rect(const Rect& rect);
  static Path roundedRect(const Rect& rect, double cornerRadius);
  static Path ellipse(const Rect& rect);

  void moveTo(Point p);
  void lineTo(Point p);
  void quadCurveTo(Point control, Point end);
  void curveTo(Point control1, Point control2, Point end);
  // A line from the current point to the arc's start, when there is a current point, then the arc.
  // Ends a whole turn or more apart draw one full circle.
  void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
  // Closed subpaths of their own.
  void addRect(const Rect& rect);
  // The corner radius is limited to half the shorter side.
  void addRoundedRect(const Rect& rect, double cornerRadius);
  void addEllipse(const Rect& rect);
  void close();

  bool isEmpty() const { return elements_.empty(); }
  const std::vector<Element>& elements() const { return elements_; }

 private:
  std::vector<Element> elements_;
};

}  // namespace platform
