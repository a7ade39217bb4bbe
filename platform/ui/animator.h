#pragma once
// The one clock-work behind every layer animation. While any animation is waiting or running, a
// timer of the main run loop ticks exactly at each begin and end time; each tick calls back the
// animations that started or ended, in the order of those times (then of adding), drops those
// done, and redraws layers whose drawn keys animate. Between them it ticks at 60 Hz only while
// frames are wanted: something shows the screen as it changes (a window: UpdateCycle's shown
// screen) and the application is not in the background. Frame ticks only tell the screen that
// something moved; a headless program, whose screen nothing shows, has none, so an animation that
// repeats without end costs it no wake-up at all, and a finite one wakes it at its start and its
// end. With no animation left the timer goes away, so an idle loop stays idle.
//
// An animation given no begin time begins as the run-loop turn that added it ends (the update
// cycle's pass, after its layout and drawing), with all the others that turn added: the time the
// rest of the turn takes comes out of none of them. Until then it shows its first moment.
//
// What is drawn does not wait for a tick: presentation values are read from the clock whenever
// a layer is rendered, and a picture taken between ticks (a snapshot) asks prepareFrame() first,
// so that layers whose drawn keys animate draw themselves for that moment.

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
  // Whether running animations tick at frame rate now (see above).
  bool framesWanted() const;
  // A picture is about to be drawn outside the frame ticks: layers whose drawn keys are animating
  // are marked for display, so that they draw the moment the picture shows.
  void prepareFrame();

  // --- For layers ---
  std::uint64_t nextOrder() { return ++order_; }
  // The layer has a new animation whose first event is at that time.
  void track(Layer& layer, double firstEvent);
  // The layer has a new animation that begins as the turn ends (it was given no begin time).
  void beginWithTheTurn(Layer& layer);
  // For the update cycle at the end of a turn: the turn's animations without a begin time begin now.
  void beginTheTurnsAnimations();
  // An animation was removed or replaced; its stop is called back on the next tick.
  void reportStop(std::shared_ptr<Animation> animation, bool finished, std::uint64_t order);
  // Frames are wanted again (the application came back from the background, or a window shows the
  // screen): running animations tick at frame rate from now.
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
  std::vector<std::weak_ptr<Layer>> beginningWithTheTurn_;
  std::vector<AnimationEvent> pending_;
  MemberTimer timer_;
  std::uint64_t order_ = 0;
};

}  // namespace platform
