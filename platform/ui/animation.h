#pragma once
// Layer animations: basic (from, to, by), keyframe (values, key times, a path for positions) and
// transitions between a layer's old and new look, with the phone's timing model.
//
// An animation is a description; Layer::addAnimation keeps a copy of it, so changing the object
// afterwards changes nothing on screen. Times are on the media clock (mediaTime(): the installed
// platform::Clock), so tests move time with RunLoop::main().advanceBy() and the animations follow.
//
// Timing of one animation, from its begin time:
//   - one cycle is `duration` (0 means 0.25 s), twice that when it autoreverses;
//   - it is active for `repeatDuration` when that is set, else for `repeatCount` cycles (at least
//     one; kRepeatForever never ends);
//   - before the begin time and after the active time it shows nothing unless its fill mode
//     holds the first or last value (backwards, forwards, both);
//   - the timing function paces each cycle (played backwards on the way back).
// Delegates and the start and stop closures are called on the main loop: start when the begin
// time arrives, stop when the active time is over (finished) or when the animation is removed or
// replaced before that (not finished). The delegate is held weakly; the closures are held until
// the animation is dropped. A layer that goes away drops its animations without calling back.

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/path.h"
#include "platform/ui/layer_value.h"
#include "platform/ui/timing_function.h"

namespace platform {

class Animation;

inline constexpr double kRepeatForever = std::numeric_limits<double>::infinity();
inline constexpr double kDefaultAnimationDuration = 0.25;

// Now on the clock animations run by.
double mediaTime();

enum class FillMode { Removed, Forwards, Backwards, Both };

class AnimationDelegate {
 public:
  virtual ~AnimationDelegate() = default;
  virtual void animationDidStart(const Animation&) {}
  virtual void animationDidStop(const Animation&, bool /*finished*/) {}
};

// Where an animation stands at a moment: the paced fraction of the current cycle and how many
// whole cycles lie behind it.
struct AnimationMoment {
  double fraction = 0;
  double iteration = 0;
};

class Animation {
 public:
  virtual ~Animation() = default;
  virtual std::shared_ptr<Animation> clone() const = 0;

  double duration = 0;
  // On the media clock; 0 starts it as the run-loop turn that added it ends, with every other
  // animation that turn added (add mediaTime() for a delay). Until then it shows its first moment.
  double beginTime = 0;
  double repeatCount = 0;
  double repeatDuration = 0;
  bool autoreverses = false;
  FillMode fillMode = FillMode::Removed;
  bool removedOnCompletion = true;
  TimingFunction timingFunction;
  std::weak_ptr<AnimationDelegate> delegate;
  std::function<void()> onStart;
  std::function<void(bool finished)> onStop;

  double cycleDuration() const;
  // How long it runs from its begin time (infinite when it repeats forever).
  double activeDuration() const;
  // The moment `elapsed` seconds after the begin time, or nothing when it shows nothing then.
  std::optional<AnimationMoment> momentAt(double elapsed) const;
};

// An animation of one property of a layer, named by a key path (see layer_value.h).
class PropertyAnimation : public Animation {
 public:
  std::string keyPath;
  // The animated value is added to the model value instead of replacing it.
  bool additive = false;
  // Each repeat continues from where the previous one ended.
  bool cumulative = false;

  // Fixes what the animation left open, given the value shown when it is added.
  virtual void resolve(const LayerValue& shown) = 0;
  // The value at the moment, over the model value (which open ends and additive animations use).
  std::optional<LayerValue> valueAt(const AnimationMoment& moment, const LayerValue& model) const;

 protected:
  virtual std::optional<LayerValue> cycleValue(double fraction, const LayerValue& model) const = 0;
  // What one whole cycle adds, for cumulative repeats.
  virtual std::optional<LayerValue> cycleChange(const LayerValue& model) const = 0;
};

// From one value to another. With only some of from, to and by given, the open end is the value
// shown when the animation is added (to or by given) or the model value (only from given); with
// none, it runs from the value shown to the model value.
class BasicAnimation : public PropertyAnimation {
 public:
  static std::shared_ptr<BasicAnimation> make(std::string keyPath);
  std::shared_ptr<Animation> clone() const override { return std::make_shared<BasicAnimation>(*this); }

  std::optional<LayerValue> fromValue;
  std::optional<LayerValue> toValue;
  std::optional<LayerValue> byValue;

  void resolve(const LayerValue& shown) override;

 protected:
  std::optional<LayerValue> cycleValue(double fraction, const LayerValue& model) const override;
  std::optional<LayerValue> cycleChange(const LayerValue& model) const override;

 private:
  std::optional<LayerValue> start_;
  std::optional<LayerValue> end_;  // nothing: the model value
};

enum class CalculationMode { Linear, Discrete, Paced, Cubic, CubicPaced };

// Through a list of values at key times (0..1, as many as values; evenly spread when not given,
// and one more than the values in discrete mode). A path replaces the values for points
// ("position"): each of its segments is a step, its curves followed closely.
class KeyframeAnimation : public PropertyAnimation {
 public:
  static std::shared_ptr<KeyframeAnimation> make(std::string keyPath);
  std::shared_ptr<Animation> clone() const override { return std::make_shared<KeyframeAnimation>(*this); }

  std::vector<LayerValue> values;
  std::vector<double> keyTimes;
  // One a step between values; applied after the animation's own timing function.
  std::vector<TimingFunction> timingFunctions;
  std::optional<Path> path;
  CalculationMode calculationMode = CalculationMode::Linear;

  void resolve(const LayerValue& shown) override;

 protected:
  std::optional<LayerValue> cycleValue(double fraction, const LayerValue& model) const override;
  std::optional<LayerValue> cycleChange(const LayerValue& model) const override;

 private:
  // The values to pass (the path's points when there is a path) and their times.
  std::vector<LayerValue> stops_;
  std::vector<double> times_;
  // Points a step of a path runs through, after its start (empty for values).
  std::vector<std::vector<Point>> pathSteps_;
  std::optional<LayerValue> stepValue(std::size_t step, double t) const;
};

enum class TransitionType { Fade, Push, MoveIn, Reveal, Cube, Flip };
enum class TransitionSubtype { FromRight, FromLeft, FromTop, FromBottom };

// Shows the change of a layer's whole look: what it showed when the transition was added gives
// way to what it shows now. Fade cross-fades; push slides the old out and the new in; move-in
// slides the new over the old; reveal slides the old away from over the new. Cube and flip are
// drawn flat: cube as a push whose faces shrink towards the middle of the turn, flip as the old
// look narrowing to its middle line and the new one widening from it. The subtype names the side
// the new look comes from. Either way the drawing stays within the layer's bounds.
class TransitionAnimation : public Animation {
 public:
  static std::shared_ptr<TransitionAnimation> make(TransitionType type,
                                                   TransitionSubtype subtype = TransitionSubtype::FromRight);
  std::shared_ptr<Animation> clone() const override { return std::make_shared<TransitionAnimation>(*this); }

  TransitionType type = TransitionType::Fade;
  TransitionSubtype subtype = TransitionSubtype::FromRight;
};

}  // namespace platform
