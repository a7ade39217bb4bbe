#include "platform/foundation/background_work.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/foundation/log.h"
#include "platform/foundation/work_in_flight.h"

namespace platform {

namespace {

// One lock and one condition for the count, the finishing flag, pauses and signals: every change
// wakes every waiter, which then looks at what it waits for. Never destroyed, since detached jobs
// may still end after the statics of the program are gone.
struct BackgroundState {
  std::mutex mutex;
  std::condition_variable changed;
  int jobs = 0;
  bool finishing = false;
};

BackgroundState& state() {
  static BackgroundState* shared = new BackgroundState;
  return *shared;
}

WorkInFlight& jobsInFlight() {
  static auto* kind = new WorkInFlight("background jobs");
  return *kind;
}

}  // namespace

namespace background_work {

void jobGiven() {
  jobsInFlight().begin();
  std::lock_guard lock(state().mutex);
  ++state().jobs;
}

void jobEnded() {
  {
    std::lock_guard lock(state().mutex);
    --state().jobs;
    state().changed.notify_all();
  }
  jobsInFlight().end();
}

int jobsLeft() {
  std::lock_guard lock(state().mutex);
  return state().jobs;
}

bool isFinishing() {
  std::lock_guard lock(state().mutex);
  return state().finishing;
}

bool finish(double limitSeconds) {
  BackgroundState& s = state();
  std::unique_lock lock(s.mutex);
  s.finishing = true;
  s.changed.notify_all();
  const bool ended = s.changed.wait_for(lock, std::chrono::duration<double>(limitSeconds), [&s] { return s.jobs == 0; });
  s.finishing = false;
  if (!ended) log("dispatch", std::to_string(s.jobs) + " background jobs still run after being asked to finish");
  return ended;
}

}  // namespace background_work

bool pauseWork(double seconds) {
  BackgroundState& s = state();
  std::unique_lock lock(s.mutex);
  s.changed.wait_for(lock, std::chrono::duration<double>(seconds), [&s] { return s.finishing; });
  return !s.finishing;
}

std::shared_ptr<WorkSignal> WorkSignal::create() { return std::shared_ptr<WorkSignal>(new WorkSignal); }

void WorkSignal::fire() {
  std::lock_guard lock(state().mutex);
  fired_ = true;
  state().changed.notify_all();
}

bool WorkSignal::wait() {
  BackgroundState& s = state();
  std::unique_lock lock(s.mutex);
  s.changed.wait(lock, [this, &s] { return fired_ || s.finishing; });
  return fired_;
}

}  // namespace platform
