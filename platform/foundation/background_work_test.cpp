#include "platform/foundation/background_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"

namespace platform {
namespace {

// A limit far beyond what the jobs below take once asked to finish, and far below their pauses.
constexpr double kLimit = 30;
constexpr double kLongPause = 3600;

TEST(BackgroundWork, FinishEndsPausesOfDetachedThreadsAndQueueBlocks) {
  std::atomic<int> stoppedEarly{0};
  auto pauseLong = [&stoppedEarly] {
    if (!pauseWork(kLongPause)) stoppedEarly.fetch_add(1);
  };
  detachThread(pauseLong);
  DispatchQueue::global().async(pauseLong);
  DispatchQueue serial("background-work-test");
  serial.async(pauseLong);
  serial.async(pauseLong);  // given while the first pauses: waited for as well

  EXPECT_TRUE(background_work::finish(kLimit));
  EXPECT_EQ(stoppedEarly.load(), 4);
  EXPECT_EQ(background_work::jobsLeft(), 0);
  EXPECT_FALSE(background_work::isFinishing()) << "later jobs pause as usual";
  EXPECT_TRUE(pauseWork(0.001));
}

TEST(BackgroundWork, AWorkerWaitingForTheMainThreadGivesUpWhileItFinishes) {
  std::atomic<bool> ranOnMain{false};
  std::atomic<bool> workerEnded{false};
  detachThread([&] {
    RunLoop::main().performOnMain([&ranOnMain] { ranOnMain = true; }, true);
    workerEnded = true;
  });
  // The main thread never turns its loop here, so only giving up lets the worker end.
  EXPECT_TRUE(background_work::finish(kLimit));
  EXPECT_TRUE(workerEnded.load());
  EXPECT_FALSE(ranOnMain.load());
}

TEST(BackgroundWork, AWorkerWaitingForTheMainThreadResumesOnceTheTaskRan) {
  std::atomic<bool> ranOnMain{false};
  std::atomic<bool> resumedAfterTask{false};
  detachThread([&] {
    RunLoop::main().performOnMain([&ranOnMain] { ranOnMain = true; }, true);
    resumedAfterTask = ranOnMain.load();
  });
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return ranOnMain.load(); }, 5));
  EXPECT_TRUE(background_work::finish(kLimit));
  EXPECT_TRUE(resumedAfterTask.load());
}

// What a detached job's destructor of a thread-local object saw of the job count.
enum class CountSeen { NotYet, WhileCounted, AfterEnded };
std::atomic<CountSeen> countSeenByThreadLocal{CountSeen::NotYet};

struct ThreadLocalProbe {
  ~ThreadLocalProbe() {
    countSeenByThreadLocal = background_work::jobsLeft() > 0 ? CountSeen::WhileCounted : CountSeen::AfterEnded;
  }
};

// The program's end waits for the count only: what a detached job left in its thread's own storage
// (a cached formatter) must go before the job counts as ended, or it goes while the statics do.
TEST(BackgroundWork, ADetachedThreadsOwnObjectsGoBeforeItsJobCountsAsEnded) {
  countSeenByThreadLocal = CountSeen::NotYet;
  detachThread([] {
    thread_local ThreadLocalProbe probe;
    (void)probe;
  });
  ASSERT_TRUE(background_work::finish(kLimit));
  EXPECT_EQ(countSeenByThreadLocal.load(), CountSeen::WhileCounted);
}

TEST(BackgroundWork, ASignalFiredBeforeTheWaitIsKept) {
  std::shared_ptr<WorkSignal> signal = WorkSignal::create();
  signal->fire();
  EXPECT_TRUE(signal->wait());
}

}  // namespace
}  // namespace platform
