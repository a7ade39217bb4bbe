#include "battery/core/charging_history_updater.h"

#include <gtest/gtest.h>

#include "battery/core/battery_test_support.h"
#include "battery/core/charging_history.h"

namespace {

using battery_testing::sqliteToolRows;
using platform::Value;

class CountingHistoryObserver : public ChargingHistoryUpdaterDelegate {
 public:
  void chargingHistoryUpdaterDidChange(ChargingHistoryUpdater&) override { ++changes; }
  void chargingHistoryWillInsertNewRecord(ChargingHistoryUpdater&) override { ++willInsert; }
  int changes = 0;
  int willInsert = 0;
};

// The launch as the application delegate does it: the updater exists, the store opens, the
// updater observes the machine, and the application resumes.
class HistoryUpdaterTest : public ::testing::Test {
 protected:
  void start(const std::string& script) {
    battery_testing::useBatteryScript(script);
    battery_testing::activateApplication();
    t0 = platform::nowSince1970Whole();
    updater = &ChargingHistoryUpdater::sharedInstance();
    updater->addObserver(&observer);
    updater->addObserver(&observer);
    ASSERT_TRUE(ChargingHistory::sharedInstance().initDatabase());
    machine = &BatteryCharging::sharedInstance();
    machine->addObserver(updater);
    machine->appControlWillResume(nullptr, {});
  }
  void runTo(double secondsSinceStart) { platform::RunLoop::main().runUntilDate(t0 + secondsSinceStart); }

  Value rows() {
    return sqliteToolRows(ChargingHistory::sharedInstance().getDbPath(),
                          "SELECT starttime, startlevel, endtime, endlevel, unplugtime, unpluglevel, chargingtype, "
                          "deleted, chargestar, startiptype FROM history ORDER BY id");
  }
  double at(double secondsSinceStart) const { return t0 + secondsSinceStart; }

  std::uint32_t t0 = 0;
  ChargingHistoryUpdater* updater = nullptr;
  BatteryCharging* machine = nullptr;
  CountingHistoryObserver observer;
};

TEST_F(HistoryUpdaterTest, AFullCycleIsOpenedUpdatedCompletedAndClosed) {
  start(
      "0    0.15 unplugged\n"
      "20   0.15 charging\n"
      "2000 0.80 charging\n"
      "3800 1.00 charging\n"
      "8000 1.00 unplugged\n");
  runTo(20);
  ASSERT_EQ(rows().count(), 1u);
  EXPECT_EQ(rows()[0]["chargingtype"], Value(0)) << "opened";
  EXPECT_EQ(rows()[0]["chargestar"], Value(-1));
  runTo(100);
  EXPECT_EQ(rows()[0]["chargingtype"], Value(2)) << "moved forward by the 60 s update";
  EXPECT_EQ(rows()[0]["endtime"].doubleValue(), at(59)) << "the machine's end as of its last heart beat";
  runTo(6201);
  EXPECT_EQ(rows()[0]["chargingtype"], Value(1)) << "completed from a start below 0.2";
  EXPECT_EQ(rows()[0]["endtime"].doubleValue(), at(6200));
  runTo(8100);

  Value all = rows();
  ASSERT_EQ(all.count(), 1u);
  const Value row = all[0];
  EXPECT_EQ(row["starttime"].doubleValue(), at(20));
  EXPECT_NEAR(row["startlevel"].doubleValue(), 0.15, 1e-6);
  EXPECT_EQ(row["endtime"].doubleValue(), at(6200)) << "the moment the charge completed";
  EXPECT_EQ(row["endlevel"].doubleValue(), 1.0);
  EXPECT_EQ(row["unplugtime"].doubleValue(), at(7999)) << "the last update while plugged";
  EXPECT_EQ(row["unpluglevel"].doubleValue(), 1.0);
  EXPECT_EQ(row["chargingtype"], Value(1));
  EXPECT_EQ(row["deleted"], Value(0));
  EXPECT_EQ(observer.willInsert, 1) << "an observer added twice is told once";
  EXPECT_TRUE(updater->isNeedUpdateChargestar());

  updater->updateChargestar(3, 5);
  updater->updateChargestar(1, 2);
  EXPECT_EQ(rows()[0]["chargestar"], Value(3)) << "each charge gets its score once";
  EXPECT_EQ(rows()[0]["startiptype"], Value(5));
  EXPECT_FALSE(updater->isNeedUpdateChargestar());
}

struct ChargeCase {
  const char* name;
  const char* script;
  double runFor;
  std::size_t rowCount;
  int type;
  float unplugLevel;
  int deleted;
};

class ChargeRecordTest : public HistoryUpdaterTest, public ::testing::WithParamInterface<ChargeCase> {};

TEST_P(ChargeRecordTest, EachChargeLeavesOneClosedRecord) {
  const ChargeCase& c = GetParam();
  start(c.script);
  runTo(c.runFor);
  Value all = rows();
  ASSERT_EQ(all.count(), c.rowCount);
  if (c.rowCount == 0) return;
  EXPECT_EQ(all[0]["chargingtype"], Value(c.type));
  EXPECT_NEAR(all[0]["unpluglevel"].doubleValue(), c.unplugLevel, 1e-6);
  EXPECT_EQ(all[0]["deleted"], Value(c.deleted));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChargeRecordTest,
    ::testing::Values(
        ChargeCase{"PartialChargeOfTwentyMinutes", "0 0.50 unplugged\n20 0.50 charging\n1220 0.70 unplugged", 1300, 1,
                   2, 0.70f, 0},
        // Closed before its first update: still open by type, and deleted.
        ChargeCase{"ThirtySeconds", "0 0.50 unplugged\n20 0.50 charging\n50 0.50 unplugged", 100, 1, 0, 0.50f, 1},
        ChargeCase{"UnpluggedInTheTrickleFromLow",
                   "0 0.10 unplugged\n20 0.10 charging\n2000 0.90 charging\n3000 1.00 charging\n4000 1.00 unplugged",
                   4100, 1, 1, 1.00f, 0},
        ChargeCase{"PluggedAtFullLevel", "0 1.00 unplugged\n20 1.00 full", 200, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<ChargeCase>& info) { return std::string(info.param.name); });

TEST_F(HistoryUpdaterTest, AChargerBackWithinTwoMinutesReopensTheSameRecord) {
  start(
      "0    0.50 unplugged\n"
      "20   0.50 charging\n"
      "1000 0.52 unplugged\n"
      "1060 0.52 charging\n");
  runTo(1001);
  EXPECT_NE(rows()[0]["unplugtime"].doubleValue(), 0);
  runTo(1061);
  Value all = rows();
  ASSERT_EQ(all.count(), 1u);
  EXPECT_EQ(all[0]["unplugtime"].doubleValue(), 0);
  EXPECT_EQ(all[0]["deleted"], Value(0));
  EXPECT_EQ(all[0]["chargingtype"], Value(2));
  EXPECT_EQ(all[0]["endtime"].doubleValue(), at(1060));
  EXPECT_EQ(observer.willInsert, 1);
}

TEST_F(HistoryUpdaterTest, TheOpenFullCycleCheckMarksARunningChargeFromLowOnceFull) {
  start("0 0.10 unplugged\n20 0.10 charging\n3000 1.00 charging\n");
  runTo(3001);
  ChargingHistoryUpdater::checkIsFullCycleChargingWithHistoryRecordId();
  EXPECT_EQ(rows()[0]["chargingtype"], Value(1));
  EXPECT_EQ(rows()[0]["unpluglevel"].doubleValue(), 1.0);
}

TEST_F(HistoryUpdaterTest, TheSupplementScoresOnlyTheNewestRowStillWithoutOne) {
  start("0 0.50 unplugged\n");
  ChargingHistory& history = ChargingHistory::sharedInstance();
  auto add = [&](int star) {
    return history.insertRecord({{"starttime", Value(platform::Date{})},
                                 {"startlevel", Value(0.5)},
                                 {"endtime", Value(platform::Date{})},
                                 {"endlevel", Value(0.6)},
                                 {"unplugtime", Value(platform::Date{})},
                                 {"unpluglevel", Value(0.6)},
                                 {"chargingtype", Value(2)},
                                 {"chargestar", Value(star)},
                                 {"startiptype", Value(-1)}});
  };
  add(-1);
  add(-1);
  updater->checkSupplementChargestar(4, 5);
  Value all = rows();
  EXPECT_EQ(all[0]["chargestar"], Value(-1));
  EXPECT_EQ(all[1]["chargestar"], Value(4));
  add(2);
  history.updateRecordForId(3, {{"startiptype", Value(1)}});
  updater->checkSupplementChargestar(0, 0);
  EXPECT_EQ(rows()[2]["chargestar"], Value(2)) << "a scored row is left alone";
}

}  // namespace
