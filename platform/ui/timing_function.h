#pragma once
// Pacing of an animation: a cubic Bézier curve from (0, 0) to (1, 1) through two control points,
// mapping the fraction of time gone to the fraction of the change shown, as the phone's media
// timing functions do. The named curves use the phone's control points.

namespace platform {

class TimingFunction {
 public:
  // Linear unless told otherwise.
  TimingFunction() = default;
  TimingFunction(double x1, double y1, double x2, double y2);

  static TimingFunction linear() { return {}; }
  static TimingFunction easeIn() { return {0.42, 0, 1, 1}; }
  static TimingFunction easeOut() { return {0, 0, 0.58, 1}; }
  static TimingFunction easeInEaseOut() { return {0.42, 0, 0.58, 1}; }
  // The curve implicit layer animations use.
  static TimingFunction standard() { return {0.25, 0.1, 0.25, 1}; }

  // The fraction of the change at the fraction of time t (clamped to 0..1).
  double evaluate(double t) const;

  friend bool operator==(const TimingFunction&, const TimingFunction&) = default;

 private:
  double x1_ = 0;
  double y1_ = 0;
  double x2_ = 1;
  double y2_ = 1;
};

}  // namespace platform
