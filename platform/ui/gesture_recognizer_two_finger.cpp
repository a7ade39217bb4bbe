/*
 * Reduces two fingers to one number, a distance for pinches or an angle for rotations, and turns
 * its change since the start into a value. The shared base class drives states, velocity and
 * timing, while the subclasses supply the measure and the formula. Measuring starts with the
 * second finger and stops when fewer than two are left.
 */
#include "platform/ui/gesture_recognizer_two_finger.h"

#include <cmath>
#include <numbers>

namespace platform {

// --- Two fingers ----------------------------------------------------------------------------------

double TwoFingerGestureRecognizer::currentMeasure() const {
  // Needs two fingers down: began() checks the count, and moved() relies on measuring_.
  const TouchSet& down = touches();
  return measure(down[0]->locationInView(nullptr), down[1]->locationInView(nullptr));
}

void TwoFingerGestureRecognizer::setValue(double value) {
  value_ = value;
  base_ = value;
  // Later moves count from here: a scale set to 1 at distance 200 reads 1.5 at 300.
  startMeasure_ = lastMeasure_;
}

void TwoFingerGestureRecognizer::began(const TouchSet&, const Event& event) {
  std::size_t down = touches().size();
  if (down > 2) {
    // A third finger fails a gesture that has not begun but leaves a running one going.
    if (state() == GestureRecognizerState::Possible) setState(GestureRecognizerState::Failed);
    return;
  }
  if (down < 2) return;
  startMeasure_ = lastMeasure_ = currentMeasure();
  base_ = value_;
  lastTime_ = event.timestamp;
  measuring_ = true;
}

void TwoFingerGestureRecognizer::moved(const TouchSet&, const Event& event) {
  if (!measuring_) return;
  double now = following(lastMeasure_, currentMeasure());
  lastMeasure_ = now;
  double value = valueFor(base_, startMeasure_, now);
  double elapsed = event.timestamp - lastTime_;
  // Must run before value_ is replaced below, as it needs the previous value.
  if (elapsed > 0) velocity_ = (value - value_) / elapsed;
  lastTime_ = event.timestamp;
  if (state() == GestureRecognizerState::Possible) {
    // Below the threshold value_ stays unchanged, so readers see no movement before the gesture
    // begins.
    if (std::abs(now - startMeasure_) <= threshold()) return;
    value_ = value;
    setState(GestureRecognizerState::Began);
    return;
  }
  value_ = value;
  setState(GestureRecognizerState::Changed);
}

void TwoFingerGestureRecognizer::ended(const TouchSet& touches, const Event&) {
  // The lifted fingers still count in touches(), so this asks whether two remain.
  if (this->touches().size() - touches.size() >= 2) return;
  measuring_ = false;
  setState(state() == GestureRecognizerState::Possible ? GestureRecognizerState::Failed
                                                       : GestureRecognizerState::Ended);
}

void TwoFingerGestureRecognizer::reset() {
  value_ = base_ = restingValue();
  velocity_ = 0;
  measuring_ = false;
  GestureRecognizer::reset();
}

// --- Pinch ------------------------------------------------------------------------------------------

PinchGestureRecognizer::PinchGestureRecognizer() { setScale(1); }

PinchGestureRecognizer::PinchGestureRecognizer(const ActionTarget& target, std::string action, GestureAction call)
    : TwoFingerGestureRecognizer(target, std::move(action), std::move(call)) {
  setScale(1);
}

double PinchGestureRecognizer::measure(Point first, Point second) const {
  return std::hypot(second.x - first.x, second.y - first.y);
}

double PinchGestureRecognizer::valueFor(double base, double startMeasure, double measure) const {
  // Fingers that start on the same point give no ratio, so the scale stays at its base.
  return startMeasure > 0 ? base * measure / startMeasure : base;
}

// --- Rotation -----------------------------------------------------------------------------------------

double RotationGestureRecognizer::measure(Point first, Point second) const {
  return std::atan2(second.y - first.y, second.x - first.x);
}

double RotationGestureRecognizer::following(double last, double measure) const {
  // Takes the shortest way round: from 3.1 to -3.1 the raw difference is -6.2, the step about
  // 0.083 and the result about 3.183. The angle can thus grow past half a turn without jumping.
  double step = std::remainder(measure - last, 2 * std::numbers::pi);
  return last + step;
}

double RotationGestureRecognizer::valueFor(double base, double startMeasure, double measure) const {
  return base + (measure - startMeasure);
}

}  // namespace platform
