#pragma once
// Recognizers of fingers held still: taps and long presses (gesture_recognizer.h for the
// states and the way recognizers meet).
//
// Tap (discrete): the required number of fingers come down together and go up, the required
// number of times, each tap starting within kTapInterval of the last one's end; a finger that
// moves more than kAllowableMovement fails it. A one-finger single tap leaves touches on an
// enabled control inside its view to the control, as on the phone.
//
// Long press (continuous): the required fingers stay down, within the allowable movement, for
// the minimum press duration on the main run loop's clock: it begins then, changes as they move
// and ends when one goes up. Lifted or moved too far before that, it fails.

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/foundation/member_timer.h"
#include "platform/ui/gesture_recognizer.h"

namespace platform {

class Timer;

class TapGestureRecognizer : public GestureRecognizer {
 public:
  static constexpr double kAllowableMovement = 10;
  static constexpr double kTapInterval = 0.35;

  using GestureRecognizer::GestureRecognizer;
  ~TapGestureRecognizer() override;

  int numberOfTapsRequired() const { return tapsRequired_; }
  void setNumberOfTapsRequired(int taps) { tapsRequired_ = std::max(1, taps); }
  int numberOfTouchesRequired() const { return touchesRequired_; }
  void setNumberOfTouchesRequired(int touches) { touchesRequired_ = std::max(1, touches); }

 protected:
  bool acceptsTouch(const Touch& touch) const override;
  void began(const TouchSet& touches, const Event& event) override;
  void moved(const TouchSet& touches, const Event& event) override;
  void ended(const TouchSet& touches, const Event& event) override;
  void reset() override;

 private:
  void waitForNextTap();

  int tapsRequired_ = 1;
  int touchesRequired_ = 1;
  int taps_ = 0;
  std::size_t fingersThisTap_ = 0;
  std::vector<std::pair<const Touch*, Point>> starts_;
  MemberTimer nextTapTimer_;
};

class LongPressGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  ~LongPressGestureRecognizer() override;

  double minimumPressDuration() const { return minimumPressDuration_; }
  void setMinimumPressDuration(double seconds) { minimumPressDuration_ = std::max(0.0, seconds); }
  int numberOfTouchesRequired() const { return touchesRequired_; }
  void setNumberOfTouchesRequired(int touches) { touchesRequired_ = std::max(1, touches); }
  double allowableMovement() const { return allowableMovement_; }
  void setAllowableMovement(double points) { allowableMovement_ = std::max(0.0, points); }

 protected:
  void began(const TouchSet& touches, const Event& event) override;
  void moved(const TouchSet& touches, const Event& event) override;
  void ended(const TouchSet& touches, const Event& event) override;
  void reset() override;

 private:
  double minimumPressDuration_ = 0.5;
  int touchesRequired_ = 1;
  double allowableMovement_ = 10;
  std::vector<std::pair<const Touch*, Point>> starts_;
  MemberTimer pressTimer_;
};

}  // namespace platform
