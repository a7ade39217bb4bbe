#pragma once
// Recognizers of moving fingers: swipes and pans (gesture_recognizer.h for the states and the
// way recognizers meet).
//
// Swipe (discrete): the required fingers move at least kMinimumDistance, mostly along one axis
// (the other axis gets at most kMaximumSlope of the movement), within kMaximumDuration of coming
// down. It is recognized when that direction is one of its directions, and fails otherwise.
//
// Pan (continuous): between the minimum and maximum number of fingers move more than
// kHysteresis points: it begins, changes with every move and ends when too few fingers are left.
// The translation is measured from where the fingers came down (a finger joining or leaving does
// not make it jump); the velocity is that of the last move, in points a second on the main run
// loop's clock.

#include <algorithm>
#include <climits>
#include <memory>

#include "platform/ui/gesture_recognizer.h"

namespace platform {

// The phone's bits, combined as a mask.
using SwipeDirections = unsigned;
namespace SwipeDirection {
inline constexpr SwipeDirections kRight = 1u << 0;
inline constexpr SwipeDirections kLeft = 1u << 1;
inline constexpr SwipeDirections kUp = 1u << 2;
inline constexpr SwipeDirections kDown = 1u << 3;
}  // namespace SwipeDirection

class SwipeGestureRecognizer : public GestureRecognizer {
 public:
  static constexpr double kMinimumDistance = 40;
  static constexpr double kMaximumSlope = 0.6;
  static constexpr double kMaximumDuration = 0.5;

  using GestureRecognizer::GestureRecognizer;

  SwipeDirections direction() const { return direction_; }
  void setDirection(SwipeDirections direction) { direction_ = direction; }
  int numberOfTouchesRequired() const { return touchesRequired_; }
  void setNumberOfTouchesRequired(int touches) { touchesRequired_ = std::max(1, touches); }

 protected:
  void began(const TouchSet& touches, const Event& event) override;
  void moved(const TouchSet& touches, const Event& event) override;
  void ended(const TouchSet& touches, const Event& event) override;

 private:
  SwipeDirections direction_ = SwipeDirection::kRight;
  int touchesRequired_ = 1;
  Point start_;
  double startTime_ = 0;
};

class PanGestureRecognizer : public GestureRecognizer {
 public:
  static constexpr double kHysteresis = 10;

  using GestureRecognizer::GestureRecognizer;

  int minimumNumberOfTouches() const { return minimumTouches_; }
  void setMinimumNumberOfTouches(int touches) { minimumTouches_ = std::max(1, touches); }
  int maximumNumberOfTouches() const { return maximumTouches_; }
  void setMaximumNumberOfTouches(int touches) { maximumTouches_ = std::max(1, touches); }

  // In the view's coordinates (null: the window's).
  Point translationInView(const View* view) const;
  void setTranslation(Point translation, const View* view);
  Point velocityInView(const View* view) const;

 protected:
  void began(const TouchSet& touches, const Event& event) override;
  void moved(const TouchSet& touches, const Event& event) override;
  void ended(const TouchSet& touches, const Event& event) override;
  void reset() override;

 private:
  int minimumTouches_ = 1;
  int maximumTouches_ = INT_MAX;
  // In window coordinates: where the translation counts from, the last middle of the fingers
  // and its time, and the velocity of the last move.
  Point anchor_;
  Point last_;
  double lastTime_ = 0;
  Point velocity_;
};

}  // namespace platform
