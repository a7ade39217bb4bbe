/*
 * Turns raw touches into control events and delivers them to registered actions. Each touch
 * handler follows the one finger held in tracked_, asks the tracking hooks whether to go on,
 * updates the highlight, and then hands a mask of events to sendActionsForControlEvents. That
 * method calls the registrations whose own mask overlaps it and whose target is alive. Because an
 * action may destroy the control, the handlers settle their state before sending and hold a strong
 * reference while they run.
 */
#include "platform/ui/control.h"

#include <algorithm>

#include "platform/foundation/debug_check.h"

namespace platform {

Control::Control(const Rect& frame) : View(frame) {}

// --- State ---------------------------------------------------------------------------------------

void Control::setEnabled(bool enabled) {
  // Setting the same value again stops here, so stateDidChange runs only on a real change.
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  stateDidChange();
}

void Control::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  stateDidChange();
}

ControlStates Control::state() const {
  // Builds the mask afresh from the three flags, so it has no stored copy to fall out of step.
  // Highlighted and selected give 1 | 4 = 5.
  ControlStates states = ControlState::kNormal;
  if (highlighted_) states |= ControlState::kHighlighted;
  if (!enabled_) states |= ControlState::kDisabled;
  if (selected_) states |= ControlState::kSelected;
  return states;
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment alignment) {
  horizontalAlignment_ = alignment;
  setNeedsLayout();
  setNeedsDisplay();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment alignment) {
  verticalAlignment_ = alignment;
  setNeedsLayout();
  setNeedsDisplay();
}

// --- Target and action -----------------------------------------------------------------------------

void Control::addTarget(const ActionTarget& target, std::string action, ControlAction call, ControlEvents events) {
  BC_DCHECK_MAIN_THREAD();
  // Calling an empty std::function throws, and removeTarget treats an empty mask as a dead entry,
  // so neither is ever stored.
  if (!call || events == 0) return;
  for (Registration& registration : registrations_) {
    // Target identity and name together form the key. Adding touch down (1) to an entry for up
    // inside (64) leaves one entry with mask 65, still in its old place in the calling order.
    if (registration.target.identity() == target.identity() && registration.action == action) {
      registration.target = target;
      registration.call = std::move(call);
      registration.events |= events;
      return;
    }
  }
  registrations_.push_back(Registration{target, std::move(action), std::move(call), events});
}

void Control::removeTarget(const void* target, std::string_view action, ControlEvents events) {
  for (Registration& registration : registrations_) {
    bool targetMatches = !target || registration.target.identity() == target;
    bool actionMatches = action.empty() || registration.action == action;
    if (targetMatches && actionMatches) registration.events &= ~events;
  }
  // Erasing waits until the loop is done, since removing entries during it would invalidate the
  // iteration.
  std::erase_if(registrations_, [](const Registration& r) { return r.events == 0; });
}

std::vector<const void*> Control::allTargets() const {
  std::vector<const void*> targets;
  for (const Registration& registration : registrations_) {
    if (!registration.target.isAlive()) continue;
    if (std::find(targets.begin(), targets.end(), registration.target.identity()) == targets.end()) {
      targets.push_back(registration.target.identity());
    }
  }
  return targets;
}

ControlEvents Control::allControlEvents() const {
  ControlEvents events = 0;
  for (const Registration& registration : registrations_) {
    if (registration.target.isAlive()) events |= registration.events;
  }
  return events;
}

std::vector<std::string> Control::actionsForTarget(const void* target, ControlEvents events) const {
  std::vector<std::string> actions;
  for (const Registration& registration : registrations_) {
    if (registration.target.identity() == target && (registration.events & events) && registration.target.isAlive()) {
      actions.push_back(registration.action);
    }
  }
  return actions;
}

void Control::sendActionsForControlEvents(ControlEvents events) {
  BC_DCHECK_MAIN_THREAD();
  // A copy, and this control kept alive: an action may change the registrations or drop the
  // last reference to the control.
  std::vector<Registration> registrations = registrations_;
  // Null when no shared pointer owns the control, as for one on the stack; sending works the same
  // then.
  std::shared_ptr<View> keepAlive = weak_from_this().lock();
  for (Registration& registration : registrations) {
    // Liveness is checked just before each call, so a target that an earlier action released is
    // skipped. An entry removed during the send is still in the copy and still runs.
    if ((registration.events & events) && registration.target.isAlive()) registration.call(*this);
  }
}

// --- Tracking --------------------------------------------------------------------------------------

bool Control::beginTracking(const Touch&, const Event&) { return true; }
bool Control::continueTracking(const Touch&, const Event&) { return true; }
void Control::endTracking(const Touch&, const Event&) {}
void Control::cancelTracking(const Event&) {}

bool Control::touchIsInside(const Touch& touch) const {
  // Negative insets widen the area: bounds of 100 by 40 accept x from -70 to 170 and y from -70 to
  // 110.
  Rect area = bounds().insetBy(-kTouchSlop, -kTouchSlop);
  return area.contains(touch.locationInView(this));
}

const Touch* Control::trackedTouch(const TouchSet& touches) const {
  for (const std::shared_ptr<Touch>& touch : touches) {
    if (touch == tracked_) return touch.get();
  }
  return nullptr;
}

void Control::stopTracking() {
  // The tracking fields are cleared before the highlight, because setHighlighted may call
  // stateDidChange, and a subclass must find tracking already over there.
  tracked_.reset();
  tracking_ = false;
  touchInside_ = false;
  setHighlighted(false);
}

std::shared_ptr<View> Control::hitTest(Point point, const Event* event) {
  if (!enabled_) return nullptr;
  return View::hitTest(point, event);
}

void Control::touchesBegan(const TouchSet& touches, const Event& event) {
  // One finger at a time: while one is tracked, further touches are ignored. The empty check also
  // guards front() below.
  if (tracked_ || touches.empty() || !enabled_) return;
  std::shared_ptr<Touch> touch = touches.front();
  // Asked before anything is stored, so a refusal leaves nothing to undo and sends no event.
  if (!beginTracking(*touch, event)) return;
  std::shared_ptr<View> keepAlive = weak_from_this().lock();
  tracked_ = touch;
  tracking_ = true;
  touchInside_ = true;
  setHighlighted(true);
  ControlEvents events = ControlEvent::kTouchDown;
  // Both bits go out in one send, so an action registered for down and repeat runs once, not
  // twice.
  if (touch->tapCount() > 1) events |= ControlEvent::kTouchDownRepeat;
  sendActionsForControlEvents(events);
}

void Control::touchesMoved(const TouchSet& touches, const Event& event) {
  const Touch* touch = trackedTouch(touches);
  if (!touch) return;
  std::shared_ptr<View> keepAlive = weak_from_this().lock();
  // A refusal here ends tracking silently: no event is sent, and neither endTracking nor
  // cancelTracking is called.
  if (!continueTracking(*touch, event)) {
    stopTracking();
    return;
  }
  bool inside = touchIsInside(*touch);
  ControlEvents events = inside ? ControlEvent::kTouchDragInside : ControlEvent::kTouchDragOutside;
  // A crossing adds its bit to the drag bit. Leaving sends outside | exit, 8 | 32 = 40; the next
  // move outside sends 8 alone.
  if (inside != touchInside_) events |= inside ? ControlEvent::kTouchDragEnter : ControlEvent::kTouchDragExit;
  touchInside_ = inside;
  setHighlighted(inside);
  sendActionsForControlEvents(events);
}

void Control::touchesEnded(const TouchSet& touches, const Event& event) {
  const Touch* touch = trackedTouch(touches);
  if (!touch) return;
  std::shared_ptr<View> keepAlive = weak_from_this().lock();
  bool inside = touchIsInside(*touch);
  touchInside_ = inside;
  // The hook runs while isTracking and isTouchInside still describe the final touch. stopTracking
  // then clears both, which is why the event below is chosen from the local copy.
  endTracking(*touch, event);
  stopTracking();
  sendActionsForControlEvents(inside ? ControlEvent::kTouchUpInside : ControlEvent::kTouchUpOutside);
}

void Control::touchesCancelled(const TouchSet& touches, const Event& event) {
  if (!trackedTouch(touches)) return;
  std::shared_ptr<View> keepAlive = weak_from_this().lock();
  cancelTracking(event);
  stopTracking();
  sendActionsForControlEvents(ControlEvent::kTouchCancel);
}

}  // namespace platform
