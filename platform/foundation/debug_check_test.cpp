/*
 * Exercises the check macros in builds with checks on and off, branching on kChecksOn or skipping
 * where the outcome differs.
 */
#include "platform/foundation/debug_check.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/member_timer.h"
#include "platform/foundation/run_loop.h"

namespace platform {
namespace {

TEST(DebugCheckTest, AFailedCheckStopsTheProgramWithItsCondition) {
  if (!debug::kChecksOn) GTEST_SKIP() << "debug checks are off in this build";
  // This style runs the death test in a freshly started process, which is more dependable than a
  // bare fork when threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int count = 3;
  EXPECT_DEATH(BC_DCHECK(count < 2), "Debug check failed: count < 2");
}

TEST(DebugCheckTest, SchedulingATimerOffTheMainThreadIsCaught) {
  debug::CheckCounter checks;
  std::thread worker([] {
    BC_DCHECK_MAIN_THREAD();
    Timer::schedule(1.0, false, [](Timer&) {})->invalidate();
  });
  worker.join();
  BC_DCHECK_MAIN_THREAD();  // the main thread passes
  // The worker's own check and the one reached through Timer::schedule make two.
  EXPECT_EQ(checks.failures(), debug::kChecksOn ? 2 : 0);
  if (debug::kChecksOn) {
    EXPECT_EQ(checks.lastCondition(), "::platform::debug::onMainThread()");
  }
}

TEST(DebugCheckTest, AReleaseBuildNeverEvaluatesTheCondition) {
  int evaluated = 0;
  BC_DCHECK(++evaluated > 0);
  EXPECT_EQ(evaluated, debug::kChecksOn ? 1 : 0);
}

}  // namespace
}  // namespace platform
