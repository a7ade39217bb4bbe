#pragma once
// The main run loop: posted tasks, timers and delayed calls, all run on the main thread.
//
// Scheduled work (timers and delayed calls) fires in order of (fire date, order of scheduling), so
// two things due at the same moment fire in the order they were set up. Work may carry a
// tolerance: how late after its date it may fire. The loop then sleeps until the latest moment that
// keeps everything within its tolerance and fires all that is due by then in one wake, so timers of
// unaligned phases share wake-ups; nothing ever fires before its date. A manual clock has no
// tolerance: there everything fires at its date, as without one. Dates are read from the
// installed platform::Clock. Under a ManualClock nothing becomes due by itself: tests move time with
// advanceBy() or runUntilDate(), which set the clock to each event's date as it fires.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/value.h"

namespace platform {

class Timer;

class RunLoop {
 public:
  // The loop of the main thread: the thread that first asks for it, which is the process's first
  // thread since the loop is asked for during start-up. A host that runs the application on another
  // thread binds that one with bindToCurrentThread().
  static RunLoop& main();
  static bool isMainThread();
  void bindToCurrentThread();

  // Any thread. Runs the task on a later turn of the main loop, in the order posted.
  void post(std::function<void()> task);
  // Any thread. From a worker the task is posted; with waitUntilDone the caller blocks until it has
  // run (or has been dropped by a reset). On the main thread a waiting call runs the task at once,
  // while a call that does not wait still goes to a later turn, as the phone does.
  void performOnMain(std::function<void()> task, bool waitUntilDone);

  // The spins below belong to the main thread; called elsewhere they log and return at once.

  // Nested spin until the condition holds (true) or timeoutSeconds of clock time pass (false).
  // While nothing is runnable it blocks until a task is posted. It never moves a manual clock, so
  // there a real-time limit of two minutes guards against a worker that never posts.
  bool runUntil(const std::function<bool()>& condition, double timeoutSeconds);
  // Nested spin until the clock reaches that date; under a manual clock it moves the clock there,
  // firing what falls due on the way in time order.
  void runUntilDate(double since1970);
  // Runs every posted task and every due timer or delayed call, including what those add for now,
  // and returns when nothing is runnable without time passing.
  void runUntilIdle();
  // The same, for at most realLimitSeconds of real time, looked at after each task: true when the
  // loop came to rest, false when work was left (the program's end, which must not wait on a chain
  // of work that keeps adding more).
  bool runUntilIdle(double realLimitSeconds);
  // Lets that many seconds pass: the test driver under a manual clock (see runUntilDate).
  void advanceBy(double seconds);
  // Runs the loop until nothing is left that can still reach it: no work in flight on another
  // thread (work_in_flight.h) and nothing runnable here without time passing. Never moves the clock.
  // Answers what is still busy after realLimitSeconds of real time, or nothing once at rest.
  std::vector<std::string> runUntilAtRest(double realLimitSeconds);

  // The date run() wakes at when nothing is posted before: the latest that keeps all scheduled work
  // within its tolerance (infinity when nothing is scheduled). A test under a manual clock moves
  // the clock there and runs what is due, to see which work shares a wake-up.
  double nextWakeDate();

  // Production loop: serves tasks and timers until stop(), waiting on a condition variable until
  // nextWakeDate() or the next posted task.
  void run();
  // Any thread. Ends the innermost run(); asked while no run() is going, it ends the next one at once.
  void stop();

  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

 private:
  friend class Timer;
  friend void performAfterDelay(const void*, std::string, Value, double, double, std::function<void()>);
  friend void performAfterDelay(std::weak_ptr<const void>, std::string, Value, double, double,
                                std::function<void()>);
  friend void cancelPerformRequests(const void*);
  friend void cancelPerformRequests(const void*, std::string_view, const Value&);

  struct Impl;
  struct Scheduled;
  struct DelayedCall;

  RunLoop();
  ~RunLoop();

  // What a spin is for: runUntil (limited in real time under a manual clock), runUntilDate, run().
  enum class Spin { Until, Date, Run };
  bool spin(const std::function<bool()>& done, double deadline, Spin kind);
  bool runTurn(const std::function<bool()>& done);
  bool hasRunnableWork();
  bool waitForWork(double deadline, Spin kind, std::chrono::steady_clock::time_point realLimit);
  void advanceManualClock(double until);
  void fire(Scheduled& item);
  void fireTimer(const std::shared_ptr<Timer>& timer, std::uint64_t generation);
  void arm(const std::shared_ptr<Timer>& timer);
  void reset();

  std::unique_ptr<Impl> impl_;
};

// A timer of the main loop. The loop holds a scheduled timer until it is invalidated (or, for a
// one-shot timer, has fired), so the caller may drop its pointer. Schedule timers on the main
// thread; a worker asks the main thread to do it through performOnMain. invalidate() and the
// readers may be called from any thread.
class Timer : public std::enable_shared_from_this<Timer> {
 public:
  // First fires interval seconds from now. A repeating timer keeps its schedule: each next fire
  // date is the previous one plus the interval, skipping the dates already passed when late.
  static std::shared_ptr<Timer> schedule(double interval, bool repeats, std::function<void(Timer&)> fire);

  // Stops the timer and releases its callback (and what the callback holds). Safe inside the callback.
  void invalidate();
  bool isValid() const;
  double fireDate() const;
  // Moves the next firing; a date already passed fires on the next turn of the loop.
  void setFireDate(double since1970);
  // How late the timer may fire (0 unless set; negative counts as 0). A repeating timer keeps its
  // schedule all the same: each next date is the last date plus the interval.
  void setTolerance(double seconds);
  double tolerance() const;
  // The repeat interval; 0 for a one-shot timer, as the phone answers.
  double interval() const;

  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

 private:
  friend class RunLoop;
  Timer(double interval, bool repeats, std::function<void(Timer&)> fire);

  const double interval_;
  const bool repeats_;
  // Guarded by the main loop's lock.
  std::function<void(Timer&)> fire_;
  double fireDate_ = 0;
  double tolerance_ = 0;
  bool valid_ = true;
  std::uint64_t generation_ = 0;  // bumped on each re-dating, so stale queue entries are skipped
};

// Calls `call` on the main loop after `delay` seconds (a delay of 0 means a later turn, never inside
// the caller), unless the owner is gone by then; an owner already gone schedules nothing. The owner
// is the object the call works on: weak_from_this(), or a platform::WeakSelf member (member_timer.h)
// for an object no shared_ptr holds. So a call capturing `this` never outlives it. The owner's
// address, action and argument identify the call for cancelling. Any thread.
void performAfterDelay(std::weak_ptr<const void> owner, std::string action, Value argument, double delay,
                       std::function<void()> call);
// The same for a call that holds nothing of an owner (what it captures keeps itself alive): the
// target is only compared for cancelling, never dereferenced.
void performAfterDelay(const void* target, std::string action, Value argument, double delay,
                       std::function<void()> call);
// The same with a tolerance: the call may run up to that many seconds after its delay (see above).
void performAfterDelay(std::weak_ptr<const void> owner, std::string action, Value argument, double delay,
                       double tolerance, std::function<void()> call);
void performAfterDelay(const void* target, std::string action, Value argument, double delay, double tolerance,
                       std::function<void()> call);
// Cancels every pending delayed call for the target (a weak owner's address: `this`).
void cancelPerformRequests(const void* target);
// Cancels the pending calls with this target and action whose argument is equal (nil matches nil).
void cancelPerformRequests(const void* target, std::string_view action, const Value& argument);

}  // namespace platform
