/*
 * Drives the state machine that gesture recognizers share and decides between recognizers whose
 * gestures compete. Touch calls are narrowed to the touches this recognizer took and handed to a
 * subclass hook, which answers through setState. The way out of possible runs through
 * enterFromPossible and ends in enter, in fail or in a wait; enter and fail then settle the
 * recognizers that waited on this one. Competition and waiting both work on one process-wide list,
 * joined in touchesBegan and left in reset. Reset normally runs from a task posted to the main run
 * loop, after the last touch is released.
 */
#include "platform/ui/gesture_recognizer.h"

#include <algorithm>

#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/view.h"

namespace platform {

namespace {

// The recognizers that took touches and have not gone back to possible: the ones that may
// compete or depend on each other now.
std::vector<std::weak_ptr<GestureRecognizer>>& engaged() {
  // Built once on first use, so the reset hook is registered once. The vector is not deleted,
  // which keeps it usable during static destruction.
  static auto* list = [] {
    auto* made = new std::vector<std::weak_ptr<GestureRecognizer>>;
    registerReset("ui.gestureRecognizers", [made] { made->clear(); });
    return made;
  }();
  return *list;
}

// Callers loop over this snapshot instead of the list, because fail() and enter() can lead to
// reset(), which erases from the list. Expired entries are skipped here and pruned in reset().
std::vector<std::shared_ptr<GestureRecognizer>> engagedNow() {
  std::vector<std::shared_ptr<GestureRecognizer>> alive;
  for (const std::weak_ptr<GestureRecognizer>& weak : engaged()) {
    if (std::shared_ptr<GestureRecognizer> recognizer = weak.lock()) alive.push_back(std::move(recognizer));
  }
  return alive;
}

}  // namespace

GestureRecognizer::GestureRecognizer(const ActionTarget& target, std::string action, GestureAction call) {
  addTarget(target, std::move(action), std::move(call));
}

GestureRecognizer::~GestureRecognizer() = default;

// --- Actions ----------------------------------------------------------------------------------------

void GestureRecognizer::addTarget(const ActionTarget& target, std::string action, GestureAction call) {
  // An empty callable is dropped here, so sendActions can call without checking; an empty
  // std::function would throw.
  if (!call) return;
  for (Registration& registration : registrations_) {
    if (registration.target.identity() == target.identity() && registration.action == action) {
      // Replaced in place, so the action keeps its position in the calling order.
      registration.target = target;
      registration.call = std::move(call);
      return;
    }
  }
  registrations_.push_back(Registration{target, std::move(action), std::move(call)});
}

void GestureRecognizer::removeTarget(const void* target, std::string_view action) {
  // Both filters must match: a null target with "tap" removes "tap" from all targets, and a null
  // target with an empty name clears everything.
  std::erase_if(registrations_, [&](const Registration& r) {
    return (!target || r.target.identity() == target) && (action.empty() || r.action == action);
  });
}

void GestureRecognizer::sendActions() {
  // A copy, and this recognizer kept alive: an action may change the registrations or detach it.
  std::vector<Registration> registrations = registrations_;
  // The weak pointer gives null where shared_from_this() would throw, for a recognizer not owned
  // by a shared_ptr.
  std::shared_ptr<GestureRecognizer> keepAlive = weak_from_this().lock();
  for (Registration& registration : registrations) {
    if (registration.target.isAlive()) registration.call(*this);
  }
}

// --- Settings ---------------------------------------------------------------------------------------

void GestureRecognizer::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (enabled) return;
  // The cancelled action goes out before reset() drops the touches, so it can still read the
  // gesture's location. Reset then happens at once, even with fingers down.
  if (isRunning()) enter(GestureRecognizerState::Cancelled);
  reset();
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
  // Requiring itself would block it: its own possible, engaged state would count as undecided, and
  // it would wait on itself.
  if (other && other.get() != this) requiredToFail_.push_back(other);
}

// --- Where ------------------------------------------------------------------------------------------

Point GestureRecognizer::centroidWithout(const TouchSet& leaving) const {
  Point sum;
  int count = 0;
  for (const std::shared_ptr<Touch>& touch : touches_) {
    if (std::find(leaving.begin(), leaving.end(), touch) != leaving.end()) continue;
    Point p = touch->locationInView(nullptr);
    sum.x += p.x;
    sum.y += p.y;
    ++count;
  }
  // Avoids a division by zero when no touch is left to count. With touches at (10, 20) and (30,
  // 40) the result is (20, 30); with the second one leaving it is (10, 20).
  if (count == 0) return lastLocation_;
  return {sum.x / count, sum.y / count};
}

Point GestureRecognizer::centroid() const { return centroidWithout({}); }

Point GestureRecognizer::locationInView(const View* view) const {
  Point inWindow = centroid();
  return view ? view->convertPointFromView(inWindow, nullptr) : inWindow;
}

Point GestureRecognizer::locationOfTouch(int index, const View* view) const {
  // An index out of range falls back to the middle of the touches, so asking for touch 0 after the
  // fingers are up gives the last location.
  if (index < 0 || index >= numberOfTouches()) return locationInView(view);
  return touches_[static_cast<std::size_t>(index)]->locationInView(view);
}

// --- Touches ----------------------------------------------------------------------------------------

TouchSet GestureRecognizer::held(const TouchSet& touches) const {
  TouchSet mine;
  for (const std::shared_ptr<Touch>& touch : touches) {
    if (std::find(touches_.begin(), touches_.end(), touch) != touches_.end()) mine.push_back(touch);
  }
  return mine;
}

void GestureRecognizer::release(const TouchSet& touches) {
  // Must come before the erase: once touches_ is empty, centroid() can only return this stored
  // point.
  lastLocation_ = centroid();
  std::erase_if(touches_, [&](const auto& t) { return std::find(touches.begin(), touches.end(), t) != touches.end(); });
}

void GestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
  if (!enabled_ || view_.expired()) return;
  // The posted reset may not have run yet when the next finger lands. Resetting here lets the new
  // gesture start, and the posted task then checks the state again before acting.
  if (isFinished() && touches_.empty()) reset();
  // A finished gesture ignores new fingers until its own are up; a waiting one until it is decided.
  if (isFinished() || waitingFor_) return;
  std::shared_ptr<GestureRecognizerDelegate> d = delegate();
  TouchSet taken;
  for (const std::shared_ptr<Touch>& touch : touches) {
    if (acceptsTouch(*touch) && (!d || d->shouldReceiveTouch(*this, *touch))) taken.push_back(touch);
  }
  if (taken.empty()) return;
  std::shared_ptr<GestureRecognizer> keepAlive = weak_from_this().lock();
  // Added before the hook runs, so began() sees the new touches in touches() and centroid().
  touches_.insert(touches_.end(), taken.begin(), taken.end());
  lastLocation_ = centroid();
  // Later fingers of the same gesture find the flag set, which keeps the recognizer in the list
  // once.
  if (!engaged_) {
    engaged_ = true;
    engaged().push_back(weak_from_this());
  }
  began(taken, event);
}

void GestureRecognizer::touchesMoved(const TouchSet& touches, const Event& event) {
  TouchSet taken = held(touches);
  if (taken.empty()) return;
  lastLocation_ = centroid();
  if (isFinished() || waitingFor_) return;
  std::shared_ptr<GestureRecognizer> keepAlive = weak_from_this().lock();
  moved(taken, event);
}

void GestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
  TouchSet taken = held(touches);
  if (taken.empty()) return;
  // Needed beyond the hold in sendActions, which ends when that returns: an action run by the hook
  // may drop the last owner, and release() and resetWhenIdle() still use members.
  std::shared_ptr<GestureRecognizer> keepAlive = weak_from_this().lock();
  lastLocation_ = centroid();
  // A waiting recognizer skips the hook but still gives up its finger. It stays possible and
  // engaged, so resetWhenIdle() leaves it alone and settleWaiting() can finish it later.
  if (!isFinished() && !waitingFor_) ended(taken, event);
  release(taken);
  resetWhenIdle();
}

void GestureRecognizer::touchesCancelled(const TouchSet& touches, const Event& event) {
  TouchSet taken = held(touches);
  if (taken.empty()) return;
  std::shared_ptr<GestureRecognizer> keepAlive = weak_from_this().lock();
  if (!isFinished() && !waitingFor_) cancelled(taken, event);
  release(taken);
  resetWhenIdle();
}

void GestureRecognizer::cancelled(const TouchSet&, const Event&) {
  // The choice matters because setState ignores Failed while the gesture is running.
  setState(isRunning() ? GestureRecognizerState::Cancelled : GestureRecognizerState::Failed);
}

bool GestureRecognizer::claimsTouches() const {
  // Ended counts as well, because a discrete gesture gets there without ever running. The claim
  // then lasts until the reset.
  return cancelsTouchesInView_ && (isRunning() || state_ == GestureRecognizerState::Ended);
}

// --- States -----------------------------------------------------------------------------------------

bool GestureRecognizer::isRunning() const {
  return state_ == GestureRecognizerState::Began || state_ == GestureRecognizerState::Changed;
}

bool GestureRecognizer::isFinished() const {
  return state_ == GestureRecognizerState::Ended || state_ == GestureRecognizerState::Cancelled ||
         state_ == GestureRecognizerState::Failed;
}

bool GestureRecognizer::allowsSimultaneous(GestureRecognizer& other) {
  std::shared_ptr<GestureRecognizerDelegate> mine = delegate();
  std::shared_ptr<GestureRecognizerDelegate> theirs = other.delegate();
  // Consent from either delegate is enough; each is asked with its own recognizer first.
  return (mine && mine->shouldRecognizeSimultaneously(*this, other)) ||
         (theirs && theirs->shouldRecognizeSimultaneously(other, *this));
}

// One success decides at once, even if another requirement is still open. Destroyed, failed and
// cancelled recognizers no longer stand in the way.
std::optional<bool> GestureRecognizer::requirementsOutcome() const {
  bool undecided = false;
  for (const std::weak_ptr<GestureRecognizer>& weak : requiredToFail_) {
    std::shared_ptr<GestureRecognizer> required = weak.lock();
    if (!required) continue;
    if (required->isRunning() || required->state_ == GestureRecognizerState::Ended) return true;
    // One that took no touches will not succeed this time.
    if (required->state_ == GestureRecognizerState::Possible && required->engaged_) undecided = true;
  }
  if (undecided) return std::nullopt;
  return false;
}

void GestureRecognizer::setState(GestureRecognizerState state) {
  // Handled ahead of the same-state check below, since repeated Changed calls must each send
  // actions. Nothing needs settling here, as that happened on Began.
  if (state == GestureRecognizerState::Changed && isRunning()) {
    state_ = state;
    sendActions();
    return;
  }
  // A finished state is left only through reset().
  if (state == state_ || isFinished()) return;
  if (state == GestureRecognizerState::Failed) {
    if (!isRunning()) fail();
    return;
  }
  if (state_ == GestureRecognizerState::Possible) {
    // Changed and Cancelled are ignored from possible, as no gesture has begun.
    if (state == GestureRecognizerState::Began || state == GestureRecognizerState::Ended) enterFromPossible(state);
    return;
  }
  if (state == GestureRecognizerState::Ended || state == GestureRecognizerState::Cancelled) enter(state);
}

void GestureRecognizer::enterFromPossible(GestureRecognizerState state) {
  std::shared_ptr<GestureRecognizer> keepAlive = weak_from_this().lock();
  // A recognizer that had to wait comes through here again, so its delegate can be asked twice for
  // one gesture.
  if (std::shared_ptr<GestureRecognizerDelegate> d = delegate(); d && !d->gestureRecognizerShouldBegin(*this)) {
    fail();
    return;
  }
  std::optional<bool> requirementSucceeded = requirementsOutcome();
  if (!requirementSucceeded) {
    // The state stays Possible and only the wish is remembered; settleWaiting() retries with it
    // once the requirements are decided.
    waitingFor_ = state;
    return;
  }
  if (*requirementSucceeded) {
    fail();
    return;
  }
  std::vector<std::shared_ptr<GestureRecognizer>> others = engagedNow();
  for (const std::shared_ptr<GestureRecognizer>& other : others) {
    // Applies to discrete gestures too: a tap fails while a pan runs, unless a delegate allows
    // both. One that has already ended does not block.
    if (other.get() != this && other->isRunning() && !allowsSimultaneous(*other)) {
      fail();
      return;
    }
  }
  waitingFor_.reset();
  enter(state);
  if (state != GestureRecognizerState::Began) return;
  for (const std::shared_ptr<GestureRecognizer>& other : others) {
    // A waiting recognizer is still possible, so it fails here too. The state is read after
    // enter(), whose actions may have changed it.
    if (other.get() != this && other->state_ == GestureRecognizerState::Possible && !allowsSimultaneous(*other)) {
      other->fail();
    }
  }
}

void GestureRecognizer::enter(GestureRecognizerState state) {
  // Set first, because both the actions and requirementsOutcome() of waiting recognizers read it.
  state_ = state;
  sendActions();
  settleWaiting();
  resetWhenIdle();
}

// Sends no action. The wait is cleared and the state set before settling, so recognizers that
// depend on this one see it as failed. One failure can set off others down a chain of
// requirements.
void GestureRecognizer::fail() {
  waitingFor_.reset();
  state_ = GestureRecognizerState::Failed;
  settleWaiting();
  resetWhenIdle();
}

// Recognizers waiting on this one learn whether they may go ahead.
void GestureRecognizer::settleWaiting() {
  for (const std::shared_ptr<GestureRecognizer>& other : engagedNow()) {
    // Checked afresh on each turn, as settling an earlier recognizer may already have settled this
    // one.
    if (!other->waitingFor_) continue;
    bool dependsOnThis = std::any_of(other->requiredToFail_.begin(), other->requiredToFail_.end(),
                                     [this](const auto& weak) { return weak.lock().get() == this; });
    if (!dependsOnThis) continue;
    std::optional<bool> requirementSucceeded = other->requirementsOutcome();
    // Another requirement is still open; the wait goes on until that one settles.
    if (!requirementSucceeded) continue;
    GestureRecognizerState wanted = *other->waitingFor_;
    // Cleared before going on, so nested settling does not pick it up again. For a single tap that
    // requires a double tap to fail, wanted is Ended, and the double tap's failure lets it fire
    // here.
    other->waitingFor_.reset();
    if (*requirementSucceeded) {
      other->fail();
    } else {
      other->enterFromPossible(wanted);
    }
  }
}

void GestureRecognizer::resetWhenIdle() {
  // At most one reset is pending at a time.
  if (!touches_.empty() || !isFinished() || resetPosted_) return;
  resetPosted_ = true;
  RunLoop::main().post([weak = weak_from_this()] {
    std::shared_ptr<GestureRecognizer> self = weak.lock();
    if (!self) return;
    self->resetPosted_ = false;
    // A new finger may have started another gesture since the post; that one must not be wiped.
    if (self->touches_.empty() && self->isFinished()) self->reset();
  });
}

// Targets, delegate, requirements and the last location survive. Fingers still down are forgotten,
// so held() filters out their later events.
void GestureRecognizer::reset() {
  state_ = GestureRecognizerState::Possible;
  waitingFor_.reset();
  touches_.clear();
  if (engaged_) {
    engaged_ = false;
    std::erase_if(engaged(), [this](const std::weak_ptr<GestureRecognizer>& weak) {
      std::shared_ptr<GestureRecognizer> other = weak.lock();
      // Also prunes entries of recognizers destroyed while engaged.
      return !other || other.get() == this;
    });
  }
}

// --- Attaching ----------------------------------------------------------------------------------------

void addGestureRecognizer(View& view, std::shared_ptr<GestureRecognizer> recognizer) {
  if (!recognizer) return;
  if (std::shared_ptr<View> old = recognizer->view()) old->removeTouchInterceptor(recognizer.get());
  // The view must be owned by a shared_ptr; otherwise this stays expired and touchesBegan ignores
  // its touches.
  recognizer->view_ = view.weak_from_this();
  view.addTouchInterceptor(std::move(recognizer));
}

void removeGestureRecognizer(View& view, GestureRecognizer& recognizer) {
  if (recognizer.view().get() != &view) return;
  // Goes straight to possible, without a cancelled action even if the gesture was running.
  recognizer.reset();
  recognizer.view_.reset();
  // Comes last, since the view may hold the last reference to the recognizer.
  view.removeTouchInterceptor(&recognizer);
}

std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers(const View& view) {
  std::vector<std::shared_ptr<GestureRecognizer>> found;
  for (const std::shared_ptr<TouchInterceptor>& interceptor : view.touchInterceptors()) {
    // A view can hold interceptors of other kinds; the cast leaves those out.
    if (auto recognizer = std::dynamic_pointer_cast<GestureRecognizer>(interceptor)) found.push_back(recognizer);
  }
  return found;
}

}  // namespace platform
