#pragma once
// The one clock-work behind every layer animation. While any animation is waiting or running, a
// repeating timer of the main run loop ticks at 60 Hz (and exactly at each begin and end time);
// each tick calls back the animations that started or ended, in the order of those times (then
// of adding), drops those done, and redraws layers whose drawn keys animate. With no animation
// left the timer goes away, so an idle loop stays idle. While the application is in the background
// nothing is drawn, so the timer ticks only at begin and end times.
//
// What is drawn does not wait for a tick: presentation values are read from the clock whenever
// a layer is rendered.

#include <cstdint>
#include <memory>
#include <vector>
#include "platform/foundation/member_timer.h"

namespace platform {

class Animation;
class Layer;
class Timer;

// A start or stop to call back.
struct AnimationEvent {
  double time = 0;
  std::uint64_t order = 0;
  bool start = false;
  bool finished = false;  // stops only
  std::shared_ptr<Animation> animation;
};

class Animator {
 public:
  static constexpr double kFrameInterval = 1.0 / 60;
  // Clock readings of an end time and of `begin + active` may differ in the last bit.
  static constexpr double kTimeTolerance = 1e-9;

  static Animator& shared();

  // Whether the timer exists (something is waiting or running).
  bool isTicking() const;

  // --- For layers ---
  std::uint64_t nextOrder() { return ++order_; }
  // The layer has a new animation whose first event is at that time.
  void track(Layer& layer, double firstEvent);
  // An animation was removed or replaced; its stop is called back on the next tick.
  void reportStop(std::shared_ptr<Animation> animation, bool finished, std::uint64_t order);
  // The application came back from the background: running animations tick at frame rate again.
  void resumeFrames();

  Animator(const Animator&) = delete;
  Animator& operator=(const Animator&) = delete;

 private:
  Animator();
  void tick();
  void fire(std::vector<AnimationEvent>& events);
  void scheduleAt(double when);
  void reschedule(double now);
  void reset();

  std::vector<std::weak_ptr<Layer>> layers_;
  std::vector<AnimationEvent> pending_;
  MemberTimer timer_;
  std::uint64_t order_ = 0;
};

}  // namespace platform
