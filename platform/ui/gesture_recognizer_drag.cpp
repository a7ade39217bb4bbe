/*
 * Turns finger movement into swipes and pans by tracking the centroid of the fingers in window
 * coordinates. A swipe keeps a start point and time, and moved() decides it once, at the first
 * move that covers enough distance. A pan keeps an anchor instead: the translation is the centroid
 * minus that anchor, so began(), ended() and setTranslation() shift the anchor whenever the
 * centroid jumps or the count restarts. Views enter only when a result is read or set.
 */
#include "platform/ui/gesture_recognizer_drag.h"

#include <cmath>

#include "platform/ui/view.h"

namespace platform {

namespace {

Point minus(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point plus(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }

// A vector of window coordinates in the view's coordinates (null: left as it is).
Point vectorInView(Point vector, const View* view) {
  if (!view) return vector;
  // Converting the origin as well and subtracting it cancels the view's position, which must not
  // affect a distance or a velocity.
  return minus(view->convertPointFromView(vector, nullptr), view->convertPointFromView(Point{}, nullptr));
}

Point vectorFromView(Point vector, const View* view) {
  if (!view) return vector;
  return minus(view->convertPointToView(vector, nullptr), view->convertPointToView(Point{}, nullptr));
}

}  // namespace

// --- Swipe ------------------------------------------------------------------------------------------

void SwipeGestureRecognizer::began(const TouchSet&, const Event& event) {
  if (touches().size() > static_cast<std::size_t>(touchesRequired_)) {
    setState(GestureRecognizerState::Failed);
    return;
  }
  // Each further finger restarts the measurement, so a two-finger swipe counts from where and when
  // the second one landed.
  start_ = centroid();
  startTime_ = event.timestamp;
}

void SwipeGestureRecognizer::moved(const TouchSet&, const Event& event) {
  if (touches().size() != static_cast<std::size_t>(touchesRequired_)) return;
  if (event.timestamp - startTime_ > kMaximumDuration) {
    setState(GestureRecognizerState::Failed);
    return;
  }
  Point moved = minus(centroid(), start_);
  bool horizontal = std::abs(moved.x) >= std::abs(moved.y);
  double along = horizontal ? std::abs(moved.x) : std::abs(moved.y);
  double across = horizontal ? std::abs(moved.y) : std::abs(moved.x);
  // Still undecided: later moves are measured from the same start.
  if (along < kMinimumDistance) return;
  SwipeDirections way = horizontal ? (moved.x > 0 ? SwipeDirection::kRight : SwipeDirection::kLeft)
                                   : (moved.y > 0 ? SwipeDirection::kDown : SwipeDirection::kUp);
  // A move of (80, 5) has 5 across against a limit of 48 and is straight; (60, 60) has 60 against
  // 36 and fails.
  bool straight = across <= along * kMaximumSlope;
  setState((direction_ & way) && straight ? GestureRecognizerState::Recognized : GestureRecognizerState::Failed);
}

void SwipeGestureRecognizer::ended(const TouchSet&, const Event&) { setState(GestureRecognizerState::Failed); }

// --- Pan ----------------------------------------------------------------------------------------------

Point PanGestureRecognizer::translationInView(const View* view) const {
  return vectorInView(minus(centroid(), anchor_), view);
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
  // The inverse of translationInView(): with the centroid at (140, 210), a translation of zero
  // puts the anchor there, and a move to (150, 210) then reads (10, 0).
  anchor_ = minus(centroid(), vectorFromView(translation, view));
}

Point PanGestureRecognizer::velocityInView(const View* view) const { return vectorInView(velocity_, view); }

void PanGestureRecognizer::began(const TouchSet& touches, const Event& event) {
  std::size_t down = this->touches().size();
  if (down > static_cast<std::size_t>(maximumTouches_)) {
    if (state() == GestureRecognizerState::Possible) setState(GestureRecognizerState::Failed);
    return;
  }
  Point now = centroid();
  // True when all the fingers down are new, so a fresh pan starts here.
  if (down == touches.size()) {
    anchor_ = now;
    velocity_ = {};
  } else {
    // A finger joining moves the middle; the translation stays where it was.
    anchor_ = plus(anchor_, minus(now, centroidWithout(touches)));
  }
  // Without this the next move would count the centroid's jump as velocity.
  last_ = now;
  lastTime_ = event.timestamp;
}

void PanGestureRecognizer::moved(const TouchSet&, const Event& event) {
  Point now = centroid();
  double elapsed = event.timestamp - lastTime_;
  // Two events with the same timestamp keep the previous velocity rather than divide by zero.
  if (elapsed > 0) velocity_ = {(now.x - last_.x) / elapsed, (now.y - last_.y) / elapsed};
  last_ = now;
  lastTime_ = event.timestamp;
  if (state() != GestureRecognizerState::Possible) {
    setState(GestureRecognizerState::Changed);
    return;
  }
  Point moved = minus(now, anchor_);
  bool enoughFingers = touches().size() >= static_cast<std::size_t>(minimumTouches_);
  // The anchor stays put on beginning, so the first translation includes the distance spent on the
  // hysteresis.
  if (enoughFingers && std::hypot(moved.x, moved.y) > kHysteresis) setState(GestureRecognizerState::Began);
}

void PanGestureRecognizer::ended(const TouchSet& touches, const Event&) {
  // The lifted fingers are still in touches() at this point, hence the subtraction.
  std::size_t left = this->touches().size() - touches.size();
  if (left >= static_cast<std::size_t>(minimumTouches_)) {
    // A finger leaving moves the middle; the translation stays where it was.
    anchor_ = plus(anchor_, minus(centroidWithout(touches), centroid()));
    last_ = centroidWithout(touches);
    return;
  }
  setState(state() == GestureRecognizerState::Possible ? GestureRecognizerState::Failed
                                                       : GestureRecognizerState::Ended);
}

void PanGestureRecognizer::reset() {
  velocity_ = {};
  GestureRecognizer::reset();
}

}  // namespace platform
