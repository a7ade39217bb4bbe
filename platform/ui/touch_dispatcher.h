#pragma once
// Delivers touches to views as the phone does: a finger going down hit-tests the windows from the
// highest level down (in screen points), and its touch belongs to the view hit for the rest of its
// life; each phase reaches the touch interceptors of that view and its ancestors, then the view.
// Tests tap views by reference (tap), or move fingers by hand (touch) for drags and cancels.
//
// While the application ignores interaction (begin/endIgnoringInteractionEvents, counted), new
// touches are dropped; touches already down go on. Main thread only.

#include <memory>
#include <vector>

#include "platform/graphics/geometry.h"
#include "platform/ui/touch.h"

namespace platform {

class TouchDispatcher {
 public:
  // Taps within this time of the last touch's end, and this close to it, count on (double tap).
  static constexpr double kMultipleTapInterval = 0.35;
  static constexpr double kMultipleTapDistance = 20;

  static TouchDispatcher& shared();

  // A finger down and up at the middle of the view, hit-tested like any touch. Answers the view
  // that took the touch (another view covering this one takes it, as on the phone), or null when
  // it was dropped: interaction ignored, the view not in a shown window, nothing hit.
  std::shared_ptr<View> tap(const View& view);
  // One phase of a finger at a point of the screen. Began hit-tests; the other phases go to the
  // view the finger began on (and are dropped for a finger that is not down). Answers that view,
  // or null when dropped.
  std::shared_ptr<View> touch(Point screenPoint, TouchPhase phase, int finger = 0);
  // Cancels every touch that is down.
  void cancelAll();
  // The touches down now.
  TouchSet activeTouches() const;

  void beginIgnoringInteractionEvents();
  void endIgnoringInteractionEvents();
  bool isIgnoringInteractionEvents() const { return ignoring_ > 0; }

  TouchDispatcher(const TouchDispatcher&) = delete;
  TouchDispatcher& operator=(const TouchDispatcher&) = delete;

 private:
  struct Tracked {
    int finger = 0;
    std::shared_ptr<Touch> touch;
    std::vector<std::shared_ptr<TouchInterceptor>> interceptors;
    bool claimed = false;
  };

  TouchDispatcher() = default;
  std::shared_ptr<View> begin(Point screenPoint, int finger);
  bool blockedByExclusiveTouch(const View& view) const;
  void deliver(Tracked& tracked, TouchPhase phase);
  Event currentEvent() const;
  void reset();

  std::vector<Tracked> active_;
  int ignoring_ = 0;
  double lastEndTime_ = -1;
  Point lastEndPoint_;
  int lastTapCount_ = 0;
};

}  // namespace platform
