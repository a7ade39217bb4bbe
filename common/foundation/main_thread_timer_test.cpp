/*
 * Tests the main-thread timers, the waiting function and the CvnRand generator. Time comes from
 * the test clock, which moves when the main loop is advanced or run towards a date, so the
 * expected counts and durations follow from the intervals. The worker test must settle the main
 * loop before its queue ends, because the worker blocks until the main thread has made the timer.
 */
#include "common/foundation/main_thread_timer.h"

#include <gtest/gtest.h>

#include <atomic>

#include "common/foundation/cvn_rand.h"
#include "platform/foundation/dispatch.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"

namespace {

using platform::RunLoop;
using platform::Value;

// Reads the test clock, so differences between two calls measure simulated time.
double now() { return platform::testing::clock().now(); }

TEST(MainThreadTimerTest, WorkerRequestReturnsOnceTheMainThreadMadeTheTimer) {
  std::atomic<int> fired{0};
  std::atomic<bool> firedOnMain{false};
  std::shared_ptr<platform::Timer> timer;
  std::atomic<bool> returned{false};
  {
    platform::DispatchQueue worker("main thread timer test");  // its end waits for its block
    worker.async([&] {
      timer = NSTimer_CvnExtension::scheduledTimerWithTimeIntervalOnMainThread(
          5,
          [&](platform::Timer&, const Value& userInfo) {
            firedOnMain = RunLoop::isMainThread() && userInfo == Value("info");
            ++fired;
          },
          Value("info"), true);
      returned = true;
    });
    // Turns the main loop so that it makes the timer the worker is blocked on. The queue's end
    // then waits for the block, which is why `timer` can be read below without a lock.
    EXPECT_TRUE(platform::testing::settle());
  }
  EXPECT_TRUE(returned);
  ASSERT_TRUE(timer);
  EXPECT_TRUE(timer->isValid());
  // Ten seconds at an interval of five fire the timer twice, at 5 and at 10.
  RunLoop::main().advanceBy(10);
  EXPECT_EQ(fired, 2) << "a repeating timer every 5 s";
  EXPECT_TRUE(firedOnMain);
  // The action refers to local variables of this test, so a repeating timer must not outlive them.
  timer->invalidate();
}

TEST(MainThreadTimerTest, OneShotTimerOnTheMainThreadIsMadeAtOnce) {
  int fired = 0;
  auto timer = NSTimer_CvnExtension::scheduledTimerWithTimeIntervalOnMainThread(
      1, [&](platform::Timer&, const Value&) { ++fired; }, Value(), false);
  ASSERT_TRUE(timer);
  RunLoop::main().advanceBy(3);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(timer->isValid());
}

TEST(WaitForTest, ConditionAlreadyTrueReturnsWithoutTurningTheLoop) {
  bool delayedRan = false;
  // A call with no delay would run on the first turn of the loop, so it shows whether waitFor
  // turned the loop at all.
  platform::performAfterDelay(this, "x", Value(), 0, [&] { delayedRan = true; });
  double start = now();
  Value seenTag;
  EXPECT_TRUE(NSThread_CvnExtension::waitFor(
      [&](const Value& tag) {
        seenTag = tag;
        return true;
      },
      2, 0.1, Value(7)));
  EXPECT_EQ(seenTag, Value(7));
  EXPECT_EQ(now(), start);
  EXPECT_FALSE(delayedRan);
}

TEST(WaitForTest, TimersKeepRunningWhileWaiting) {
  bool loaded = false;
  platform::performAfterDelay(this, "load", Value(), 0.75, [&] { loaded = true; });
  double start = now();
  EXPECT_TRUE(NSThread_CvnExtension::waitFor([&](const Value&) { return loaded; }, 2));
  // The load at 0.75 s falls between two checks: the one at about 0.7 s still fails and the one at
  // about 0.8 s succeeds.
  EXPECT_NEAR(now() - start, 0.8, 0.01) << "checked after each interval of 0.1 s";
}

TEST(WaitForTest, GivesUpAfterTheTimeout) {
  double start = now();
  int checks = 0;
  // The condition counts its checks and is false each time, since a count that rises from zero is
  // not negative.
  EXPECT_FALSE(NSThread_CvnExtension::waitFor([&](const Value&) { return ++checks < 0; }, 2));
  EXPECT_GE(now() - start, 2.0);
  EXPECT_LE(now() - start, 2.1 + 1e-6) << "the last interval overruns the deadline by at most 0.1 s";
  EXPECT_GE(checks, 20);
}

TEST(CvnRandTest, KeepsTheFormulaAndGuardsTheDivisor) {
  CvnRand first = CvnRand::initWithSeed(0);
  EXPECT_EQ(first.randWithMin(0, 32767), 38) << "bits 16 to 30 of the first generator value";

  // The ranges include negative bounds, a single value, and 0 to 100000, which is wider than the
  // 15 bits (at most 32767) of one draw. Only the bounds are checked, not how the values spread.
  struct Case {
    int min, max;
  } cases[] = {{0, 32767}, {5, 10}, {-3, 3}, {0, 0}, {0, 100000}, {-10, -5}, {7, 7}};
  for (const Case& c : cases) {
    CvnRand rand(12345);
    for (int i = 0; i < 200; ++i) {
      int value = rand.randWithMin(c.min, c.max);
      ASSERT_GE(value, c.min) << c.min << ".." << c.max;
      ASSERT_LE(value, c.max) << c.min << ".." << c.max;
    }
  }
  CvnRand rand(1);
  EXPECT_EQ(rand.randWithMin(9, 3), 9) << "no value fits: min, rather than drawing forever";

  // Two generators with the same seed must give the same sequence.
  CvnRand a(99);
  CvnRand b(99);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a.randWithMin(1, 6), b.randWithMin(1, 6));
}

}  // namespace
