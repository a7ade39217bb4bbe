#include "platform/foundation/member_timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/run_loop.h"

namespace platform {
namespace {

// An owner as the application writes them: a timer and a delayed call that both capture `this`.
class TimerOwner {
 public:
  explicit TimerOwner(std::vector<std::string>& fired) : fired_(fired) {}

  void startBoth() {
    timer_.start(1.0, true, [this](Timer&) { fired_.push_back("timer " + name_); });
    performAfterDelay(weakSelf_.get(), "later", {}, 1.5, [this] { fired_.push_back("call " + name_); });
  }
  MemberTimer& timer() { return timer_; }

 private:
  std::vector<std::string>& fired_;
  std::string name_ = "owner";  // read through `this`: a late call would read freed memory
  MemberTimer timer_;
  WeakSelf weakSelf_{this};
};

// An owner held by a shared_ptr gives weak_from_this() as the owner of its calls.
class SharedCallOwner : public std::enable_shared_from_this<SharedCallOwner> {
 public:
  void callLater(int& calls) {
    performAfterDelay(weak_from_this(), "later", {}, 1.0, [this, &calls] { calls += step_; });
  }

 private:
  int step_ = 1;
};

TEST(MemberTimerTest, AnOwnerDestroyedWithAPendingTimerAndDelayedCallHearsNothing) {
  std::vector<std::string> fired;
  auto owner = std::make_unique<TimerOwner>(fired);
  owner->startBoth();
  RunLoop::main().advanceBy(2.5);
  EXPECT_EQ(fired, (std::vector<std::string>{"timer owner", "call owner", "timer owner"}));

  fired.clear();
  owner->startBoth();
  owner.reset();  // nothing in its destructor: the members end the timer and the call
  RunLoop::main().advanceBy(10);
  EXPECT_TRUE(fired.empty());
}

TEST(MemberTimerTest, ADelayedCallOfASharedOwnerIsSkippedOnceTheOwnerIsGone) {
  int calls = 0;
  auto kept = std::make_shared<SharedCallOwner>();
  auto dropped = std::make_shared<SharedCallOwner>();
  kept->callLater(calls);
  dropped->callLater(calls);
  dropped.reset();
  RunLoop::main().advanceBy(2);
  EXPECT_EQ(calls, 1);

  // An owner already gone schedules nothing; cancelling by the owner's address still works.
  performAfterDelay(std::weak_ptr<const void>(), "never", {}, 0, [&calls] { ++calls; });
  kept->callLater(calls);
  cancelPerformRequests(kept.get());
  RunLoop::main().advanceBy(2);
  EXPECT_EQ(calls, 1);
}

TEST(MemberTimerTest, MovingHandsTheTimerOverAndAssigningOverARunningOneStopsIt) {
  std::vector<std::string> fired;
  MemberTimer first;
  first.start(1.0, false, [&fired](Timer&) { fired.push_back("first"); });
  MemberTimer second = std::move(first);
  EXPECT_FALSE(first);
  EXPECT_TRUE(second.isRunning());

  MemberTimer third;
  third.start(1.0, false, [&fired](Timer&) { fired.push_back("third"); });
  third = std::move(second);  // "third"'s own timer stops here
  RunLoop::main().advanceBy(1.5);
  EXPECT_EQ(fired, (std::vector<std::string>{"first"}));
  // A one-shot timer that fired is held but no longer runs.
  EXPECT_TRUE(third);
  EXPECT_FALSE(third.isRunning());
}

TEST(MemberTimerTest, StoppingInsideItsOwnCallbackIsSafe) {
  int ticks = 0;
  MemberTimer timer;
  timer.start(1.0, true, [&](Timer&) {
    ++ticks;
    timer.stop();
  });
  RunLoop::main().advanceBy(5);
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(timer);
}

}  // namespace
}  // namespace platform
