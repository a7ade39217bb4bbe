#pragma once
// Touches and the events that carry them. A touch belongs to the view hit when it began for its
// whole life, whatever it moves over; its locations convert into any view's coordinates.

#include <memory>
#include <vector>

#include "platform/graphics/geometry.h"

namespace platform {

class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

class Touch {
 public:
  TouchPhase phase() const { return phase_; }
  // Taps in quick succession at nearly the same place: 1, 2, 3...
  int tapCount() const { return tapCount_; }
  double timestamp() const { return timestamp_; }
  // The view hit when the touch began, and its window.
  std::shared_ptr<View> view() const { return view_.lock(); }
  std::shared_ptr<Window> window() const { return window_.lock(); }

  // Where the finger is, in the view's coordinates (null: the window's).
  Point locationInView(const View* view) const;
  Point previousLocationInView(const View* view) const;

 private:
  friend class TouchDispatcher;

  TouchPhase phase_ = TouchPhase::Began;
  int tapCount_ = 1;
  double timestamp_ = 0;
  Point location_;  // in the window
  Point previousLocation_;
  std::weak_ptr<View> view_;
  std::weak_ptr<Window> window_;
};

using TouchSet = std::vector<std::shared_ptr<Touch>>;

struct Event {
  double timestamp = 0;
  // Every touch on the screen now.
  TouchSet allTouches;
};

// Something besides the view that watches the touches delivered to a view or its subviews:
// gesture recognizers attach this way (View::addTouchInterceptor). Each phase reaches the
// interceptors of the touched view and its ancestors, nearest first, before the view; once one
// claims the touches, the view gets touchesCancelled and nothing more of them.
class TouchInterceptor {
 public:
  virtual ~TouchInterceptor() = default;
  virtual void touchesBegan(const TouchSet&, const Event&) {}
  virtual void touchesMoved(const TouchSet&, const Event&) {}
  virtual void touchesEnded(const TouchSet&, const Event&) {}
  virtual void touchesCancelled(const TouchSet&, const Event&) {}
  virtual bool claimsTouches() const { return false; }
};

}  // namespace platform
