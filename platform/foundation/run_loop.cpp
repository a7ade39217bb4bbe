#include "platform/foundation/run_loop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/foundation/background_work.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/debug_check.h"
#include "platform/foundation/log.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/work_in_flight.h"

namespace platform {

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();
// How long a spin under a manual clock waits for a worker to post before giving up: a guard
// against a worker that never posts, far above what any reply takes on a machine loaded to forty.
constexpr auto kRealTimeLimit = std::chrono::seconds(120);
// The phone's floor for a repeat interval; a zero interval would otherwise fire forever.
constexpr double kShortestRepeat = 0.0001;

ManualClock* manualClock() { return dynamic_cast<ManualClock*>(&Clock::current()); }

}  // namespace

struct RunLoop::DelayedCall {
  const void* target;
  std::string action;
  Value argument;
  std::function<void()> call;
  // Set for a call with a weak owner: skipped once the owner is gone.
  std::optional<std::weak_ptr<const void>> owner;
};

// One entry of the loop's queue of dated work: a timer (at one generation of its dating) or a
// delayed call.
struct RunLoop::Scheduled {
  double date = 0;
  std::uint64_t order = 0;
  double tolerance = 0;
  std::shared_ptr<Timer> timer;
  std::uint64_t generation = 0;
  std::shared_ptr<DelayedCall> call;
};

namespace {

// Heap order: the earliest date, then the earliest scheduled, comes out first.
struct FiresLater {
  template <class T>
  bool operator()(const T& a, const T& b) const {
    return a.date != b.date ? a.date > b.date : a.order > b.order;
  }
};

}  // namespace

struct RunLoop::Impl {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> posted;
  std::vector<Scheduled> heap;
  std::uint64_t nextOrder = 0;
  std::atomic<bool> stopRequested = false;
  std::atomic<std::thread::id> mainThread;

  // Callers hold the mutex.
  void push(Scheduled item) {
    item.order = nextOrder++;
    heap.push_back(std::move(item));
    std::push_heap(heap.begin(), heap.end(), FiresLater{});
  }
  Scheduled pop() {
    std::pop_heap(heap.begin(), heap.end(), FiresLater{});
    Scheduled item = std::move(heap.back());
    heap.pop_back();
    return item;
  }
  double nextDate() const { return heap.empty() ? kNever : heap.front().date; }
  // A timer's entry left behind by a re-dating or an invalidation: popped and skipped when due.
  static bool isStale(const Scheduled& item) {
    return item.timer && (!item.timer->valid_ || item.timer->generation_ != item.generation);
  }
  // The latest moment to wake with everything still within its tolerance. A clock that moves by
  // itself only: under a manual clock work fires at its date.
  double latestWake() const {
    double latest = kNever;
    for (const Scheduled& item : heap) {
      if (isStale(item)) continue;
      latest = std::min(latest, item.date + item.tolerance);
    }
    return latest;
  }
};

RunLoop::RunLoop() : impl_(std::make_unique<Impl>()) { impl_->mainThread = std::this_thread::get_id(); }

RunLoop::~RunLoop() = default;

RunLoop& RunLoop::main() {
  // Never destroyed: tasks and timers may hold objects whose own statics are gone at exit.
  static RunLoop* loop = [] {
    auto* created = new RunLoop;
    registerReset("platform.run_loop", [created] { created->reset(); });
    return created;
  }();
  return *loop;
}

namespace {
// Static initialisation runs on the process's first thread, so asking for the loop here binds it to
// that thread even when a worker reaches the loop before the main thread does.
[[maybe_unused]] const RunLoop& boundAtStart = RunLoop::main();
}  // namespace

bool RunLoop::isMainThread() { return main().impl_->mainThread.load() == std::this_thread::get_id(); }

void RunLoop::bindToCurrentThread() { impl_->mainThread = std::this_thread::get_id(); }

void RunLoop::post(std::function<void()> task) {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->posted.push_back(std::move(task));
  }
  impl_->wake.notify_one();
}

void RunLoop::performOnMain(std::function<void()> task, bool waitUntilDone) {
  if (!waitUntilDone) {
    post(std::move(task));
    return;
  }
  if (isMainThread()) {
    task();
    return;
  }
  // A task dropped by a reset fires the signal as it goes, which still releases the waiter; so does
  // the main thread asking the background jobs to finish, since it then waits for this one.
  struct FireWhenGone {
    std::shared_ptr<WorkSignal> signal;
    ~FireWhenGone() { signal->fire(); }
  };
  std::shared_ptr<WorkSignal> signal = WorkSignal::create();
  post([task = std::move(task), whenGone = std::make_shared<FireWhenGone>(signal)]() {
    task();
    whenGone->signal->fire();
  });
  signal->wait();
}

bool RunLoop::runUntil(const std::function<bool()>& condition, double timeoutSeconds) {
  BC_DCHECK_MAIN_THREAD();
  if (!isMainThread()) {
    log("runloop", "runUntil called off the main thread; ignored");
    return false;
  }
  return spin(condition, nowSince1970() + timeoutSeconds, Spin::Until);
}

void RunLoop::runUntilDate(double since1970) {
  BC_DCHECK_MAIN_THREAD();
  if (!isMainThread()) {
    log("runloop", "runUntilDate called off the main thread; ignored");
    return;
  }
  if (manualClock()) {
    advanceManualClock(since1970);
    return;
  }
  spin(nullptr, since1970, Spin::Date);
}

void RunLoop::runUntilIdle() {
  BC_DCHECK_MAIN_THREAD();
  if (!isMainThread()) {
    log("runloop", "runUntilIdle called off the main thread; ignored");
    return;
  }
  while (runTurn(nullptr)) {
  }
}

bool RunLoop::runUntilIdle(double realLimitSeconds) {
  BC_DCHECK_MAIN_THREAD();
  if (!isMainThread()) {
    log("runloop", "runUntilIdle called off the main thread; ignored");
    return false;
  }
  const auto realLimit = std::chrono::steady_clock::now() + std::chrono::duration<double>(realLimitSeconds);
  const auto overTime = [realLimit] { return std::chrono::steady_clock::now() >= realLimit; };
  while (runTurn(overTime)) {
    if (overTime()) return false;
  }
  return true;
}

void RunLoop::advanceBy(double seconds) { runUntilDate(nowSince1970() + seconds); }

std::vector<std::string> RunLoop::runUntilAtRest(double realLimitSeconds) {
  BC_DCHECK_MAIN_THREAD();
  if (!isMainThread()) {
    log("runloop", "runUntilAtRest called off the main thread; ignored");
    return {"not the main thread"};
  }
  const auto realLimit = std::chrono::steady_clock::now() + std::chrono::duration<double>(realLimitSeconds);
  for (;;) {
    runUntilIdle();
    // Work in flight ends only after its last post, so once it reads zero whatever it posted is
    // already queued here: read the counts first, then this loop.
    std::vector<std::string> busy = WorkInFlight::busy();
    if (busy.empty() && !hasRunnableWork()) return {};
    if (std::chrono::steady_clock::now() >= realLimit) {
      if (hasRunnableWork()) busy.emplace_back("the main loop's due work");
      return busy;
    }
    // Counts fall without a post to wake this thread, so look again after a short wait.
    std::unique_lock lock(impl_->mutex);
    impl_->wake.wait_for(lock, std::chrono::milliseconds(2), [this] { return !impl_->posted.empty(); });
  }
}

bool RunLoop::hasRunnableWork() {
  std::lock_guard lock(impl_->mutex);
  return !impl_->posted.empty() || impl_->nextDate() <= nowSince1970();
}

double RunLoop::nextWakeDate() {
  std::lock_guard lock(impl_->mutex);
  return impl_->latestWake();
}

void RunLoop::run() {
  BC_DCHECK_MAIN_THREAD();
  if (!isMainThread()) {
    log("runloop", "run called off the main thread; ignored");
    return;
  }
  spin([this] { return impl_->stopRequested.load(); }, kNever, Spin::Run);
  impl_->stopRequested = false;
}

void RunLoop::stop() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopRequested = true;
  }
  impl_->wake.notify_one();
}

bool RunLoop::spin(const std::function<bool()>& done, double deadline, Spin kind) {
  const auto realLimit = std::chrono::steady_clock::now() + kRealTimeLimit;
  for (;;) {
    if (done && done()) return true;
    // A spin to a date ends at it even while work keeps coming: under a fast clock a timer is
    // always due, and a nested spin (a wait inside a launch step) must still come back.
    if (runTurn(done) && nowSince1970() < deadline) continue;
    if (nowSince1970() >= deadline) return false;
    if (!waitForWork(deadline, kind, realLimit)) {
      log("runloop", "runUntil gave up after two minutes of real time under a manual clock");
      return false;
    }
  }
}

// One turn: the tasks posted before it began, then the dated work that was due and scheduled
// before it began. Work added during the turn waits for the next one, so a delay of 0 never runs
// inside its caller's turn. Returns whether anything ran.
bool RunLoop::runTurn(const std::function<bool()>& done) {
  std::size_t tasks = 0;
  std::uint64_t mark = 0;
  {
    std::lock_guard lock(impl_->mutex);
    tasks = impl_->posted.size();
    mark = impl_->nextOrder;
  }
  bool ran = false;
  for (std::size_t i = 0; i < tasks; ++i) {
    std::function<void()> task;
    {
      std::lock_guard lock(impl_->mutex);
      if (impl_->posted.empty()) break;
      task = std::move(impl_->posted.front());
      impl_->posted.pop_front();
    }
    task();
    ran = true;
    if (done && done()) return true;
  }
  for (;;) {
    Scheduled item;
    {
      std::lock_guard lock(impl_->mutex);
      if (impl_->heap.empty()) break;
      const Scheduled& next = impl_->heap.front();
      if (next.order >= mark || next.date > nowSince1970()) break;
      item = impl_->pop();
    }
    fire(item);
    ran = true;
    if (done && done()) return true;
  }
  return ran;
}

// Blocks until a task is posted, new work is scheduled, stop is asked of run(), or (under a clock
// that moves by itself) the next fire date or the deadline comes. Returns false when a runUntil
// under a manual clock reaches its real-time limit.
bool RunLoop::waitForWork(double deadline, Spin kind, std::chrono::steady_clock::time_point realLimit) {
  std::unique_lock lock(impl_->mutex);
  const std::uint64_t seen = impl_->nextOrder;
  auto woken = [&] {
    return !impl_->posted.empty() || impl_->nextOrder != seen || (kind == Spin::Run && impl_->stopRequested);
  };
  if (woken()) return true;
  if (manualClock()) {
    if (kind == Spin::Until) return impl_->wake.wait_until(lock, realLimit, woken);
    impl_->wake.wait(lock, woken);
    return true;
  }
  double wakeAt = std::min(deadline, impl_->latestWake());
  if (wakeAt == kNever) {
    impl_->wake.wait(lock, woken);
    return true;
  }
  double seconds = wakeAt - nowSince1970();
  if (seconds > 0) impl_->wake.wait_for(lock, std::chrono::duration<double>(seconds), woken);
  return true;
}

void RunLoop::advanceManualClock(double until) {
  for (;;) {
    runUntilIdle();
    double next = 0;
    {
      std::lock_guard lock(impl_->mutex);
      next = impl_->nextDate();
    }
    if (next > until) break;
    ManualClock* clock = manualClock();
    if (!clock) return;
    if (next > clock->now()) clock->set(next);
  }
  if (ManualClock* clock = manualClock(); clock && clock->now() < until) clock->set(until);
}

void RunLoop::fire(Scheduled& item) {
  if (item.timer) {
    fireTimer(item.timer, item.generation);
  } else if (item.call && !item.call->owner) {
    item.call->call();
  } else if (item.call) {
    // Held while the call runs, so an owner held by a shared_ptr cannot go in the middle of it.
    if (std::shared_ptr<const void> owner = item.call->owner->lock()) item.call->call();
  }
}

void RunLoop::fireTimer(const std::shared_ptr<Timer>& timer, std::uint64_t generation) {
  std::function<void(Timer&)> callback;
  {
    std::lock_guard lock(impl_->mutex);
    if (!timer->valid_ || timer->generation_ != generation) return;
    // Held here while it runs, so an invalidate inside it cannot destroy the running callback.
    callback = std::move(timer->fire_);
  }
  callback(*timer);
  std::lock_guard lock(impl_->mutex);
  if (!timer->valid_) return;
  if (!timer->repeats_) {
    timer->valid_ = false;
    return;
  }
  timer->fire_ = std::move(callback);
  if (timer->generation_ != generation) return;  // re-dated inside the callback
  double next = timer->fireDate_ + timer->interval_;
  double now = nowSince1970();
  if (next <= now) next += timer->interval_ * (std::floor((now - next) / timer->interval_) + 1);
  timer->fireDate_ = next;
  ++timer->generation_;
  impl_->push(Scheduled{next, 0, timer->tolerance_, timer, timer->generation_, nullptr});
}

// Callers hold the mutex.
void RunLoop::arm(const std::shared_ptr<Timer>& timer) {
  ++timer->generation_;
  impl_->push(Scheduled{timer->fireDate_, 0, timer->tolerance_, timer, timer->generation_, nullptr});
}

void RunLoop::reset() {
  std::deque<std::function<void()>> tasks;
  std::vector<Scheduled> items;
  std::vector<std::function<void(Timer&)>> callbacks;
  {
    std::lock_guard lock(impl_->mutex);
    tasks.swap(impl_->posted);
    items.swap(impl_->heap);
    impl_->stopRequested = false;
    for (Scheduled& item : items) {
      if (!item.timer) continue;
      item.timer->valid_ = false;
      callbacks.push_back(std::move(item.timer->fire_));
    }
  }
  // Destroyed out of the lock: what they hold may call back into the loop as it goes.
}

// --- Timer -------------------------------------------------------------------------------------

Timer::Timer(double interval, bool repeats, std::function<void(Timer&)> fire)
    : interval_(repeats ? std::max(interval, kShortestRepeat) : interval), repeats_(repeats), fire_(std::move(fire)) {}

std::shared_ptr<Timer> Timer::schedule(double interval, bool repeats, std::function<void(Timer&)> fire) {
  BC_DCHECK_MAIN_THREAD();
  std::shared_ptr<Timer> timer(new Timer(interval, repeats, std::move(fire)));
  RunLoop& loop = RunLoop::main();
  {
    std::lock_guard lock(loop.impl_->mutex);
    timer->fireDate_ = nowSince1970() + std::max(interval, 0.0);
    loop.arm(timer);
  }
  loop.impl_->wake.notify_one();
  return timer;
}

void Timer::invalidate() {
  std::function<void(Timer&)> released;
  std::lock_guard lock(RunLoop::main().impl_->mutex);
  valid_ = false;
  released.swap(fire_);
  // `released` dies after the lock is let go (declared first), since what it holds may call back.
}

bool Timer::isValid() const {
  std::lock_guard lock(RunLoop::main().impl_->mutex);
  return valid_;
}

double Timer::fireDate() const {
  std::lock_guard lock(RunLoop::main().impl_->mutex);
  return fireDate_;
}

void Timer::setFireDate(double since1970) {
  RunLoop& loop = RunLoop::main();
  {
    std::lock_guard lock(loop.impl_->mutex);
    if (!valid_) return;
    fireDate_ = since1970;
    loop.arm(shared_from_this());
  }
  loop.impl_->wake.notify_one();
}

double Timer::interval() const { return repeats_ ? interval_ : 0; }

void Timer::setTolerance(double seconds) {
  RunLoop& loop = RunLoop::main();
  std::lock_guard lock(loop.impl_->mutex);
  if (!valid_) return;
  tolerance_ = std::max(seconds, 0.0);
  loop.arm(shared_from_this());
}

double Timer::tolerance() const {
  std::lock_guard lock(RunLoop::main().impl_->mutex);
  return tolerance_;
}

// --- Delayed calls -----------------------------------------------------------------------------

void performAfterDelay(const void* target, std::string action, Value argument, double delay,
                       std::function<void()> call) {
  performAfterDelay(target, std::move(action), std::move(argument), delay, 0, std::move(call));
}

void performAfterDelay(const void* target, std::string action, Value argument, double delay, double tolerance,
                       std::function<void()> call) {
  RunLoop& loop = RunLoop::main();
  auto entry = std::make_shared<RunLoop::DelayedCall>(
      RunLoop::DelayedCall{target, std::move(action), std::move(argument), std::move(call), std::nullopt});
  {
    std::lock_guard lock(loop.impl_->mutex);
    loop.impl_->push(RunLoop::Scheduled{nowSince1970() + std::max(delay, 0.0), 0, std::max(tolerance, 0.0), nullptr, 0,
                                        std::move(entry)});
  }
  loop.impl_->wake.notify_one();
}

void performAfterDelay(std::weak_ptr<const void> owner, std::string action, Value argument, double delay,
                       std::function<void()> call) {
  performAfterDelay(std::move(owner), std::move(action), std::move(argument), delay, 0, std::move(call));
}

void performAfterDelay(std::weak_ptr<const void> owner, std::string action, Value argument, double delay,
                       double tolerance, std::function<void()> call) {
  std::shared_ptr<const void> alive = owner.lock();
  if (!alive) return;
  RunLoop& loop = RunLoop::main();
  auto entry = std::make_shared<RunLoop::DelayedCall>(
      RunLoop::DelayedCall{alive.get(), std::move(action), std::move(argument), std::move(call), std::move(owner)});
  {
    std::lock_guard lock(loop.impl_->mutex);
    loop.impl_->push(RunLoop::Scheduled{nowSince1970() + std::max(delay, 0.0), 0, std::max(tolerance, 0.0), nullptr, 0,
                                        std::move(entry)});
  }
  loop.impl_->wake.notify_one();
}

namespace {

template <class Impl, class Matches>
void cancelCalls(Impl& impl, Matches matches) {
  std::vector<std::shared_ptr<void>> cancelled;
  std::lock_guard lock(impl.mutex);
  auto removed = std::remove_if(impl.heap.begin(), impl.heap.end(), [&](const auto& item) {
    if (!item.call || !matches(*item.call)) return false;
    cancelled.push_back(item.call);
    return true;
  });
  if (removed == impl.heap.end()) return;
  impl.heap.erase(removed, impl.heap.end());
  std::make_heap(impl.heap.begin(), impl.heap.end(), FiresLater{});
  // `cancelled` dies after the lock is let go (declared first).
}

}  // namespace

void cancelPerformRequests(const void* target) {
  cancelCalls(*RunLoop::main().impl_, [&](const RunLoop::DelayedCall& call) { return call.target == target; });
}

void cancelPerformRequests(const void* target, std::string_view action, const Value& argument) {
  cancelCalls(*RunLoop::main().impl_, [&](const RunLoop::DelayedCall& call) {
    return call.target == target && call.action == action && call.argument == argument;
  });
}

}  // namespace platform
