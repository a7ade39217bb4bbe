/*
 * Turns finger positions on the screen into touches and follows each to its end. begin hit-tests
 * the windows and records the touch with its interceptors, touch finds that record by finger for
 * the later phases, and deliver passes a phase to the interceptors and then to the view. The list
 * of active touches is shared by all of them and holds at most one record per finger. Handlers may
 * call back in and change it, so records are copied or looked up again around such calls.
 */
#include "platform/ui/touch_dispatcher.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/reset_registry.h"
#include "platform/ui/animation.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

// Fingers of tap() stay apart from the fingers tests move by hand.
constexpr int kTapFinger = -1;

// The list is gathered once, when the touch begins, so an interceptor attached later does not join
// a touch under way.
std::vector<std::shared_ptr<TouchInterceptor>> interceptorsFor(const View& view) {
  std::vector<std::shared_ptr<TouchInterceptor>> found;
  for (std::shared_ptr<const View> v = view.weak_from_this().lock(); v; v = v->superview()) {
    found.insert(found.end(), v->touchInterceptors().begin(), v->touchInterceptors().end());
  }
  return found;
}

// Interceptors (gesture recognizers) and responders take the same four calls without sharing a base.
template <class Receiver>
void send(Receiver& to, TouchPhase phase, const TouchSet& touches, const Event& event) {
  switch (phase) {
    case TouchPhase::Began:
      return to.touchesBegan(touches, event);
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      return to.touchesMoved(touches, event);
    case TouchPhase::Ended:
      return to.touchesEnded(touches, event);
    case TouchPhase::Cancelled:
      return to.touchesCancelled(touches, event);
  }
}

}  // namespace

TouchDispatcher& TouchDispatcher::shared() {
  // Never deleted, so the pointer that the reset callback captures stays valid.
  static TouchDispatcher* dispatcher = [] {
    auto* made = new TouchDispatcher;
    registerReset("ui.touchDispatcher", [made] { made->reset(); });
    return made;
  }();
  return *dispatcher;
}

void TouchDispatcher::reset() {
  active_.clear();
  ignoring_ = 0;
  lastEndTime_ = -1;
  // With the count at 0, even a touch taken for a repeat gets 0 + 1 = 1.
  lastTapCount_ = 0;
}

void TouchDispatcher::beginIgnoringInteractionEvents() { ++ignoring_; }

void TouchDispatcher::endIgnoringInteractionEvents() {
  // Calls nest; an end without a begin is dropped, as a negative count would swallow the next
  // begin.
  if (ignoring_ > 0) --ignoring_;
}

void TouchDispatcher::cancelAll() {
  // Goes by finger numbers, because each cancellation runs handlers that may change the list and
  // invalidate iterators. A finger gone by its turn is skipped.
  std::vector<int> fingers;
  for (const Tracked& tracked : active_) fingers.push_back(tracked.finger);
  for (int finger : fingers) {
    auto it = std::find_if(active_.begin(), active_.end(), [&](const Tracked& t) { return t.finger == finger; });
    if (it == active_.end()) continue;
    std::shared_ptr<Window> window = it->touch->window();
    // touch converts from screen to window again, so the cancelled touch stays where it last was.
    Point where = window ? window->convertPointToScreen(it->touch->location_) : it->touch->location_;
    touch(where, TouchPhase::Cancelled, finger);
  }
}

TouchSet TouchDispatcher::activeTouches() const {
  TouchSet touches;
  for (const Tracked& tracked : active_) touches.push_back(tracked.touch);
  return touches;
}

Event TouchDispatcher::currentEvent() const { return Event{mediaTime(), activeTouches()}; }

// Hit testing decides who gets the tap, so the view returned can differ from the one asked for,
// such as one lying over its middle. Ended follows only if Began found a view.
std::shared_ptr<View> TouchDispatcher::tap(const View& view) {
  std::shared_ptr<Window> window = view.window();
  if (!window || window->isHidden()) return nullptr;
  Point middle = view.convertPointToView(view.bounds().center(), nullptr);
  Point onScreen = window->convertPointToScreen(middle);
  std::shared_ptr<View> hit = touch(onScreen, TouchPhase::Began, kTapFinger);
  if (hit) touch(onScreen, TouchPhase::Ended, kTapFinger);
  return hit;
}

std::shared_ptr<View> TouchDispatcher::touch(Point screenPoint, TouchPhase phase, int finger) {
  if (phase == TouchPhase::Began) return begin(screenPoint, finger);
  auto it = std::find_if(active_.begin(), active_.end(), [&](const Tracked& t) { return t.finger == finger; });
  if (it == active_.end()) return nullptr;
  // Keeps the touch alive through the delivery, in which a handler may drop its record.
  std::shared_ptr<Touch> held = it->touch;
  Touch& touch = *held;
  std::shared_ptr<Window> window = touch.window();
  touch.previousLocation_ = touch.location_;
  if (window) touch.location_ = window->convertPointFromScreen(screenPoint);
  touch.timestamp_ = mediaTime();
  std::shared_ptr<View> view = touch.view();
  deliver(*it, phase);
  if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
    // Found again: the delivery may have started or ended other touches.
    std::erase_if(active_, [&](const Tracked& t) { return t.touch.get() == &touch; });
    // A cancelled touch is no tap, so the time, place and count of the last real end stay as they
    // were.
    if (phase == TouchPhase::Ended) {
      lastEndTime_ = touch.timestamp_;
      lastEndPoint_ = screenPoint;
      lastTapCount_ = touch.tapCount_;
    }
  }
  return view;
}

std::shared_ptr<View> TouchDispatcher::begin(Point screenPoint, int finger) {
  if (isIgnoringInteractionEvents()) return nullptr;
  // A finger that is already down cannot begin a second touch.
  if (std::any_of(active_.begin(), active_.end(), [&](const Tracked& t) { return t.finger == finger; })) return nullptr;
  // Made before the new touch is recorded, so the hit test sees only the touches already down.
  Event event = currentEvent();
  std::vector<std::shared_ptr<Window>> windows = Window::windows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    const std::shared_ptr<Window>& window = *it;
    if (window->isHidden()) continue;
    Point inWindow = window->convertPointFromScreen(screenPoint);
    std::shared_ptr<View> hit = window->hitTest(inWindow, &event);
    if (!hit) continue;
    // The touch is dropped here, not offered to the remaining windows.
    if (blockedByExclusiveTouch(*hit)) return nullptr;
    auto touch = std::make_shared<Touch>();
    touch->timestamp_ = event.timestamp;
    touch->location_ = touch->previousLocation_ = inWindow;
    touch->view_ = hit;
    touch->window_ = window;
    // Both limits count from the end of the last touch, and the distance is taken on the screen,
    // so it holds across windows. A quick second tap nearby gets 1 + 1 = 2; otherwise the count
    // starts again at 1.
    bool counts = touch->timestamp_ - lastEndTime_ <= kMultipleTapInterval &&
                  std::hypot(screenPoint.x - lastEndPoint_.x, screenPoint.y - lastEndPoint_.y) <= kMultipleTapDistance;
    touch->tapCount_ = counts ? lastTapCount_ + 1 : 1;
    // Recorded before the delivery, so that the event lists this touch and a claim finds a record
    // to mark.
    active_.push_back(Tracked{finger, touch, interceptorsFor(*hit), false});
    deliver(active_.back(), TouchPhase::Began);
    return hit;
  }
  return nullptr;
}

// Works both ways: an exclusive view keeps others out while it is touched, and cannot begin while
// another view is touched. Further fingers on the same view pass.
bool TouchDispatcher::blockedByExclusiveTouch(const View& view) const {
  for (const Tracked& tracked : active_) {
    std::shared_ptr<View> other = tracked.touch->view();
    if (!other || other.get() == &view) continue;
    if (other->isExclusiveTouch() || view.isExclusiveTouch()) return true;
  }
  return false;
}

void TouchDispatcher::deliver(Tracked& tracked, TouchPhase phase) {
  // Copies: what is called may change the list of touches.
  std::shared_ptr<Touch> touch = tracked.touch;
  std::vector<std::shared_ptr<TouchInterceptor>> interceptors = tracked.interceptors;
  bool wasClaimed = tracked.claimed;
  touch->phase_ = phase;
  TouchSet touches{touch};
  Event event = currentEvent();
  for (const std::shared_ptr<TouchInterceptor>& interceptor : interceptors) send(*interceptor, phase, touches, event);
  // Asked after all interceptors have had the phase, so a claim by one does not hide it from the
  // others.
  bool claimed = wasClaimed || std::any_of(interceptors.begin(), interceptors.end(),
                                           [](const auto& i) { return i->claimsTouches(); });
  std::shared_ptr<View> view = touch->view();
  // After a claim in an earlier phase the interceptors still hear everything, but the view gets
  // nothing more.
  if (!view || wasClaimed) return;
  // A claim made just now reaches the view once, as a cancellation, even if the phase was Ended.
  // Claimed at Began, the touch never reaches the view at all.
  if (claimed) {
    // Looked up by touch, since the calls above may have moved or removed the record passed in.
    for (Tracked& t : active_) {
      if (t.touch == touch) t.claimed = true;
    }
    // The view saw the touch begin, so it hears that it is over.
    if (phase != TouchPhase::Began) {
      touch->phase_ = TouchPhase::Cancelled;
      send(*view, TouchPhase::Cancelled, touches, event);
    }
    return;
  }
  send(*view, phase, touches, event);
}

}  // namespace platform
