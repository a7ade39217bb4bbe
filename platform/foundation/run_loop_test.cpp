#include "platform/foundation/run_loop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/debug_check.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/member_timer.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/work_in_flight.h"
#include "platform/testing/test_environment.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class RunLoopTest : public ::testing::Test {
 protected:
  RunLoop& loop = RunLoop::main();
  const double start = testing::clock().now();

  double elapsed() const { return nowSince1970() - start; }
  // "name@seconds since the test began", to check both order and the clock seen by each callback.
  void record(const std::string& name) { events.push_back(name + "@" + std::to_string(elapsed()).substr(0, 4)); }

  std::vector<std::string> events;
};

TEST_F(RunLoopTest, RepeatingTimerFiresOnceASecondWithTheClockAtEachFireDate) {
  auto timer = Timer::schedule(1.0, true, [&](Timer&) { record("tick"); });
  loop.advanceBy(3.5);
  EXPECT_THAT(events, ElementsAre("tick@1.00", "tick@2.00", "tick@3.00"));
  EXPECT_DOUBLE_EQ(nowSince1970(), start + 3.5);
  EXPECT_DOUBLE_EQ(timer->fireDate(), start + 4.0);
  EXPECT_DOUBLE_EQ(timer->interval(), 1.0);
}

TEST_F(RunLoopTest, ThreeHoursOfVirtualTimeWithASecondTimer) {
  int ticks = 0;
  double lastFire = 0;
  Timer::schedule(1.0, true, [&](Timer&) {
    ++ticks;
    lastFire = nowSince1970();
  });
  loop.advanceBy(3 * 3600);
  EXPECT_EQ(ticks, 3 * 3600);
  EXPECT_DOUBLE_EQ(lastFire, start + 3 * 3600);
}

TEST_F(RunLoopTest, LateRepeatingTimerFiresOnceAndKeepsItsSchedule) {
  auto timer = Timer::schedule(1.0, true, [&](Timer&) { record("tick"); });
  testing::clock().advance(5.5);  // the loop was busy elsewhere for five and a half seconds
  loop.runUntilIdle();
  EXPECT_THAT(events, ElementsAre("tick@5.50"));
  EXPECT_DOUBLE_EQ(timer->fireDate(), start + 6.0);
  loop.advanceBy(1.0);
  EXPECT_THAT(events, ElementsAre("tick@5.50", "tick@6.00"));
}

// The loop's own waiting is what is tested here, so the clock moves by itself for once: a few
// hundredths of a second of it.
TEST_F(RunLoopTest, UnderAMovingClockWorkWithinItsToleranceSharesTheWakeOfLaterWorkAndNeverFiresEarly) {
  Clock::install(std::make_shared<SystemClock>());
  const double begun = nowSince1970();
  double tolerantFired = 0;
  double exactFired = 0;
  double callFired = 0;
  auto tolerant = Timer::schedule(0.02, true, [&](Timer& timer) {
    tolerantFired = nowSince1970() - begun;
    timer.invalidate();
  });
  tolerant->setTolerance(0.5);
  WeakSelf owner(this);
  performAfterDelay(owner.get(), "tolerant", {}, 0.03, 0.5, [&] { callFired = nowSince1970() - begun; });
  auto exact = Timer::schedule(0.1, false, [&](Timer&) {
    exactFired = nowSince1970() - begun;
    loop.stop();
  });
  loop.run();
  Clock::install(std::shared_ptr<Clock>(std::shared_ptr<void>(), &testing::clock()));

  EXPECT_GE(exactFired, 0.1);
  EXPECT_GE(tolerantFired, 0.1) << "woke once, for the work without tolerance";
  EXPECT_GE(callFired, 0.1);
  EXPECT_DOUBLE_EQ(tolerant->tolerance(), 0.5);
}

TEST_F(RunLoopTest, ATolerantTimerFiresAtItsDateUnderTheManualClockAndKeepsItsScheduleWhenLate) {
  auto timer = Timer::schedule(1.0, true, [&](Timer&) { record("tick"); });
  timer->setTolerance(0.5);
  loop.advanceBy(2.0);
  testing::clock().advance(1.3);  // late, within the tolerance
  loop.runUntilIdle();
  EXPECT_THAT(events, ElementsAre("tick@1.00", "tick@2.00", "tick@3.30"));
  EXPECT_DOUBLE_EQ(timer->fireDate(), start + 4.0);
}

// Periodic work (a period, a tolerance, the date of its first firing), driven the way run() sleeps:
// the clock moves to each nextWakeDate() and what is due then runs.
struct TolerantTimerSpec {
  double period;
  double tolerance;
  double firstDelay;
};

struct SharedWakeCase {
  const char* name;
  std::vector<TolerantTimerSpec> timers;
  double span;
  int wakes;
};

TEST_F(RunLoopTest, PeriodicTimersWithToleranceShareWakeUpsAndFireNeitherEarlyNorLaterThanTheirTolerance) {
  const std::vector<SharedWakeCase> cases = {
      {"two 5 s timers, unaligned, half a period each", {{5, 2.5, 5}, {5, 2.5, 6.7}}, 60, 11},
      {"the same without tolerance", {{5, 0, 5}, {5, 0, 6.7}}, 60, 23},
      {"windows too short to meet", {{5, 1, 5}, {5, 1, 7.5}}, 60, 22},
      // A 10 s timer between two 5 s ones: a quarter of its period misses their shared wake-ups
      // every other period, half of it always meets one.
      {"a 10 s timer with a quarter of its period", {{5, 2.5, 5.04}, {5, 2.5, 5.72}, {10, 2.5, 12.97}}, 60, 16},
      {"a 10 s timer with half of its period", {{5, 2.5, 5.04}, {5, 2.5, 5.72}, {10, 5, 12.97}}, 60, 11},
      // Eight timers of 5 to 60 s at unaligned phases, each with a window of a quarter to half of its
      // period: every wake-up is one of the first timer's.
      {"eight timers of 5 to 60 s",
       {{5, 2.5, 5}, {5, 2.5, 6.1}, {10, 5, 13.4}, {10, 5, 17.9}, {30, 15, 31.2},
        {60, 15, 60.3}, {60, 15, 61.8}, {60, 15, 64.4}},
       600, 119},
  };
  for (const SharedWakeCase& scenario : cases) {
    SCOPED_TRACE(scenario.name);
    const double begun = nowSince1970();
    std::vector<std::vector<double>> dates(scenario.timers.size());
    std::vector<std::shared_ptr<Timer>> timers;
    for (std::size_t index = 0; index < scenario.timers.size(); ++index) {
      const TolerantTimerSpec spec = scenario.timers[index];
      auto timer = Timer::schedule(spec.period, true, [&, index, spec](Timer& self) {
        const double late = nowSince1970() - self.fireDate();
        EXPECT_GE(late, 0) << "timer " << index << " fired early";
        EXPECT_LE(late, spec.tolerance + 1e-9) << "timer " << index << " fired past its tolerance";
        dates[index].push_back(self.fireDate() - begun);
      });
      timer->setTolerance(spec.tolerance);
      timer->setFireDate(begun + spec.firstDelay);
      timers.push_back(timer);
    }
    int wakes = 0;
    for (double wake = loop.nextWakeDate(); wake <= begun + scenario.span; wake = loop.nextWakeDate()) {
      testing::clock().set(wake);
      loop.runUntilIdle();
      ++wakes;
    }
    EXPECT_EQ(wakes, scenario.wakes);
    for (std::size_t index = 0; index < timers.size(); ++index) {
      ASSERT_FALSE(dates[index].empty()) << "timer " << index;
      for (std::size_t fire = 1; fire < dates[index].size(); ++fire) {
        EXPECT_NEAR(dates[index][fire] - dates[index][fire - 1], scenario.timers[index].period, 1e-9)
            << "timer " << index << " skipped a date";
      }
      timers[index]->invalidate();
    }
  }
}

TEST_F(RunLoopTest, TimersAndDelayedCallsShareOneTimeOrder) {
  int target = 0;
  Timer::schedule(2.0, false, [&](Timer&) { record("once"); });
  performAfterDelay(&target, "call", Value(), 1.0, [&] { record("call"); });
  Timer::schedule(1.0, false, [&](Timer&) { record("same-date"); });
  Timer::schedule(1.5, true, [&](Timer&) { record("repeat"); });
  loop.advanceBy(3.0);
  EXPECT_THAT(events, ElementsAre("call@1.00", "same-date@1.00", "repeat@1.50", "once@2.00", "repeat@3.00"));
}

TEST_F(RunLoopTest, WorkScheduledInsideTheWindowFiresInsideIt) {
  int target = 0;
  performAfterDelay(&target, "first", Value(), 1.0, [&] {
    record("first");
    performAfterDelay(&target, "second", Value(), 0.5, [&] { record("second"); });
    Timer::schedule(0.25, false, [&](Timer&) { record("timer"); });
  });
  loop.advanceBy(2.0);
  EXPECT_THAT(events, ElementsAre("first@1.00", "timer@1.25", "second@1.50"));
}

TEST_F(RunLoopTest, TimerDatedInThePastFiresOnTheNextTurn) {
  auto timer = Timer::schedule(100.0, false, [&](Timer&) { record("fired"); });
  timer->setFireDate(start - 50);
  EXPECT_TRUE(events.empty());
  loop.runUntilIdle();
  EXPECT_THAT(events, ElementsAre("fired@0.00"));
  EXPECT_FALSE(timer->isValid());
  loop.advanceBy(200.0);
  EXPECT_EQ(events.size(), 1u);  // the original date was replaced, not added to
}

TEST_F(RunLoopTest, InvalidateStopsTheTimerAndReleasesItsCallback) {
  auto heldByFirst = std::make_shared<int>(0);
  auto heldBySecond = std::make_shared<int>(0);
  std::weak_ptr<int> firstToken = heldByFirst, secondToken = heldBySecond;
  int fires = 0;
  auto first = Timer::schedule(1.0, true, [&, token = std::move(heldByFirst)](Timer& self) {
    if (++fires == 3) self.invalidate();
  });
  auto second = Timer::schedule(1.0, true, [&, token = std::move(heldBySecond)](Timer&) { record("second"); });
  second->invalidate();
  loop.advanceBy(10.0);
  EXPECT_EQ(fires, 3);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(first->isValid());
  EXPECT_TRUE(firstToken.expired());
  EXPECT_TRUE(secondToken.expired());
}

TEST_F(RunLoopTest, OneShotTimerIsReleasedByTheLoopAfterFiring) {
  std::weak_ptr<Timer> watched =
      Timer::schedule(1.0, false, [&](Timer& self) { record(self.isValid() ? "valid" : "gone"); });
  EXPECT_FALSE(watched.expired());  // the loop keeps a scheduled timer alive
  loop.advanceBy(1.0);
  EXPECT_THAT(events, ElementsAre("valid@1.00"));
  EXPECT_TRUE(watched.expired());
}

TEST_F(RunLoopTest, DelayedCallCancelledBeforeItFires) {
  int target = 0, other = 0;
  performAfterDelay(&target, "hide", Value(), 0.1, [&] { record("hide"); });
  performAfterDelay(&other, "hide", Value(), 0.1, [&] { record("other"); });
  loop.advanceBy(0.05);
  cancelPerformRequests(&target);
  loop.advanceBy(1.0);
  EXPECT_THAT(events, ElementsAre("other@0.10"));
}

TEST_F(RunLoopTest, CancelByTargetActionAndArgumentRemovesOnlyTheMatchingCall) {
  int target = 0, other = 0;
  struct Call {
    const void* target;
    std::string action;
    Value argument;
    std::string name;
  };
  const std::vector<Call> calls = {
      {&target, "refresh", Value(1), "matching"},   {&target, "refresh", Value(2), "other argument"},
      {&target, "reload", Value(1), "other action"}, {&other, "refresh", Value(1), "other target"},
      {&target, "refresh", Value(), "nil argument"}, {&target, "refresh", Value("1"), "text argument"},
  };
  for (const Call& call : calls) {
    performAfterDelay(call.target, call.action, call.argument, 1.0, [&, name = call.name] { events.push_back(name); });
  }
  cancelPerformRequests(&target, "refresh", Value(1.0));  // numbers compare by value
  cancelPerformRequests(&target, "refresh", Value());
  loop.advanceBy(1.0);
  EXPECT_THAT(events, ElementsAre("other argument", "other action", "other target", "text argument"));
}

TEST_F(RunLoopTest, ZeroDelayRunsOnALaterTurnNeverInsideTheCaller) {
  int target = 0;
  bool ran = false;
  loop.post([&] {
    performAfterDelay(&target, "now", Value(), 0.0, [&] { ran = true; });
    EXPECT_FALSE(ran);
  });
  loop.runUntilIdle();
  EXPECT_TRUE(ran);
  EXPECT_DOUBLE_EQ(nowSince1970(), start);
}

TEST_F(RunLoopTest, PostedTasksRunInOrderAndTasksPostedWhileRunningComeAfter) {
  std::vector<int> order;
  loop.post([&] { order.push_back(1); });
  loop.post([&] {
    order.push_back(2);
    loop.post([&] { order.push_back(4); });
  });
  loop.post([&] { order.push_back(3); });
  loop.runUntilIdle();
  EXPECT_THAT(order, ElementsAre(1, 2, 3, 4));
}

TEST_F(RunLoopTest, TasksPostedFromAWorkerArriveInOrder) {
  constexpr int kCount = 1000;
  std::vector<int> order;
  std::thread worker([&] {
    for (int i = 0; i < kCount; ++i) loop.post([&order, i] { order.push_back(i); });
  });
  EXPECT_TRUE(loop.runUntil([&] { return order.size() == kCount; }, 10));
  worker.join();
  std::vector<int> expected(kCount);
  for (int i = 0; i < kCount; ++i) expected[i] = i;
  EXPECT_THAT(order, ElementsAreArray(expected));
}

TEST_F(RunLoopTest, PerformOnMainFromAWorkerThatWaits) {
  std::atomic<bool> workerReturned = false;
  bool ranOnMain = false, workerWasBlocked = false, finished = false;
  std::thread worker([&] {
    loop.performOnMain(
        [&] {
          ranOnMain = RunLoop::isMainThread();
          workerWasBlocked = !workerReturned;
        },
        true);
    workerReturned = true;
    loop.post([&] { finished = true; });
  });
  EXPECT_TRUE(loop.runUntil([&] { return finished; }, 10));
  worker.join();
  EXPECT_TRUE(ranOnMain);
  EXPECT_TRUE(workerWasBlocked);
}

TEST_F(RunLoopTest, PerformOnMainFromAWorkerThatDoesNotWait) {
  bool ranOnMain = false;
  std::thread worker([&] { loop.performOnMain([&] { ranOnMain = RunLoop::isMainThread(); }, false); });
  worker.join();  // returned although the main loop has not turned
  EXPECT_FALSE(ranOnMain);
  loop.runUntilIdle();
  EXPECT_TRUE(ranOnMain);
}

TEST_F(RunLoopTest, PerformOnMainFromTheMainThreadRunsAtOnceOnlyWhenWaiting) {
  bool waited = false, queued = false;
  loop.performOnMain([&] { waited = true; }, true);
  loop.performOnMain([&] { queued = true; }, false);
  EXPECT_TRUE(waited);
  EXPECT_FALSE(queued);
  loop.runUntilIdle();
  EXPECT_TRUE(queued);
}

TEST_F(RunLoopTest, SpinningInTenthSecondStepsUntilAConditionOrTwoSeconds) {
  // The way the launch waits: spin 0.1 s at a time for at most 2 s.
  auto waitFor = [&](const std::function<bool()>& condition) {
    int steps = 0;
    const double began = nowSince1970();
    while (!condition() && nowSince1970() - began < 2.0 - 1e-4) {
      loop.runUntilDate(nowSince1970() + 0.1);
      ++steps;
    }
    return steps;
  };
  int target = 0;
  bool loaded = false;
  performAfterDelay(&target, "loaded", Value(), 0.35, [&] { loaded = true; });
  EXPECT_EQ(waitFor([&] { return loaded; }), 4);
  EXPECT_NEAR(elapsed(), 0.4, 1e-4);

  EXPECT_EQ(waitFor([] { return false; }), 20);
  EXPECT_NEAR(elapsed(), 2.4, 1e-4);
}

TEST_F(RunLoopTest, NestedSpinInsideATimerServesLaterWorkThenTheOuterSpinGoesOn) {
  int target = 0;
  Timer::schedule(1.0, false, [&](Timer&) {
    record("outer");
    loop.runUntilDate(nowSince1970() + 0.5);
    record("back");
  });
  performAfterDelay(&target, "inner", Value(), 1.2, [&] { record("inner"); });
  Timer::schedule(2.0, false, [&](Timer&) { record("later"); });
  loop.advanceBy(3.0);
  EXPECT_THAT(events, ElementsAre("outer@1.00", "inner@1.20", "back@1.50", "later@2.00"));
  EXPECT_DOUBLE_EQ(elapsed(), 3.0);
}

TEST_F(RunLoopTest, RunUntilWaitsForAWorkerWithoutMovingTheClock) {
  int seen = 0;
  std::thread worker([&] {
    int sum = 0;
    for (int i = 1; i <= 100; ++i) sum += i;
    loop.post([&seen, sum] { seen = sum; });
  });
  EXPECT_TRUE(loop.runUntil([&] { return seen != 0; }, 10));
  worker.join();
  EXPECT_EQ(seen, 5050);
  EXPECT_DOUBLE_EQ(nowSince1970(), start);
}

TEST_F(RunLoopTest, RunUntilChecksTheConditionFirstAndTimesOutInClockSeconds) {
  bool ran = false;
  loop.post([&] { ran = true; });
  EXPECT_TRUE(loop.runUntil([] { return true; }, 1));
  EXPECT_FALSE(ran);  // a condition that already holds does not turn the loop

  loop.post([] { testing::clock().advance(5); });
  EXPECT_FALSE(loop.runUntil([] { return false; }, 2));
  EXPECT_TRUE(ran);
}

// A reply that goes main -> worker -> main -> worker -> main, as a parsed answer worked out on a
// second worker does: a wait that stops at the first empty moment would miss the last step.
TEST_F(RunLoopTest, RunUntilAtRestFollowsWorkAcrossThreadsAndLeavesLaterWorkAndTheClockAlone) {
  std::vector<std::string> steps;
  bool laterRan = false;
  performAfterDelay(&laterRan, "later", {}, 5, [&] { laterRan = true; });
  loop.post([&] {
    steps.push_back("main");
    DispatchQueue::global().async([&] {
      loop.post([&] {
        steps.push_back("parsed");
        DispatchQueue::global().async([&] { loop.post([&] { steps.push_back("modelled"); }); });
      });
    });
  });
  EXPECT_THAT(loop.runUntilAtRest(60), ::testing::IsEmpty());
  EXPECT_THAT(steps, ElementsAre("main", "parsed", "modelled"));
  EXPECT_FALSE(laterRan);
  EXPECT_DOUBLE_EQ(nowSince1970(), start);
}

TEST_F(RunLoopTest, RunUntilAtRestNamesWhatIsStillBusyAtItsBound) {
  static auto* transfers = new WorkInFlight("test transfers");
  std::promise<void> release;
  DispatchQueue::global().async([gate = release.get_future().share()] { gate.wait(); });
  transfers->begin();
  EXPECT_THAT(loop.runUntilAtRest(0.05), ::testing::UnorderedElementsAre("background jobs (1)", "test transfers (1)"));
  transfers->end();
  release.set_value();
  EXPECT_THAT(loop.runUntilAtRest(60), ::testing::IsEmpty());
  EXPECT_THAT(WorkInFlight::busy(), ::testing::IsEmpty());
}

TEST_F(RunLoopTest, RunEndsOnStopFromATaskOrFromAWorker) {
  std::vector<int> order;
  loop.post([&] { order.push_back(1); });
  loop.post([&] { loop.stop(); });
  loop.post([&] { order.push_back(3); });
  loop.run();
  EXPECT_THAT(order, ElementsAre(1));

  std::thread worker([&] { loop.stop(); });
  loop.run();  // blocks until the worker's stop arrives
  worker.join();
  loop.runUntilIdle();
  EXPECT_THAT(order, ElementsAre(1, 3));
}

TEST_F(RunLoopTest, OnlyTheMainThreadSpins) {
  // A spin off the main thread is a programming error: a debug check fires, and past it (as in a
  // release build) the spin is refused.
  debug::CheckCounter checks;
  bool ran = false;
  loop.post([&] { ran = true; });
  bool workerIsMain = true, workerSpun = true;
  std::thread worker([&] {
    workerIsMain = RunLoop::isMainThread();
    workerSpun = loop.runUntil([] { return true; }, 1);
    loop.runUntilIdle();
  });
  worker.join();
  EXPECT_TRUE(RunLoop::isMainThread());
  EXPECT_FALSE(workerIsMain);
  EXPECT_FALSE(workerSpun);
  EXPECT_FALSE(ran);
  EXPECT_EQ(checks.failures(), debug::kChecksOn ? 2 : 0);
}

TEST_F(RunLoopTest, ResetDropsTasksTimersAndDelayedCalls) {
  int target = 0;
  bool ran = false;
  auto timer = Timer::schedule(1.0, true, [&](Timer&) { ran = true; });
  performAfterDelay(&target, "call", Value(), 1.0, [&] { ran = true; });
  loop.post([&] { ran = true; });
  resetAll();
  EXPECT_FALSE(timer->isValid());
  loop.advanceBy(10.0);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace platform
