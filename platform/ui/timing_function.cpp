#include "platform/ui/timing_function.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// One coordinate of the curve with end points 0 and 1 and control values p1, p2.
double bezier(double s, double p1, double p2) {
  double u = 1 - s;
  return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}

double bezierSlope(double s, double p1, double p2) {
  double u = 1 - s;
  return 3 * u * u * p1 + 6 * u * s * (p2 - p1) + 3 * s * s * (1 - p2);
}

}  // namespace

TimingFunction::TimingFunction(double x1, double y1, double x2, double y2)
    : x1_(std::clamp(x1, 0.0, 1.0)), y1_(y1), x2_(std::clamp(x2, 0.0, 1.0)), y2_(y2) {}

double TimingFunction::evaluate(double t) const {
  t = std::clamp(t, 0.0, 1.0);
  if (x1_ == y1_ && x2_ == y2_) return t;
  // The curve's x grows monotonically (control x within 0..1): Newton steps from t, falling back
  // to halving where the slope flattens.
  double s = t;
  for (int i = 0; i < 8; ++i) {
    double error = bezier(s, x1_, x2_) - t;
    if (std::abs(error) < 1e-9) return bezier(s, y1_, y2_);
    double slope = bezierSlope(s, x1_, x2_);
    if (std::abs(slope) < 1e-6) break;
    s -= error / slope;
  }
  double low = 0;
  double high = 1;
  s = t;
  for (int i = 0; i < 60; ++i) {
    double x = bezier(s, x1_, x2_);
    if (std::abs(x - t) < 1e-9) break;
    (x < t ? low : high) = s;
    s = (low + high) / 2;
  }
  return bezier(s, y1_, y2_);
}

}  // namespace platform
