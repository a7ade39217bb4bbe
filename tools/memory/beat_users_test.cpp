// The memory boost's result figures: users beaten, speed-up, totals, record names and the pair a
// random number picks.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "net/stats/async_report_result_helper.h"
#include "plans/model/cvn_charge_plan_manager.h"
#include "plans/scheduler/cvn_charge_plan.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "platform/foundation/string_table.h"
#include "tools/memory/beat_users.h"

namespace {

constexpr std::uint64_t kGiB = 1ull << 30;
constexpr std::uint64_t kMiBytes = 1ull << 20;

TEST(BeatUsersTest, FractionsByMemoryClass) {
  struct Case {
    int released;
    std::uint64_t physical;
    int shown;
  };
  for (Case c : {Case{100, kGiB, 48}, Case{100, 512 * kMiBytes, 83}, Case{100, 256 * kMiBytes, 73}, Case{151, kGiB, 58},
                 Case{201, 512 * kMiBytes, 99}, Case{151, 256 * kMiBytes, 99}, Case{351, kGiB, 99}}) {
    const float beaten = BeatUsers::beatUsersWithReleaseMB(c.released, c.physical);
    EXPECT_EQ(static_cast<int>(beaten * 100.0f), c.shown) << c.released << " MiB of " << (c.physical >> 20);
  }
  EXPECT_EQ(BeatUsers::getHardwardSize(257 * kMiBytes), 1);
}

TEST(BeatUsersTest, SpeedUpTotalsAndRecordNames) {
  platform::Languages::setPreferred({"zh-Hans"});
  MemoryBoostResult result{0.5f, 0.2f, 120, 1024, kGiB};
  EXPECT_EQ(MemoryBoostFigures::phoneItem(result)["key_number"].text(), "1.5");
  EXPECT_EQ(MemoryBoostFigures::phoneItem(result)["key_unit"].text(), "倍");
  const MemoryBoostResult belowADoubling{0.725f, 0.5f, 120, 1024, kGiB};  // a speed-up of 0.45
  EXPECT_EQ(MemoryBoostFigures::phoneItem(belowADoubling)["key_number"].text(), "45");
  EXPECT_EQ(MemoryBoostFigures::phoneItem(belowADoubling)["key_unit"].text(), "%") << "per cent below a doubling";
  platform::Languages::setPreferred({"en"});
  EXPECT_EQ(MemoryBoostFigures::phoneItem(result)["key_number"].text(), "150");
  EXPECT_EQ(MemoryBoostFigures::phoneItem(result)["key_unit"].text(), "%");
  EXPECT_EQ(BeatUsers::getAccelerateStringWithPercentageBefore(0.58f, 0.4f), "44%");
  EXPECT_FLOAT_EQ(MemoryBoostFigures::getAccelerateStringWithPercentageBefore(0.6f, 0.4f), 0.5f);

  EXPECT_EQ(MemoryBoostFigures::getTotalClearedMB(1023.9), "1023MB");
  EXPECT_EQ(MemoryBoostFigures::getTotalClearedMB(1024), "1.0GB");
  EXPECT_EQ(MemoryBoostFigures::getTotalClearedMB(102400), "100GB");
  EXPECT_EQ(MemoryBoostFigures::getRecordNameWithFloatMb(50), platform::localizedString("newMemoryCleaning_share1StarRecordName"));
  EXPECT_EQ(MemoryBoostFigures::getRecordNameWithFloatMb(51), platform::localizedString("newMemoryCleaning_share2StarRecordName"));
  EXPECT_EQ(MemoryBoostFigures::getRecordNameWithFloatMb(201), platform::localizedString("newMemoryCleaning_share5StarRecordName"));
}

TEST(BeatUsersTest, TheRandomNumberPicksThePair) {
  MemoryBoostResult result{0.6f, 0.4f, 100, 300, kGiB};
  const std::string beat = platform::localizedString("boost_finished_beatuser");
  const std::string phone = platform::localizedString("boost_finished_phone");
  const std::string released = platform::localizedString("boost_finished_releaseMb");
  const std::string total = platform::localizedString("boost_finished_total_memory");
  for (auto [random, first] : std::vector<std::pair<std::uint32_t, std::string>>{{2, beat}, {1, phone}, {0, released}, {7, released}}) {
    std::vector<platform::Value> pair = MemoryBoostFigures::dataArrayWithCanReleaseMB(result, random);
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0]["key_title"].text(), first) << random;
    EXPECT_EQ(pair[1]["key_title"].text(), total);
  }
  EXPECT_EQ(MemoryBoostFigures::totalItem(result)["key_number"].text(), "300");
}

// A total another version or a damaged file left that no report could have counted reads as none,
// on the pages and in the next report; a report counts on up to the most a total holds and stops.
TEST(StoredCleanTotals, ANumberNoReportCouldHaveCountedReadsAsNoneAndCountingStopsAtTheMost) {
  platform::Languages::setPreferred({"en"});
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  constexpr std::int64_t kMost = AsyncReportResultHelper::kMostTotalMB;
  struct Case {
    platform::Value stored;
    const char* shown;
    std::int64_t afterFive;
  };
  const Case cases[] = {
      {platform::Value(1e300), "0.0MB", 5},
      {platform::Value(std::numeric_limits<std::int64_t>::max()), "0.0MB", 5},
      {platform::Value(-1), "0.0MB", 5},
      {platform::Value(std::nan("")), "0.0MB", 5},
      {platform::Value(1536), "1.5GB", 1541},
      {platform::Value(kMost - 2), "2047TB", kMost},
      {platform::Value(kMost), "2047TB", kMost},
  };
  for (const char* key : {AsyncReportResultHelper::kTotalStorageKey, AsyncReportResultHelper::kTotalMemoryKey}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(key) + " = " + c.stored.description());
      defaults.setObject(c.stored, key);
      EXPECT_EQ(MemoryBoostFigures::getTotalClearedMB(AsyncReportResultHelper::storedTotalMB(key)), c.shown);
      if (key == std::string(AsyncReportResultHelper::kTotalStorageKey)) {
        AsyncReportResultHelper::reportStorageCleanResult(5, 5, 1);
      } else {
        AsyncReportResultHelper::reportMemoryBoostResult(5, 5, 1);
      }
      EXPECT_EQ(defaults.objectForKey(key), platform::Value(c.afterFive));
    }
  }
  EXPECT_TRUE(platform::testing::settle());
}

}  // namespace

// The quick boost comes back three days after its last run, or at once when the clock went back as
// far; a reset before any run stamps nothing.
TEST(QuickBoost, OfferedWhenNeverRunOrThreeDaysAwayEitherWay) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  EXPECT_TRUE(BeatUsers::isShowQuickBoost()) << "never run";
  BeatUsers::resetQuickBoost();
  EXPECT_TRUE(defaults.objectForKey(BeatUsers::kQuickBoostLastRunKey).isNil()) << "a reset before any run stamps nothing";

  defaults.setObject(platform::Value(platform::Date::fromSince1970(platform::nowSince1970() - 10)),
                     BeatUsers::kQuickBoostLastRunKey);
  BeatUsers::resetQuickBoost();
  const struct {
    double move;
    bool shown;
  } steps[] = {{0, false}, {259200, false}, {1, true}, {-518402, true}, {1, false}};
  for (const auto& step : steps) {
    platform::testing::clock().advance(step.move);
    EXPECT_EQ(BeatUsers::isShowQuickBoost(), step.shown) << step.move;
  }
}

// The first plan of the asked kind decides, switched on or off; a kind with no plan is off.
TEST(QuickBoost, AKindIsOpenWhenItsFirstPlanIsOn) {
  CvnChargePlanManager& plans = CvnChargePlan::sharedInstance().planManger();
  plans.clearAll();
  EXPECT_FALSE(BeatUsers::isopenWithChargeType(CvnChargePlanItem::kAlarm)) << "no plan at all";
  const auto plan = [](std::int32_t kind, bool on) {
    return CvnChargePlanItem::planWithName(std::nullopt, kind, std::nullopt, on, nullptr);
  };
  plans.addPlan(plan(CvnChargePlanItem::kChargePlan, false));
  plans.addPlan(plan(CvnChargePlanItem::kAlarm, true));
  plans.addPlan(plan(CvnChargePlanItem::kChargePlan, true));
  EXPECT_TRUE(BeatUsers::isopenWithChargeType(CvnChargePlanItem::kAlarm));
  EXPECT_FALSE(BeatUsers::isopenWithChargeType(CvnChargePlanItem::kChargePlan)) << "the first charge plan is off";
  EXPECT_FALSE(BeatUsers::isopenWithChargeType(7)) << "a kind no plan has";
}
