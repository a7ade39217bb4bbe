#pragma once
// Debug checks: a broken programming contract ("main thread only", "not re-entered") stops a debug
// build instead of being logged and ignored, so the test build (scripts/test builds Debug, where the
// checks are on) catches it. Release builds compile the checks to nothing. Misuse that the phone
// itself tolerates is not a contract: it stays tolerated, logged where the phone logs.
//
//   BC_DCHECK(index < count);     // any thread
//   BC_DCHECK_MAIN_THREAD();      // the calling code must run on the main run loop's thread
//
// A failed check calls the installed handler: by default it prints the condition and where it is,
// then aborts. Tests install a handler of their own to see a check fire without dying.

#include <string>

namespace platform::debug {

using CheckHandler = void (*)(const char* condition, const char* file, int line);

// Installs the handler for failed checks and answers the previous one; null restores the default.
// The test program restores the default after every test.
CheckHandler setCheckHandler(CheckHandler handler);
// Reports a failed check to the handler. Called by the macros.
void checkFailed(const char* condition, const char* file, int line);
// Whether this build evaluates the checks.
constexpr bool kChecksOn =
#if defined(BC_DCHECK_ON) && BC_DCHECK_ON
    true;
#else
    false;
#endif
// Whether the caller runs on the thread of the main run loop.
bool onMainThread();

// For tests: while it lives, failed checks are counted instead of stopping the program, and the
// code after the check runs on (so a test sees both the check and what release builds do). One at a
// time; any thread may fail a check meanwhile.
class CheckCounter {
 public:
  CheckCounter();
  ~CheckCounter();
  CheckCounter(const CheckCounter&) = delete;
  CheckCounter& operator=(const CheckCounter&) = delete;

  int failures() const;
  // The condition text of the last failed check, as written in the source.
  std::string lastCondition() const;

 private:
  CheckHandler previous_;
};

}  // namespace platform::debug

#if defined(BC_DCHECK_ON) && BC_DCHECK_ON
#define BC_DCHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::platform::debug::checkFailed(#condition, __FILE__, __LINE__))
#else
// Still type-checks the condition, but never evaluates it.
#define BC_DCHECK(condition) static_cast<void>(sizeof(static_cast<bool>(condition)))
#endif

#define BC_DCHECK_MAIN_THREAD() BC_DCHECK(::platform::debug::onMainThread())
