#pragma once
// Controls: views that track a finger and report what it did as control events to the actions
// registered for them (target/action), as the phone's controls do.
//
//   button->addTarget(this, "pushChargeHistory", [this](Control&) { pushChargeHistory(); },
//                     ControlEvent::kTouchUpInside);
//
// Tracking follows the phone: a touch that begins on the control highlights it and sends touch
// down (touch down repeat as well for the second tap of a double tap); moving sends drag inside
// or outside, with drag exit and enter as it crosses the edge; lifting sends up inside or up
// outside; a cancelled touch sends cancel. "Inside" reaches kTouchSlop points beyond the bounds,
// so a finger that slips a little off a small button still counts as on it. A disabled control is
// passed over by hit-testing: its touches go to whatever lies behind it.
//
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/view.h"

namespace platform {

// The phone's control event bits, combined as a mask.
using ControlEvents = unsigned;
namespace ControlEvent {
inline constexpr ControlEvents kTouchDown = 1u << 0;
inline constexpr ControlEvents kTouchDownRepeat = 1u << 1;
inline constexpr ControlEvents kTouchDragInside = 1u << 2;
inline constexpr ControlEvents kTouchDragOutside = 1u << 3;
inline constexpr ControlEvents kTouchDragEnter = 1u << 4;
inline constexpr ControlEvents kTouchDragExit = 1u << 5;
inline constexpr ControlEvents kTouchUpInside = 1u << 6;
inline constexpr ControlEvents kTouchUpOutside = 1u << 7;
inline constexpr ControlEvents kTouchCancel = 1u << 8;
inline constexpr ControlEvents kValueChanged = 1u << 12;
inline constexpr ControlEvents kEditingDidBegin = 1u << 16;
inline constexpr ControlEvents kEditingChanged = 1u << 17;
inline constexpr ControlEvents kEditingDidEnd = 1u << 18;
inline constexpr ControlEvents kEditingDidEndOnExit = 1u << 19;
inline constexpr ControlEvents kAllTouchEvents = 0x00000FFFu;
inline constexpr ControlEvents kAllEditingEvents = 0x000F0000u;
inline constexpr ControlEvents kAllEvents = 0xFFFFFFFFu;
}  // namespace ControlEvent

// The phone's control state bits; normal is the absence of the others.
using ControlStates = unsigned;
namespace ControlState {
inline constexpr ControlStates kNormal = 0;
inline constexpr ControlStates kHighlighted = 1u << 0;
inline constexpr ControlStates kDisabled = 1u << 1;
inline constexpr ControlStates kSelected = 1u << 2;
}  // namespace ControlState

// The phone's numbering.
enum class ContentHorizontalAlignment : int { Center = 0, Left = 1, Right = 2, Fill = 3 };
enum class ContentVerticalAlignment : int { Center = 0, Top = 1, Bottom = 2, Fill = 3 };

// Whom an action is for: an identity, compared when actions are removed and never called
// through. A target given as a shared pointer is held weakly, and its actions are skipped once it
// is gone, so a control never keeps its targets alive.
class ActionTarget {
 public:
  ActionTarget() = default;
  ActionTarget(const void* identity) : identity_(identity) {}
  template <class T>
  ActionTarget(const std::shared_ptr<T>& owner) : identity_(owner.get()), owner_(owner), weaklyHeld_(true) {}

  const void* identity() const { return identity_; }
  bool isAlive() const { return !weaklyHeld_ || !owner_.expired(); }

 private:
  const void* identity_ = nullptr;
  std::weak_ptr<const void> owner_;
  bool weaklyHeld_ = false;
};

class Control;
using ControlAction = std::function<void(Control& sender)>;

class Control : public View {
 public:
  // How far beyond its bounds a tracked finger still counts as inside.
  static constexpr double kTouchSlop = 70;

  explicit Control(const Rect& frame = {});

  // --- State ----------------------------------------------------------------------------------
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  // Highlighted, disabled and selected combined.
  ControlStates state() const;

  ContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
  void setContentHorizontalAlignment(ContentHorizontalAlignment alignment);
  ContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
  void setContentVerticalAlignment(ContentVerticalAlignment alignment);

  // A finger is being tracked, and whether it is inside now.
  bool isTracking() const { return tracking_; }
  bool isTouchInside() const { return touchInside_; }

  // --- Target and action --------------------------------------------------------------------------
  // Registers the action under its name for the events. The same target and name registered
  // again adds the events to the existing registration and takes the new callable.
  void addTarget(const ActionTarget& target, std::string action, ControlAction call, ControlEvents events);
  // Takes the events off the registrations of the target (null: every target) and the action
  // name (empty: every action); a registration left with no events goes.
  void removeTarget(const void* target, std::string_view action, ControlEvents events);
  // The distinct live targets, in the order they were first added.
  std::vector<const void*> allTargets() const;
  // Every event some live registration listens to.
  ControlEvents allControlEvents() const;
  // The action names registered for the target and any of the events, in registration order.
  std::vector<std::string> actionsForTarget(const void* target, ControlEvents events) const;
  // Calls, in registration order, every live action registered for any of the events.
  void sendActionsForControlEvents(ControlEvents events);

  // --- Tracking hooks -------------------------------------------------------------------------------
  // Whether to track the touch; the default tracks every touch.
  virtual bool beginTracking(const Touch& touch, const Event& event);
  // Whether to go on tracking after a move; the default goes on.
  virtual bool continueTracking(const Touch& touch, const Event& event);
  virtual void endTracking(const Touch& touch, const Event& event);
  virtual void cancelTracking(const Event& event);

  // --- View ----------------------------------------------------------------------------------------
  std::shared_ptr<View> hitTest(Point point, const Event* event) override;
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;

 protected:
  // Called after enabled, selected or highlighted changed, for subclasses that show their state.
  virtual void stateDidChange() {}
  // Whether the touch lies within the bounds widened by kTouchSlop.
  bool touchIsInside(const Touch& touch) const;

 private:
  struct Registration {
    ActionTarget target;
    std::string action;
    ControlAction call;
    ControlEvents events = 0;
  };

  const Touch* trackedTouch(const TouchSet& touches) const;
  void stopTracking();

  std::vector<Registration> registrations_;
  std::shared_ptr<Touch> tracked_;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  bool tracking_ = false;
  bool touchInside_ = false;
  ContentHorizontalAlignment horizontalAlignment_ = ContentHorizontalAlignment::Center;
  ContentVerticalAlignment verticalAlignment_ = ContentVerticalAlignment::Center;
};

}  // namespace platform
