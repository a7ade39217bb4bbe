// The memory boost engine against a memory source of the test's own: the pass sizes and their
// cap, the shown reading's priority, the optimal test, the scan and the boost's answers.

#include <gtest/gtest.h>

#include "platform/foundation/user_defaults.h"
#include "platform/testing/settle.h"
#include "tools/memory/mem_booster.h"
#include "tools/memory/memory_boost_test_support.h"

namespace {

using platform::testing::settle;

using memorytest::kMiB;
using memorytest::ScriptedMemory;

// Keeps every answer in the order it came, so a test can check both the amounts and how many
// boosts answered. The engine calls its delegate on the main thread, where the tests also read
// these vectors, so they need no lock.
class CountingBoostListener final : public MemBoosterDelegate {
 public:
  void boostCompletedWithReleaseMem(std::int64_t released, double) override { this->released.push_back(released); }
  void boostCompletedWithUsedMem(std::int64_t used, std::int64_t free) override { after.push_back({used, free}); }
  void boostIsNotNeeded() override { ++notNeeded; }
  std::vector<std::int64_t> released;
  std::vector<MemoryAmounts> after;
  int notNeeded = 0;
};

// Each test talks to the one shared engine, so the fixture swaps in a new memory source and a new
// listener before each test.
class MemBoosterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 700 of 1000 MiB in use is a 70 % share, above the 40 % limit, so a scan starts a boost
    // unless the test sets other amounts.
    memory_ = std::make_shared<ScriptedMemory>(700 * kMiB, 300 * kMiB);
    engine().setMemorySource(memory_);
    engine().setDelegate(listener_);
  }
  static MemBooster& engine() { return MemBooster::sharedInstance(); }
  std::shared_ptr<ScriptedMemory> memory_;
  // The engine holds its delegate weakly; this pointer is what keeps the listener alive until the
  // test ends.
  std::shared_ptr<CountingBoostListener> listener_ = std::make_shared<CountingBoostListener>();
};

TEST_F(MemBoosterTest, PassSizesLeaveNineMebibytesAndKeepToTheCap) {
  struct Case {
    double freeMiB;
    std::int64_t size;
  };
  // At 200 MiB, 92 % leaves 16 MiB, so the share decides. At 100 MiB it would leave only 8, so the
  // 9 MiB reserve decides and 91 remain. 112.5 MiB is the meeting point, where 8 % is exactly 9
  // MiB. At 9 MiB or less nothing is left to take.
  for (Case c : {Case{200, static_cast<std::int64_t>(0.92f * static_cast<float>(200 * kMiB))}, Case{100, 91 * kMiB},
                 Case{112.5, static_cast<std::int64_t>(112.5 * kMiB) - 9 * kMiB}, Case{9, 0}, Case{5, 0}}) {
    EXPECT_EQ(MemBooster::passSizeForFree(static_cast<std::int64_t>(c.freeMiB * kMiB)), c.size) << c.freeMiB;
  }
  // The size comes from float arithmetic and need not be a whole number of MiB; the shift drops
  // the fraction before comparing.
  EXPECT_EQ(MemBooster::passSizeForFree(200 * kMiB) >> 20, 184);
  // Half of 2048 MiB is 1024, so the 256 MiB cap is the smallest bound here. In the next case half
  // of 300 MiB is 150, below the cap, and half decides.
  EXPECT_EQ(MemBooster::cappedPassSize(2048 * kMiB, 256 * kMiB), 256 * kMiB);
  EXPECT_EQ(MemBooster::cappedPassSize(300 * kMiB, 256 * kMiB), 150 * kMiB) << "never more than half the free memory";
  EXPECT_EQ(engine().passCapBytes(), 256 * kMiB);
  platform::UserDefaults::standard().setObject(platform::Value(64), MemBooster::kPassCapKey);
  EXPECT_EQ(engine().passCapBytes(), 64 * kMiB);
  // A cap whose bytes no 64-bit count holds is no cap anyone set.
  platform::UserDefaults::standard().setObject(platform::Value(std::int64_t{1} << 50), MemBooster::kPassCapKey);
  // 2^50 MiB would be 2^70 bytes, so the stored value is passed over and the default of 256 MiB
  // applies.
  EXPECT_EQ(engine().passCapBytes(), 256 * kMiB);
}

// 400 ÷ (400 + 600) is exactly 0.4, and the limit itself still counts as optimal. The scan then
// stores the verdict and sends the "not needed" answer, without touching any memory.
TEST_F(MemBoosterTest, OptimalAtExactlyFortyPercentAndNoBoost) {
  memory_->set(400 * kMiB, 600 * kMiB);
  engine().scanAndBoostSecretly();
  EXPECT_FALSE(engine().isBoosting());
  settle();
  EXPECT_EQ(listener_->notNeeded, 1);
  EXPECT_TRUE(memory_->passes.empty());
  EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(MemBooster::kIsOptimalKey));
}

TEST_F(MemBoosterTest, ABoostReportsTheMeasuredFiguresInOrder) {
  memory_->releasePerPass = 20 * kMiB;
  // The source takes this gate before its own mutex, so the worker waits inside its first pass
  // while the main thread can still take readings. Without it the boost could end before the
  // second scan is tried.
  memory_->gate.lock();
  engine().scanAndBoostSecretly();
  EXPECT_TRUE(engine().isBoosting());
  engine().scanAndBoostSecretly();  // refused while the first runs: no answer of its own
  memory_->gate.unlock();
  settle();
  ASSERT_EQ(listener_->released.size(), 1u);
  // Three passes of 20 MiB each: used memory falls from 700 to 640 MiB, and the gain is the
  // difference of those two readings.
  EXPECT_EQ(listener_->released[0], 60 * kMiB);
  EXPECT_EQ(memory_->passes.size(), 3u);
  EXPECT_EQ(memory_->passes[0], 150 * kMiB) << "half of the 300 MiB free";
  ASSERT_EQ(listener_->after.size(), 1u);
  EXPECT_EQ(listener_->after[0].used, 640 * kMiB) << "64 % in use is shown as measured";
  EXPECT_FALSE(engine().isBoosting());
  EXPECT_EQ(engine().usedMemBytesBefore(), 700 * kMiB);
}

// The gain is signed: used memory goes from 700 to 715 MiB, which must arrive as −15 MiB and not
// as a huge unsigned amount.
TEST_F(MemBoosterTest, MemoryThatGrewGivesANegativeGainAndAFailedAllocationStillAnswers) {
  memory_->releasePerPass = -5 * kMiB;
  engine().scanAndBoostSecretly();
  settle();
  EXPECT_EQ(listener_->released.at(0), -15 * kMiB) << "three passes that each left 5 MiB more in use";

  memory_->set(700 * kMiB, 300 * kMiB);
  memory_->failAllocations = true;
  // Drops the three passes of the first boost, which has settled by now, so the count below
  // belongs to the second boost alone.
  memory_->passes.clear();
  engine().scanAndBoostSecretly();
  settle();
  // The source notes a pass before it fails, so one entry means that the boost stopped at the
  // first failure instead of trying its remaining passes.
  EXPECT_EQ(memory_->passes.size(), 1u);
  EXPECT_EQ(listener_->after.size(), 2u);
}

TEST_F(MemBoosterTest, TheShownReadingFollowsTheFlags) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  MemBooster::configShowSnapshot(true);
  EXPECT_EQ(engine().getUsedMem().used, 700 * kMiB) << "no boost has finished: the live reading";
  MemBooster::configIsBoosted(true);
  EXPECT_EQ(engine().getUsedMem().used, 700 * kMiB) << "boosted but no after amounts yet: live";

  memory_->releasePerPass = 100 * kMiB;
  engine().scanAndBoostSecretly();
  settle();
  // From here each possible source of the reading has its own figure: 900 MiB live, 400 after the
  // boost (700 less three passes of 100) and 700 before it. The value returned therefore tells
  // which one was chosen.
  memory_->set(900 * kMiB, 100 * kMiB);
  EXPECT_EQ(engine().getUsedMem().used, 400 * kMiB) << "boosted: the after amounts";
  MemBooster::configIsBoosted(false);
  EXPECT_EQ(engine().getUsedMem().used, 700 * kMiB) << "a pending snapshot: the before amounts";
  engine().boostPublicly();
  engine().resetBoostedState();
  // With the flags reset, neither the 400 nor the 700 MiB of the boost is shown any more.
  EXPECT_EQ(engine().getUsedMem().used, 900 * kMiB);
  EXPECT_TRUE(defaults.boolForKey(MemBooster::kIsOptimalKey)) << "the reset keeps the optimal verdict";
}

TEST_F(MemBoosterTest, TheVerdictAndShareComeFromTheFlagsOrALiveReading) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  memory_->set(300 * kMiB, 700 * kMiB);
  EXPECT_FLOAT_EQ(engine().getPercentage(), 0.3f);
  EXPECT_TRUE(engine().isOptimal()) << "live: 30 % in use";
  memory_->set(700 * kMiB, 300 * kMiB);
  EXPECT_FALSE(engine().isOptimal()) << "live: 70 % in use";
  MemBooster::configShowSnapshot(true);
  MemBooster::configIsOptimalSnapshot(true);
  EXPECT_TRUE(engine().isOptimal()) << "while a scan's amounts show, the stored verdict";
  MemBooster::configIsOptimalSnapshot(false);
  memory_->set(300 * kMiB, 700 * kMiB);
  EXPECT_FALSE(engine().isOptimal()) << "the stored verdict, not the live 30 %";
  EXPECT_TRUE(defaults.boolForKey(MemBooster::kShowSnapshotKey));
  // Used plus free is zero here, so the share has no divisor; the answer must be 0 and not NaN.
  memory_->set(0, 0);
  EXPECT_EQ(engine().getPercentage(), 0.0f);
}

TEST(MemBoosterHelperTest, AmountsInMebibytesWithOneDecimal) {
  EXPECT_EQ(MemBoosterHelper::getMemInMB(0), "0.0 MB");
  // 1572864 is 1.5 × 1048576, so the unit is 1024 × 1024 bytes. One gibibyte stays in the same
  // unit, with no grouping of its digits.
  EXPECT_EQ(MemBoosterHelper::getMemInMB(1572864), "1.5 MB");
  EXPECT_EQ(MemBoosterHelper::getMemInMB(1ull << 30), "1024.0 MB");
}

}  // namespace
