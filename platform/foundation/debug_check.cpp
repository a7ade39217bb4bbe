#include "platform/foundation/debug_check.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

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

}  // namespace

CheckHandler setCheckHandler(CheckHandler handler) {
  registerReset("debug.checkHandler", [] { gCheckHandler.store(&printAndAbort); });
  return gCheckHandler.exchange(handler ? handler : &printAndAbort);
}

void checkFailed(const char* condition, const char* file, int line) { gCheckHandler.load()(condition, file, line); }

bool onMainThread() { return RunLoop::isMainThread(); }

}  // namespace platform::debug
