#pragma once
// Recognizers of two fingers moving against each other: pinches and rotations
// (gesture_recognizer.h for the states and the way recognizers meet). Both are continuous: they
// begin once the two fingers have pinched by more than kThreshold points (turned by more than
// kThreshold radians), change with every move after and end when a finger goes up. A third
// finger fails a gesture not yet begun and is left out of a running one.
//
// Scale and rotation count from where the fingers came down, or from the value set last while
// they are down; the velocity is that of the last move, per second on the main run loop's clock.

#include <string>

#include "platform/ui/gesture_recognizer.h"

namespace platform {

// What pinch and rotation share: two fingers, a measure between them, and a value that follows
// the measure.
class TwoFingerGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;

  // Per second.
  double velocity() const { return velocity_; }

 protected:
  // The measure between the two fingers (window coordinates) and the value for it; the value at
  // the start of the gesture and how far the measure must move before it begins.
  virtual double measure(Point first, Point second) const = 0;
  virtual double valueFor(double base, double startMeasure, double measure) const = 0;
  virtual double restingValue() const = 0;
  virtual double threshold() const = 0;
  // The measure made to follow on from the last one (angles unwrapped); the default keeps it.
  virtual double following(double /*last*/, double measure) const { return measure; }

  double value() const { return value_; }
  // Sets the value and counts later moves from here.
  void setValue(double value);

  void began(const TouchSet& touches, const Event& event) override;
  void moved(const TouchSet& touches, const Event& event) override;
  void ended(const TouchSet& touches, const Event& event) override;
  void reset() override;

 private:
  double currentMeasure() const;

  double value_ = 0;
  double base_ = 0;
  double startMeasure_ = 0;
  double lastMeasure_ = 0;
  double lastTime_ = 0;
  double velocity_ = 0;
  bool measuring_ = false;
};

class PinchGestureRecognizer : public TwoFingerGestureRecognizer {
 public:
  static constexpr double kThreshold = 8;

  PinchGestureRecognizer();
  PinchGestureRecognizer(const ActionTarget& target, std::string action, GestureAction call);

  // The distance between the fingers as a multiple of where it started; 1 at rest.
  double scale() const { return value(); }
  void setScale(double scale) { setValue(scale); }

 protected:
  double measure(Point first, Point second) const override;
  double valueFor(double base, double startMeasure, double measure) const override;
  double restingValue() const override { return 1; }
  double threshold() const override { return kThreshold; }
};

class RotationGestureRecognizer : public TwoFingerGestureRecognizer {
 public:
  static constexpr double kThreshold = 0.07;

  using TwoFingerGestureRecognizer::TwoFingerGestureRecognizer;

  // Radians, clockwise on screen positive; 0 at rest.
  double rotation() const { return value(); }
  void setRotation(double radians) { setValue(radians); }

 protected:
  double measure(Point first, Point second) const override;
  double valueFor(double base, double startMeasure, double measure) const override;
  double restingValue() const override { return 0; }
  double threshold() const override { return kThreshold; }
  double following(double last, double measure) const override;
};

}  // namespace platform
