#include "platform/foundation/shared_work.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/background_work.h"
#include "platform/foundation/run_loop.h"
#include "platform/testing/settle.h"

namespace platform {
namespace {

// Far beyond what the works below take once asked to finish.
constexpr double kFinishLimit = 30;

// A key whose work waits until the next key's work has run: with one job the next key would wait
// behind it for as long as it runs (here for ever, and the settle point gives up); with two, one
// key under way holds back no other.
TEST(SharedWorkTest, AKeyUnderWayHoldsBackNoOtherKeyWithTwoJobs) {
  SharedWork<bool> work(2);
  auto quickRan = WorkSignal::create();
  std::vector<std::string> answered;
  work.ask("slow", [quickRan] { return quickRan->wait(); },
           [&answered](bool waited) { answered.push_back(waited ? "slow" : "slow, given up"); });
  work.ask("quick", [quickRan] {
        quickRan->fire();
        return true;
      },
      [&answered](bool) { answered.push_back("quick"); });
  ASSERT_TRUE(testing::settle());
  EXPECT_THAT(answered, ::testing::UnorderedElementsAre("slow", "quick"));
}

// The program's end asks the jobs to finish while a key's work runs: the work gives up part way,
// and what it gives then is no result. The key is not answered and runs again, first, at the next
// ask; nothing of it is lost.
TEST(SharedWorkTest, AWorkCutShortByTheEndIsNoResultAndRunsAgainAtTheNextAsk) {
  SharedWork<int> work;
  auto letGo = WorkSignal::create();
  std::vector<int> answered;
  // The work runs again at the next ask; the end is asked only by its first run, or the second
  // would be cut short too whenever the main thread's finish came before the worker's check.
  auto endAsked = std::make_shared<std::atomic<bool>>(false);
  work.ask("held",
           [letGo, endAsked] {
             // Asked of the main loop from inside the work, so that the end comes while it runs.
             if (!endAsked->exchange(true)) RunLoop::main().post([] { background_work::finish(kFinishLimit); });
             return letGo->wait() ? 1 : 0;
           },
           [&answered](int result) { answered.push_back(result); });
  ASSERT_TRUE(testing::settle());
  EXPECT_TRUE(answered.empty()) << "a work cut short is no answer";
  EXPECT_TRUE(work.isAsked("held"));

  letGo->fire();
  work.ask("next", [] { return 2; }, [&answered](int result) { answered.push_back(result); });
  ASSERT_TRUE(testing::settle());
  EXPECT_THAT(answered, ::testing::ElementsAre(1, 2));
}

}  // namespace
}  // namespace platform
