/*
 * Runs layer animations from a single main-loop timer whose fire date is moved to whatever is due
 * next. Layers are held weakly: track() lists them and pulls the timer forward, tick() lets them
 * add their due starts and stops to the reported ones, fire() calls these back in order, and
 * reschedule() drops layers with nothing left and sets the next date or stops the timer. Stops
 * reported from outside wait in pending_ for the next tick.
 */
#include "platform/ui/animator.h"

#include <algorithm>
#include <limits>

#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/animation.h"
#include "platform/ui/application.h"
#include "platform/ui/layer.h"
#include "platform/ui/update_cycle.h"

namespace platform {

Animator& Animator::shared() {
  static Animator* animator = [] {
    auto* made = new Animator;
    registerReset("ui.animator", [made] { made->reset(); });
    return made;
  }();
  return *animator;
}

Animator::Animator() = default;

bool Animator::isTicking() const { return static_cast<bool>(timer_); }

bool Animator::framesWanted() const {
  return UpdateCycle::isScreenShown() && Application::shared().applicationState() != ApplicationState::Background;
}

void Animator::prepareFrame() {
  for (const std::weak_ptr<Layer>& weak : layers_) {
    if (std::shared_ptr<Layer> layer = weak.lock()) layer->markAnimatedDrawing();
  }
}

void Animator::track(Layer& layer, double firstEvent) {
  // Expired entries lock to null and so never match. One entry per layer means a tick advances it
  // once.
  bool known =
      std::any_of(layers_.begin(), layers_.end(), [&](const auto& weak) { return weak.lock().get() == &layer; });
  if (!known) {
    std::weak_ptr<Layer> weak = layer.weak_from_this();
    // A layer not owned by a shared pointer cannot be followed; its animations only show.
    if (weak.expired()) return;
    layers_.push_back(std::move(weak));
  }
  scheduleAt(firstEvent);
}

void Animator::beginWithTheTurn(Layer& layer) {
  std::weak_ptr<Layer> weak = layer.weak_from_this();
  if (weak.expired()) {
    // Not followed (see track): it begins at once and only shows.
    layer.beginTheTurnsAnimations(mediaTime());
    return;
  }
  beginningWithTheTurn_.push_back(std::move(weak));
  UpdateCycle::schedule();
}

void Animator::beginTheTurnsAnimations() {
  std::vector<std::weak_ptr<Layer>> layers;
  // Swapped out first, so that layers added while this loop runs wait for the next pass; one clock
  // reading gives all of them the same begin time.
  layers.swap(beginningWithTheTurn_);
  const double now = mediaTime();
  for (const std::weak_ptr<Layer>& weak : layers) {
    std::shared_ptr<Layer> layer = weak.lock();
    if (layer && layer->beginTheTurnsAnimations(now)) track(*layer, now);
  }
}

void Animator::reportStop(std::shared_ptr<Animation> animation, bool finished, std::uint64_t order) {
  double now = mediaTime();
  pending_.push_back({now, order, false, finished, std::move(animation)});
  scheduleAt(now);
}

void Animator::scheduleAt(double when) {
  // A waiting timer is only moved earlier here: with a fire date of 10.5, a request for 10.2 moves
  // it and one for 10.8 does not. Times already past become now.
  when = std::max(when, mediaTime());
  if (!timer_) {
    timer_.start(kFrameInterval, true, [this](Timer&) { tick(); });
    timer_->setFireDate(when);
  } else if (when < timer_->fireDate()) {
    timer_->setFireDate(when);
  }
}

void Animator::tick() {
  double now = mediaTime();
  std::vector<AnimationEvent> events;
  // Callbacks may report further stops or track further layers. The swap sends such stops to the
  // next tick, and the copy below keeps the loop valid if layers_ grows.
  events.swap(pending_);
  std::vector<std::weak_ptr<Layer>> layers = layers_;
  for (const std::weak_ptr<Layer>& weak : layers) {
    if (std::shared_ptr<Layer> layer = weak.lock()) layer->advanceAnimations(now, events);
  }
  fire(events);
  reschedule(mediaTime());
}

void Animator::fire(std::vector<AnimationEvent>& events) {
  std::stable_sort(events.begin(), events.end(), [](const AnimationEvent& a, const AnimationEvent& b) {
    if (a.time != b.time) return a.time < b.time;
    return a.order < b.order;
  });
  for (AnimationEvent& event : events) {
    // The event shares ownership, so the animation outlives its callbacks even when its layer has
    // dropped it.
    Animation& animation = *event.animation;
    std::shared_ptr<AnimationDelegate> delegate = animation.delegate.lock();
    if (event.start) {
      if (delegate) delegate->animationDidStart(animation);
      if (animation.onStart) animation.onStart();
    } else {
      if (delegate) delegate->animationDidStop(animation, event.finished);
      if (animation.onStop) animation.onStop(event.finished);
    }
  }
}

void Animator::reschedule(double now) {
  double next = std::numeric_limits<double>::infinity();
  bool running = false;
  // The predicate also gathers the earliest event and whether anything runs, so it has to visit
  // the whole list.
  std::erase_if(layers_, [&](const std::weak_ptr<Layer>& weak) {
    std::shared_ptr<Layer> layer = weak.lock();
    if (!layer) return true;
    Layer::AnimationSchedule schedule = layer->animationSchedule();
    next = std::min(next, schedule.nextEvent);
    running = running || schedule.running;
    return schedule.nextEvent == std::numeric_limits<double>::infinity() && !schedule.running;
  });
  // Frames only redraw, and nothing of a screen that nothing shows (headless, or an application in
  // the background) is drawn: there the timer waits for the next start or end alone.
  if (running && framesWanted()) {
    // At now = 2.000 the next frame is at about 2.0167: an event at 2.010 still wins, one at 5
    // gives way to the frame.
    next = std::min(next, now + kFrameInterval);
  }
  // Filled by callbacks during fire(); these stops are due at once.
  if (!pending_.empty()) next = now;
  if (next == std::numeric_limits<double>::infinity()) {
    timer_.stop();
    return;
  }
  if (!timer_) timer_.start(kFrameInterval, true, [this](Timer&) { tick(); });
  timer_->setFireDate(std::max(next, now));
}

void Animator::resumeFrames() {
  if (!layers_.empty()) scheduleAt(mediaTime());
}

void Animator::reset() {
  timer_.stop();
  layers_.clear();
  beginningWithTheTurn_.clear();
  pending_.clear();
}

}  // namespace platform
