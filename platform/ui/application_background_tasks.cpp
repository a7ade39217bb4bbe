/*
 * Keeps the table of held background tasks and measures the current stay in the background.
 * Entering the background stamps the time, fixes that stay's budget and starts a one-shot timer;
 * when it fires, the handlers of tasks still held run and the leftovers are dropped. One mutex
 * guards the table, budgets and time stamp, while the timer is handled outside it. Returning to
 * the foreground stops the timer but leaves tasks held.
 */
#include "platform/foundation/member_timer.h"
#include "platform/ui/application_background_tasks.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"

namespace platform {

struct BackgroundTasks::State : std::enable_shared_from_this<State> {
  mutable std::mutex mutex;
  std::map<BackgroundTaskIdentifier, std::function<void()>> held;
  BackgroundTaskIdentifier nextId = 1;
  double budget = kDefaultBackgroundTaskBudget;
  // Copied from budget on entry, so a setBudget call during a stay cannot move its deadline away
  // from the running timer.
  double activeBudget = kDefaultBackgroundTaskBudget;  // the budget of the current stay
  std::optional<double> enteredBackgroundAt;
  MemberTimer expiryTimer;  // main thread only

  // The caller holds the mutex. With a budget of 600 and 450 seconds spent, this gives 150; after
  // 700 seconds it gives 0, not -100.
  double remainingLocked() const {
    if (!enteredBackgroundAt) return kBackgroundTimeUnlimited;
    return std::max(0.0, activeBudget - (nowSince1970() - *enteredBackgroundAt));
  }

  void stopTimer() {
    expiryTimer.stop();
  }

  void expire() {
    expiryTimer.stop();
    std::vector<std::pair<BackgroundTaskIdentifier, std::function<void()>>> due;
    {
      std::lock_guard lock(mutex);
      // Handlers run from a copy with the mutex released, because a handler normally calls end(),
      // which locks the same non-recursive mutex.
      due.assign(held.begin(), held.end());
    }
    for (auto& [id, handler] : due) {
      if (handler) handler();
    }
    std::lock_guard lock(mutex);
    for (auto& [id, handler] : due) {
      // erase returns 0 for a task already ended, so only leftovers are logged.
      if (held.erase(id) != 0) log("app", "background task " + std::to_string(id) + " was not ended at its expiry");
    }
  }
};

BackgroundTasks::BackgroundTasks() : state_(std::make_shared<State>()) {}

BackgroundTasks::~BackgroundTasks() { state_->stopTimer(); }

BackgroundTaskIdentifier BackgroundTasks::begin(std::function<void()> expiryHandler) {
  std::lock_guard lock(state_->mutex);
  if (state_->remainingLocked() <= 0) {
    log("app", "no background time left: background task refused");
    return kInvalidBackgroundTask;
  }
  BackgroundTaskIdentifier id = state_->nextId++;
  state_->held.emplace(id, std::move(expiryHandler));
  return id;
}

void BackgroundTasks::end(BackgroundTaskIdentifier task) {
  std::function<void()> released;  // destroyed after the lock is let go: it may hold anything
  std::lock_guard lock(state_->mutex);
  auto found = state_->held.find(task);
  if (found == state_->held.end()) {
    log("app", "endBackgroundTask: no task " + std::to_string(task));
    return;
  }
  released = std::move(found->second);
  state_->held.erase(found);
}

std::size_t BackgroundTasks::heldCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->held.size();
}

double BackgroundTasks::timeRemaining() const {
  std::lock_guard lock(state_->mutex);
  return state_->remainingLocked();
}

double BackgroundTasks::budget() const {
  std::lock_guard lock(state_->mutex);
  return state_->budget;
}

void BackgroundTasks::setBudget(double seconds) {
  std::lock_guard lock(state_->mutex);
  state_->budget = std::max(0.0, seconds);
}

void BackgroundTasks::didEnterBackground() {
  double budget = 0;
  {
    std::lock_guard lock(state_->mutex);
    state_->enteredBackgroundAt = nowSince1970();
    state_->activeBudget = budget = state_->budget;
  }
  state_->stopTimer();
  // The callback holds only a weak reference, so a pending timer neither keeps the state alive nor
  // touches it once destroyed.
  state_->expiryTimer.start(budget, false, [weak = state_->weak_from_this()](Timer&) {
    if (auto state = weak.lock()) state->expire();
  });
}

void BackgroundTasks::willEnterForeground() {
  {
    std::lock_guard lock(state_->mutex);
    state_->enteredBackgroundAt.reset();
  }
  state_->stopTimer();
}

void BackgroundTasks::clear() {
  // Declared outside the locked block, so the handlers and whatever they captured are destroyed
  // after the mutex is released.
  decltype(state_->held) dropped;
  {
    std::lock_guard lock(state_->mutex);
    dropped.swap(state_->held);
    state_->enteredBackgroundAt.reset();
  }
  state_->stopTimer();
}

}  // namespace platform
