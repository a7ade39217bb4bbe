#pragma once
// Gesture recognizers: watchers attached to a view that turn the touches on it (and on its
// subviews) into taps, swipes, long presses, pans, pinches and rotations. They see each touch
// before the view does (touch.h's interceptors); once one recognizes its gesture the view's
// touches are cancelled, unless cancelsTouchesInView is off.
//
// States as on the phone: a recognizer starts possible. A discrete gesture (tap, swipe) ends in
// recognized or failed; a continuous one (long press, pan, pinch, rotation) goes began, changed...,
// then ended, cancelled or failed. Actions are called on began, changed, recognized/ended and
// cancelled. Back in possible once its touches are up (on the next turn of the main run loop, so
// the state can still be read right after the gesture).
//
// Before a recognizer leaves possible, its delegate may refuse (gestureRecognizerShouldBegin); it
// waits while a recognizer it requires to fail (requireGestureRecognizerToFail) might still
// succeed, and fails when that one succeeds. Two recognizers do not run a continuous gesture at
// once unless a delegate allows it (shouldRecognizeSimultaneously): one that begins fails the
// others still possible, and none begins while another runs. Discrete recognizers exclude no one,
// so a single tap and a double tap on one view both fire unless the single requires the double to
// fail.
//
// Timing runs on the main run loop's clock. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/geometry.h"
#include "platform/ui/control.h"
#include "platform/ui/touch.h"

namespace platform {

class GestureRecognizer;
class View;

// The phone's numbering; recognized is ended.
enum class GestureRecognizerState : int {
  Possible = 0,
  Began = 1,
  Changed = 2,
  Ended = 3,
  Recognized = 3,
  Cancelled = 4,
  Failed = 5,
};

using GestureAction = std::function<void(GestureRecognizer& recognizer)>;

// Every question answers as the phone's default unless overridden.
class GestureRecognizerDelegate {
 public:
  virtual ~GestureRecognizerDelegate() = default;
  virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
  virtual bool shouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
  virtual bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer& /*other*/) { return false; }
};

class GestureRecognizer : public TouchInterceptor, public std::enable_shared_from_this<GestureRecognizer> {
 public:
  GestureRecognizer() = default;
  GestureRecognizer(const ActionTarget& target, std::string action, GestureAction call);
  ~GestureRecognizer() override;

  // The same target and name registered again takes the new callable.
  void addTarget(const ActionTarget& target, std::string action, GestureAction call);
  // Null target: every target; empty name: every action.
  void removeTarget(const void* target, std::string_view action);

  GestureRecognizerState state() const { return state_; }
  // The view it is attached to, or null.
  std::shared_ptr<View> view() const { return view_.lock(); }

  bool isEnabled() const { return enabled_; }
  // Disabling stops a running gesture (cancelled) and drops the touches.
  void setEnabled(bool enabled);
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }

  // Held weakly.
  void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }

  // This one recognizes only once the other has failed; the other is held weakly.
  void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);

  // The middle of the touches, in the view's coordinates (null: the window's); where they were
  // last once they are up.
  Point locationInView(const View* view) const;
  int numberOfTouches() const { return static_cast<int>(touches_.size()); }
  Point locationOfTouch(int index, const View* view) const;

  // --- Touch interceptor (final: subclasses use the hooks below) ---------------------------------
  void touchesBegan(const TouchSet& touches, const Event& event) final;
  void touchesMoved(const TouchSet& touches, const Event& event) final;
  void touchesEnded(const TouchSet& touches, const Event& event) final;
  void touchesCancelled(const TouchSet& touches, const Event& event) final;
  bool claimsTouches() const override;

 protected:
  // The touches this recognizer took, already added to touches() for began and still in it for
  // ended and cancelled. Only called while the recognizer is possible, began or changed.
  virtual void began(const TouchSet& /*touches*/, const Event& /*event*/) {}
  virtual void moved(const TouchSet& /*touches*/, const Event& /*event*/) {}
  virtual void ended(const TouchSet& /*touches*/, const Event& /*event*/) {}
  // The default fails a gesture not yet begun and cancels a running one.
  virtual void cancelled(const TouchSet& touches, const Event& event);
  // Whether to take this touch at all, before the delegate is asked.
  virtual bool acceptsTouch(const Touch& /*touch*/) const { return true; }
  // Back to possible: subclasses clear what they track and call the base.
  virtual void reset();

  // Moves the state: the way out of possible goes through the delegate, the failure
  // requirements and the other recognizers (see the top of this file).
  void setState(GestureRecognizerState state);
  const TouchSet& touches() const { return touches_; }
  // The middle of the touches held, in window coordinates.
  Point centroid() const;
  // The middle of the touches held except these (leaving), in window coordinates.
  Point centroidWithout(const TouchSet& leaving) const;

 private:
  friend void addGestureRecognizer(View& view, std::shared_ptr<GestureRecognizer> recognizer);
  friend void removeGestureRecognizer(View& view, GestureRecognizer& recognizer);
  struct Registration {
    ActionTarget target;
    std::string action;
    GestureAction call;
  };

  bool isRunning() const;
  bool isFinished() const;
  bool allowsSimultaneous(GestureRecognizer& other);
  // Whether some required recognizer may still succeed (nullopt), has succeeded (true) or none
  // will (false).
  std::optional<bool> requirementsOutcome() const;
  void enterFromPossible(GestureRecognizerState state);
  void enter(GestureRecognizerState state);
  void fail();
  void sendActions();
  void settleWaiting();
  void resetWhenIdle();
  TouchSet held(const TouchSet& touches) const;
  void release(const TouchSet& touches);

  std::weak_ptr<View> view_;
  std::vector<Registration> registrations_;
  std::weak_ptr<GestureRecognizerDelegate> delegate_;
  std::vector<std::weak_ptr<GestureRecognizer>> requiredToFail_;
  TouchSet touches_;
  Point lastLocation_;
  GestureRecognizerState state_ = GestureRecognizerState::Possible;
  // A state it is ready to enter once its requirements have failed.
  std::optional<GestureRecognizerState> waitingFor_;
  bool engaged_ = false;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
  bool resetPosted_ = false;
};

// Attaching: a recognizer belongs to one view at a time; attaching it elsewhere moves it.
void addGestureRecognizer(View& view, std::shared_ptr<GestureRecognizer> recognizer);
void removeGestureRecognizer(View& view, GestureRecognizer& recognizer);
// The view's recognizers in the order they were attached.
std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers(const View& view);

}  // namespace platform
