#include "platform/foundation/dispatch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <latch>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"

namespace platform {
namespace {

using ::testing::ElementsAreArray;

constexpr double kGuardSeconds = 10;  // only against a hang; every wait below ends by an event

std::vector<int> upTo(int count) {
  std::vector<int> numbers(count);
  std::iota(numbers.begin(), numbers.end(), 0);
  return numbers;
}

// Operations that hold until released, counting how many have started and how many ran at once.
class Gate {
 public:
  void enter() {
    std::unique_lock lock(mutex_);
    ++started_;
    ++active_;
    mostActive_ = std::max(mostActive_, active_);
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
    --active_;
  }
  bool waitUntilStarted(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(kGuardSeconds),
                             [&] { return started_ >= count; });
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  int started() const {
    std::lock_guard lock(mutex_);
    return started_;
  }
  int mostActive() const {
    std::lock_guard lock(mutex_);
    return mostActive_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int started_ = 0, active_ = 0, mostActive_ = 0;
  bool open_ = false;
};

TEST(DispatchQueueTest, SerialQueueRunsBlocksInOrderAndSyncOnTheCaller) {
  DispatchQueue queue("serial");
  std::vector<int> order;  // touched only by the queue's blocks, one at a time
  for (int i = 0; i < 200; ++i) queue.async([&order, i] { order.push_back(i); });
  std::thread::id syncThread;
  queue.sync([&] { syncThread = std::this_thread::get_id(); });
  EXPECT_THAT(order, ElementsAreArray(upTo(200)));
  EXPECT_EQ(syncThread, std::this_thread::get_id());
}

TEST(DispatchQueueTest, SyncFromTheQueuesOwnBlockIsRefusedInsteadOfHanging) {
  LogCapture logs;
  DispatchQueue queue("serial");
  bool innerRan = false;
  queue.async([&] { queue.sync([&] { innerRan = true; }); });
  queue.sync([] {});
  EXPECT_FALSE(innerRan);
  EXPECT_TRUE(logs.contains("refused"));
}

TEST(DispatchQueueTest, GlobalQueueRunsBlocksAtTheSameTimeAndResultsComeBackToMain) {
  RunLoop& loop = RunLoop::main();
  std::latch bothRunning(2);  // passes only when two blocks run at once
  std::vector<std::thread::id> resultThreads;
  for (int i = 0; i < 2; ++i) {
    DispatchQueue::global().async([&] {
      bothRunning.arrive_and_wait();
      loop.post([&] { resultThreads.push_back(std::this_thread::get_id()); });
    });
  }
  EXPECT_TRUE(loop.runUntil([&] { return resultThreads.size() == 2; }, kGuardSeconds));
  EXPECT_THAT(resultThreads, ::testing::Each(std::this_thread::get_id()));
}

TEST(DispatchQueueTest, AThrowingJobIsLoggedAndItsQueueGoesOn) {
  LogCapture logs;
  DispatchQueue serial("serial");
  bool serialWentOn = false;
  serial.async([] { throw std::runtime_error("bad answer"); });
  serial.sync([&] { serialWentOn = true; });
  OperationQueue operations(1);
  operations.addOperation([] { throw 1; });
  operations.waitUntilAllFinished();
  EXPECT_TRUE(serialWentOn);
  EXPECT_TRUE(operations.isIdle());
  EXPECT_EQ(logs.lines().size(), 2u);
  EXPECT_TRUE(logs.contains("bad answer"));
}

TEST(OperationQueueTest, WidthOneRunsOperationsInOrderOneAtATime) {
  OperationQueue queue(1);
  EXPECT_TRUE(queue.isIdle());
  std::mutex mutex;
  std::vector<int> order;
  int active = 0, mostActive = 0;
  for (int i = 0; i < 50; ++i) {
    queue.addOperation([&, i] {
      {
        std::lock_guard lock(mutex);
        mostActive = std::max(mostActive, ++active);
        order.push_back(i);
      }
      std::this_thread::yield();
      std::lock_guard lock(mutex);
      --active;
    });
  }
  queue.waitUntilAllFinished();
  EXPECT_TRUE(queue.isIdle());
  EXPECT_EQ(mostActive, 1);
  EXPECT_THAT(order, ElementsAreArray(upTo(50)));
}

TEST(OperationQueueTest, WidthLimitsWhatRunsAndCancelAllDropsWhatWaits) {
  for (int width : {1, 3, 4}) {
    SCOPED_TRACE(width);
    Gate gate;
    OperationQueue queue(width);
    for (int i = 0; i < width + 2; ++i) queue.addOperation([&] { gate.enter(); });
    ASSERT_TRUE(gate.waitUntilStarted(width));
    EXPECT_EQ(queue.operationCount(), static_cast<std::size_t>(width + 2));
    EXPECT_FALSE(queue.isIdle());
    queue.cancelAll();  // only the two that never started can go
    EXPECT_EQ(queue.operationCount(), static_cast<std::size_t>(width));
    gate.open();
    queue.waitUntilAllFinished();
    EXPECT_EQ(gate.started(), width);
    EXPECT_EQ(gate.mostActive(), width);
    EXPECT_TRUE(queue.isIdle());
  }
}

TEST(OperationQueueTest, WideningWhileRunningStartsWaitingOperations) {
  Gate gate;
  OperationQueue queue(1);
  for (int i = 0; i < 4; ++i) queue.addOperation([&] { gate.enter(); });
  ASSERT_TRUE(gate.waitUntilStarted(1));
  queue.setMaxConcurrent(3);
  EXPECT_EQ(queue.maxConcurrent(), 3);
  ASSERT_TRUE(gate.waitUntilStarted(3));
  queue.cancelAll();
  gate.open();
  queue.waitUntilAllFinished();
  EXPECT_EQ(gate.started(), 3);
}

TEST(OperationQueueTest, WaitingFromItsOwnOperationIsRefusedInsteadOfHanging) {
  LogCapture logs;
  OperationQueue queue(2);
  queue.addOperation([&] { queue.waitUntilAllFinished(); });
  queue.waitUntilAllFinished();
  EXPECT_TRUE(logs.contains("refused"));
}

TEST(DetachedThreadTest, RunsOffTheMainThreadAndPostsBack) {
  RunLoop& loop = RunLoop::main();
  bool ranOffMain = false, posted = false;
  detachThread([&] {
    ranOffMain = !RunLoop::isMainThread();
    loop.post([&] { posted = true; });
  });
  EXPECT_TRUE(loop.runUntil([&] { return posted; }, kGuardSeconds));
  EXPECT_TRUE(ranOffMain);
}

}  // namespace
}  // namespace platform
