/*
 * Collects changes to views' animatable properties between a begin and its commit, and turns them
 * into layer animations at the commit. Open groups form a stack: the top one takes the settings
 * and records the changes, so nested blocks commit innermost first. A committed group leaves the
 * stack and lives on through the callbacks of its animations. When the last of them stops, the
 * group lifts its touch blocks, tells the delegate and runs the completion.
 */
#include "platform/ui/view_animation.h"

#include <vector>

#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/animation.h"
#include "platform/ui/view.h"

namespace platform {

// One begin/commit pair or animate call: its settings, the changes made inside it and, once
// committed, the animations still running.
struct ViewAnimationGroup : std::enable_shared_from_this<ViewAnimationGroup> {
  struct Change {
    // Weak, so a recorded change does not keep its layer alive; the commit skips layers that are
    // gone.
    std::weak_ptr<Layer> layer;
    std::string key;
    LayerValue model;  // before the change
    // The presentation value when the change was recorded; the animation starts here when
    // beginFromCurrentState is set.
    LayerValue shown;
  };

  std::string name;
  Value context;
  std::weak_ptr<ViewAnimationDelegate> delegate;
  std::function<void(bool)> completion;
  double duration = kDefaultViewAnimationDuration;
  double delay = 0;
  AnimationCurve curve = AnimationCurve::EaseInOut;
  double repeatCount = 0;
  bool autoreverses = false;
  bool beginFromCurrentState = false;
  bool allowUserInteraction = false;

  std::vector<Change> changes;
  // Views whose interactionBlocks_ this group has raised, each listed once, so that end lowers
  // each count by exactly what was added.
  std::vector<std::weak_ptr<View>> blockedViews;
  int running = 0;
  bool started = false;
  bool allFinished = true;

  void record(Layer& layer, std::string_view key);
  void commit();
  void animationStarted();
  void animationStopped(bool finished);
  std::shared_ptr<BasicAnimation> makeAnimation(const Change& change);
  void blockTouches(View* view);
  void end(bool finished);
};

namespace {

// The vector is never deleted, so it is still there while other statics are destroyed at exit. A
// reset empties it but keeps the object, so the static pointer stays good.
std::vector<std::shared_ptr<ViewAnimationGroup>>& openGroups() {
  static auto* groups = [] {
    auto* made = new std::vector<std::shared_ptr<ViewAnimationGroup>>;
    registerReset("ui.viewAnimations", [made] { made->clear(); });
    return made;
  }();
  return *groups;
}

ViewAnimationGroup* currentGroup() { return openGroups().empty() ? nullptr : openGroups().back().get(); }

// The properties a view animates; other layer changes of a view show at once.
bool isViewAnimatable(std::string_view key) {
  return key == "position" || key == "bounds" || key == "transform" || key == "opacity" || key == "backgroundColor";
}

TimingFunction timingFor(AnimationCurve curve) {
  switch (curve) {
    case AnimationCurve::EaseInOut:
      return TimingFunction::easeInEaseOut();
    case AnimationCurve::EaseIn:
      return TimingFunction::easeIn();
    case AnimationCurve::EaseOut:
      return TimingFunction::easeOut();
    case AnimationCurve::Linear:
      return TimingFunction::linear();
  }
  return TimingFunction::linear();
}

}  // namespace

void ViewAnimationGroup::record(Layer& layer, std::string_view key) {
  // If one block takes opacity from 1 to 0.5 and then to 0, only the 1 is kept, and a single
  // animation covers the whole change.
  for (const Change& change : changes) {
    // A second change of the same property keeps the first starting point.
    if (change.layer.lock().get() == &layer && change.key == key) return;
  }
  // Must run before the layer stores the new value, because the value read here becomes the
  // starting point.
  std::optional<LayerValue> model = layer.modelValue(key);
  std::optional<LayerValue> shown = layer.presentationValue(key);
  if (model && shown) changes.push_back({layer.weak_from_this(), std::string(key), *model, *shown});
}

std::shared_ptr<BasicAnimation> ViewAnimationGroup::makeAnimation(const Change& change) {
  auto animation = BasicAnimation::make(change.key);
  // Only the starting value is set here, no end value.
  animation->fromValue = beginFromCurrentState ? change.shown : change.model;
  animation->duration = duration;
  if (delay > 0) {
    // beginTime is a point on the media clock: a delay of 0.3 at time 12.0 starts at 12.3. The
    // layer already holds its new value by then, so the backwards fill shows the starting value
    // during the wait; without it the view would jump to the end and back.
    animation->beginTime = mediaTime() + delay;
    animation->fillMode = FillMode::Backwards;
  }
  animation->timingFunction = timingFor(curve);
  animation->repeatCount = repeatCount;
  animation->autoreverses = autoreverses;
  // The callbacks hold the group strongly. It has left the stack by now, so they are what keeps it
  // alive until its animations stop.
  std::shared_ptr<ViewAnimationGroup> self = shared_from_this();
  animation->onStart = [self] { self->animationStarted(); };
  animation->onStop = [self](bool finished) { self->animationStopped(finished); };
  return animation;
}

void ViewAnimationGroup::blockTouches(View* view) {
  if (allowUserInteraction || !view) return;
  // A view that animates both position and opacity in this group is counted once. Overlapping
  // groups each add their own count, so one ending does not lift the block of another.
  for (const std::weak_ptr<View>& blocked : blockedViews) {
    if (blocked.lock().get() == view) return;
  }
  ++view->interactionBlocks_;
  blockedViews.push_back(view->weak_from_this());
}

void ViewAnimationGroup::commit() {
  std::vector<Change> made;
  made.swap(changes);
  // A duration of zero or less adds no animations and falls through to the posted ending below.
  if (duration > 0) {
    for (const Change& change : made) {
      std::shared_ptr<Layer> layer = change.layer.lock();
      if (!layer) continue;
      ++running;
      blockTouches(layer->view());
      layer->addAnimation(*makeAnimation(change), change.key);
    }
  }
  if (running > 0) return;
  // Nothing to animate: it starts and ends on the next turn.
  std::shared_ptr<ViewAnimationGroup> self = shared_from_this();
  // Posted rather than called, so the delegate and completion do not run inside the caller's
  // commit.
  RunLoop::main().post([self] {
    self->animationStarted();
    self->end(true);
  });
}

void ViewAnimationGroup::animationStarted() {
  // Each animation reports its own start, but the delegate hears only the first.
  if (started) return;
  started = true;
  if (std::shared_ptr<ViewAnimationDelegate> d = delegate.lock()) d->animationDidStart(name, context);
}

void ViewAnimationGroup::animationStopped(bool finished) {
  // One interrupted animation makes the whole group unfinished: with three running and one cut
  // short, the count goes from 3 to 0 and end receives false.
  allFinished = allFinished && finished;
  if (--running == 0) end(allFinished);
}

void ViewAnimationGroup::end(bool finished) {
  for (const std::weak_ptr<View>& weak : blockedViews) {
    if (std::shared_ptr<View> view = weak.lock()) --view->interactionBlocks_;
  }
  blockedViews.clear();
  if (std::shared_ptr<ViewAnimationDelegate> d = delegate.lock()) d->animationDidStop(name, finished, context);
  // Released before it runs: the completion may start the next animation.
  std::function<void(bool)> done = std::move(completion);
  // A moved-from std::function has an unspecified state, so it is emptied explicitly.
  completion = nullptr;
  if (done) done(finished);
}

// --- View ------------------------------------------------------------------------------------

std::shared_ptr<Animation> View::actionForLayer(Layer& layer, std::string_view key) {
  // With no group open nothing is recorded, and the change gets no view animation.
  ViewAnimationGroup* group = currentGroup();
  if (group && isViewAnimatable(key)) group->record(layer, key);
  // The animation is made at the commit, with the settings then in force.
  return nullptr;
}

void View::animate(double duration, double delay, const ViewAnimationOptions& options,
                   const std::function<void()>& changes, std::function<void(bool)> completion) {
  beginAnimations();
  // The new group starts from the default settings and takes nothing from an enclosing block. They
  // are filled in before the changes run, so a setAnimation call inside changes can still override
  // them. Any begin inside changes needs its own commit, or the commit below would close that
  // group instead of this one.
  ViewAnimationGroup& group = *currentGroup();
  group.duration = duration;
  group.delay = delay;
  group.curve = options.curve;
  group.beginFromCurrentState = options.beginFromCurrentState;
  group.allowUserInteraction = options.allowUserInteraction;
  group.repeatCount = options.repeat ? kRepeatForever : 0;
  group.autoreverses = options.autoreverse;
  group.completion = std::move(completion);
  if (changes) changes();
  commitAnimations();
}

void View::animate(double duration, const std::function<void()>& changes, std::function<void(bool)> completion) {
  animate(duration, 0, {}, changes, std::move(completion));
}

void View::beginAnimations(std::string name, Value context) {
  auto group = std::make_shared<ViewAnimationGroup>();
  group->name = std::move(name);
  group->context = std::move(context);
  openGroups().push_back(std::move(group));
}

void View::commitAnimations() {
  // A commit without a matching begin does nothing.
  if (openGroups().empty()) return;
  std::shared_ptr<ViewAnimationGroup> group = std::move(openGroups().back());
  // Popped before committing, so changes made from then on go to the enclosing group, if there is
  // one.
  openGroups().pop_back();
  group->commit();
}

void View::setAnimationDuration(double seconds) {
  // Ignored when no group is open. The value is read at the commit, so it also applies to changes
  // already recorded in the group; the setters below work the same way.
  if (ViewAnimationGroup* group = currentGroup()) group->duration = seconds;
}

void View::setAnimationDelay(double seconds) {
  if (ViewAnimationGroup* group = currentGroup()) group->delay = seconds;
}

void View::setAnimationCurve(AnimationCurve curve) {
  if (ViewAnimationGroup* group = currentGroup()) group->curve = curve;
}

void View::setAnimationRepeatCount(double count) {
  if (ViewAnimationGroup* group = currentGroup()) group->repeatCount = count;
}

void View::setAnimationRepeatAutoreverses(bool autoreverses) {
  if (ViewAnimationGroup* group = currentGroup()) group->autoreverses = autoreverses;
}

void View::setAnimationBeginsFromCurrentState(bool fromCurrentState) {
  if (ViewAnimationGroup* group = currentGroup()) group->beginFromCurrentState = fromCurrentState;
}

void View::setAnimationDelegate(std::weak_ptr<ViewAnimationDelegate> delegate) {
  if (ViewAnimationGroup* group = currentGroup()) group->delegate = std::move(delegate);
}

}  // namespace platform
