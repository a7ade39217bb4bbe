#pragma once
// Animating views as the phone does: inside an animation, a view's frame, bounds, center,
// transform, alpha or background colour takes its new value at once (the model), while what is
// drawn moves to it over the duration (the presentation). Two ways to open one, both on View:
//
//   View::animate(0.3, 0, {.curve = AnimationCurve::EaseOut}, [&] { panel->setAlpha(0); },
//                 [&](bool finished) { panel->removeFromSuperview(); });
//
//   View::beginAnimations("slideIn");
//   View::setAnimationDuration(1.5);
//   View::setAnimationDelegate(self);  // animationDidStart / animationDidStop(name, finished, context)
//   night->setFrame(...);
//   View::commitAnimations();
//
// The settings apply to every change between the begin and the commit, whenever they are set.
// Completion and the delegate's stop come once, on the main loop, when every animation made by
// the block has ended: finished is false when one of them was removed or replaced first (a new
// animation of the same property). A block that changes nothing completes on the next turn.
//
// A new animation of a property that is still animating starts from the old animation's end value
// (the model) unless beginFromCurrentState is set, in which case it starts from what is shown.
// While their animation runs, the animated views take no touches unless allowUserInteraction.

#include <string>

#include "platform/foundation/value.h"

namespace platform {

// The phone's numbering.
enum class AnimationCurve : int { EaseInOut = 0, EaseIn = 1, EaseOut = 2, Linear = 3 };

struct ViewAnimationOptions {
  AnimationCurve curve = AnimationCurve::EaseInOut;
  bool beginFromCurrentState = false;
  bool allowUserInteraction = false;
  bool repeat = false;  // for ever
  bool autoreverse = false;
};

// Both optional; the name and context are those given to beginAnimations (empty for blocks).
class ViewAnimationDelegate {
 public:
  virtual ~ViewAnimationDelegate() = default;
  virtual void animationDidStart(const std::string& /*name*/, const Value& /*context*/) {}
  virtual void animationDidStop(const std::string& /*name*/, bool /*finished*/, const Value& /*context*/) {}
};

// The default duration of a begin/commit animation.
inline constexpr double kDefaultViewAnimationDuration = 0.2;

}  // namespace platform
