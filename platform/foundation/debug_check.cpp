/*
 * Sends failed debug checks to one process-wide handler, which prints and aborts unless another is
 * installed. CheckCounter swaps in a handler that counts instead and puts the earlier one back
 * when destroyed.
 */
#include "platform/foundation/debug_check.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"

namespace platform::debug {

namespace {

void printAndAbort(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "Debug check failed: %s at %s:%d\n", condition, file, line);
  std::fflush(stderr);
  std::abort();
}

std::atomic<CheckHandler> gCheckHandler{&printAndAbort};

struct CountedChecks {
  std::mutex mutex;
  int failures = 0;
  std::string lastCondition;
};

// A handler is a plain function pointer and carries no state, so the tally is a static shared by
// the handler and the counter.
CountedChecks& countedChecks() {
  static CountedChecks counted;
  return counted;
}

void countFailure(const char* condition, const char*, int) {
  CountedChecks& counted = countedChecks();
  std::lock_guard lock(counted.mutex);
  ++counted.failures;
  counted.lastCondition = condition;
}

}  // namespace

CheckHandler setCheckHandler(CheckHandler handler) {
  registerReset("debug.checkHandler", [] { gCheckHandler.store(&printAndAbort); });
  // Null becomes the default here, so checkFailed can call the stored pointer without testing it.
  return gCheckHandler.exchange(handler ? handler : &printAndAbort);
}

void checkFailed(const char* condition, const char* file, int line) { gCheckHandler.load()(condition, file, line); }

bool onMainThread() { return RunLoop::isMainThread(); }

// The tally outlives each counter, so it is cleared here; otherwise an earlier counter's failures
// would show.
CheckCounter::CheckCounter() : previous_(setCheckHandler(&countFailure)) {
  CountedChecks& counted = countedChecks();
  std::lock_guard lock(counted.mutex);
  counted.failures = 0;
  counted.lastCondition.clear();
}

CheckCounter::~CheckCounter() { setCheckHandler(previous_); }

int CheckCounter::failures() const {
  CountedChecks& counted = countedChecks();
  std::lock_guard lock(counted.mutex);
  return counted.failures;
}

std::string CheckCounter::lastCondition() const {
  CountedChecks& counted = countedChecks();
  std::lock_guard lock(counted.mutex);
  return counted.lastCondition;
}

}  // namespace platform::debug
