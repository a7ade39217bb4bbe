#include "battery/core/charging_history_updater.h"

#include <gtest/gtest.h>

#include "battery/core/battery.h"
#include "battery/core/battery_test_support.h"
#include "battery/core/charging_history.h"
#include "battery/core/k_device.h"
#include "platform/testing/test_environment.h"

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

// --- Integrity: a record is written only by its own charge ----------------------------------------

// Stands in for the charging screen: before a new record is inserted, it writes the score of the
// charge that ended while one is due.
class ScoringBeforeInsertObserver : public ChargingHistoryUpdaterDelegate {
 public:
  static constexpr int kScore = 4;
  static constexpr int kTipType = 7;
  void chargingHistoryUpdaterDidChange(ChargingHistoryUpdater&) override {}
  void chargingHistoryWillInsertNewRecord(ChargingHistoryUpdater& updater) override {
    if (updater.isNeedUpdateChargestar()) updater.updateChargestar(kScore, kTipType);
  }
};

class HistoryIntegrityTest : public HistoryUpdaterTest {
 protected:
  Value allColumns() {
    return sqliteToolRows(ChargingHistory::sharedInstance().getDbPath(), "SELECT * FROM history ORDER BY id");
  }
  // The application goes to the background and its background task ends.
  void suspend() {
    platform::Application::shared().enterBackground();
    platform::RunLoop::main().runUntilIdle();
    machine->appControlDidEnterbackground(nullptr, {});
    updater->appControlDidEnterbackground(nullptr, {});
  }
  // Back in front after that many seconds away, with the foreground calls in the delegate's order.
  void returnAfter(double seconds) {
    platform::testing::clock().advance(seconds);
    platform::Application::shared().enterForeground();
    platform::RunLoop::main().runUntilIdle();
    KDevice::currentDevice().appControlWillEnterForeground(nullptr, {});
    machine->appControlWillEnterForeground(nullptr, {});
    updater->appControlWillEnterForeground(nullptr, {});
  }
};

TEST_F(HistoryIntegrityTest, AChargeThatBeganPluggedAtFullGetsItsOwnRecordOnceItCharges) {
  start(
      "0    0.50 unplugged\n"
      "20   0.50 charging\n"
      "1220 0.70 unplugged\n"
      "1400 1.00 full\n"       // plugged in at full: no record yet
      "1500 0.99 charging\n"   // charging again at 99 %
      "1600 1.00 charging\n"   // trickle, complete 2400 s later
      "5000 1.00 unplugged\n");
  runTo(1450);
  const Value earlier = allColumns();
  ASSERT_EQ(earlier.count(), 1u);
  runTo(5100);

  Value all = allColumns();
  ASSERT_EQ(all.count(), 2u);
  EXPECT_EQ(all[0], earlier[0]) << "the earlier charge's closed record is left as it was";
  const Value topUp = all[1];
  EXPECT_EQ(topUp["starttime"].doubleValue(), at(1500)) << "opened when it began charging";
  EXPECT_NEAR(topUp["startlevel"].doubleValue(), 0.99, 1e-6);
  EXPECT_EQ(topUp["endtime"].doubleValue(), at(4000));
  EXPECT_EQ(topUp["unplugtime"].doubleValue(), at(4999));
  EXPECT_EQ(topUp["unpluglevel"].doubleValue(), 1.0);
  EXPECT_EQ(topUp["chargingtype"], Value(2)) << "a charge from 99 % is no full cycle";
  EXPECT_EQ(topUp["deleted"], Value(0));
}

// A completed charge that charges again while plugged: its end moves with the top-up and the
// second completion is written, so a night on the charger ends at the last completion.
TEST_F(HistoryIntegrityTest, ATopUpAfterCompletionMovesTheEndToTheNextCompletion) {
  start(
      "0     0.15 unplugged\n"
      "20    0.15 charging\n"
      "2000  0.80 charging\n"
      "3800  1.00 charging\n"    // complete at 6200
      "7000  0.99 charging\n"    // the full battery charges again at 99 %
      "7100  1.00 charging\n"    // complete again at 9500
      "10000 1.00 unplugged\n");
  runTo(6300);
  ASSERT_EQ(rows().count(), 1u);
  EXPECT_EQ(rows()[0]["endtime"].doubleValue(), at(6200));
  runTo(7200);
  EXPECT_GE(rows()[0]["endtime"].doubleValue(), at(7000)) << "the top-up moves the end";
  runTo(10100);
  Value all = rows();
  ASSERT_EQ(all.count(), 1u);
  EXPECT_EQ(all[0]["endtime"].doubleValue(), at(9500)) << "the second completion";
  EXPECT_EQ(all[0]["unplugtime"].doubleValue(), at(9999));
  EXPECT_EQ(all[0]["chargingtype"], Value(1)) << "from 15 %: a full cycle";
  EXPECT_EQ(all[0]["deleted"], Value(0));
}

TEST_F(HistoryIntegrityTest, AWallClockSetBackNeitherFreezesTheLevelNorLosesTheCharge) {
  start("0 0.50 unplugged\n20 0.50 charging\n");
  runTo(600);
  platform::testing::clock().advance(-3600);
  // The scripted battery plays on the wall clock, so the rest of the charge is scripted from here.
  battery_testing::useBatteryScript("0 0.50 charging\n30 0.60 charging\n1200 0.70 unplugged\n");
  platform::RunLoop::main().advanceBy(90);
  EXPECT_FLOAT_EQ(Battery::sharedInstance().getLevel(), 0.60f) << "the sampler follows the device";
  platform::RunLoop::main().advanceBy(1200);
  ASSERT_EQ(machine->State(), ChargingState::NotCharging);

  Value all = rows();
  ASSERT_EQ(all.count(), 1u);
  EXPECT_EQ(all[0]["deleted"], Value(0)) << "a charge of 30 minutes is kept";
  EXPECT_EQ(all[0]["starttime"].doubleValue(), at(20)) << "stored times are the wall clock's";
  EXPECT_NEAR(all[0]["unpluglevel"].doubleValue(), 0.70, 1e-6);
  EXPECT_EQ(all[0]["chargingtype"], Value(2));
  auto day = ChargingHistory::sharedInstance().selectRecordsInDateRange(platform::Date::fromSince1970(at(0)),
                                                                         platform::Date::fromSince1970(at(86400)));
  ASSERT_TRUE(day);
  EXPECT_EQ(day->size(), 1u) << "the charge stays in the day's history";
}

TEST_F(HistoryIntegrityTest, AChargeWhoseLevelFellWhileAwayIsClosedWithItsScoreWhenTheNextOneStarts) {
  ScoringBeforeInsertObserver screen;
  start(
      "0    0.50 unplugged\n"
      "20   0.50 charging\n"
      "400  0.45 unplugged\n"   // unplugged while the application is suspended
      "2000 0.40 charging\n");  // and plugged in again before it returns
  updater->addObserver(&screen);
  runTo(300);
  const Value lastUpdate = rows()[0];
  ASSERT_EQ(lastUpdate["chargingtype"], Value(2));
  suspend();
  returnAfter(2700);
  runTo(3010);

  Value all = rows();
  ASSERT_EQ(all.count(), 2u);
  const Value earlier = all[0];
  EXPECT_EQ(earlier["unplugtime"], lastUpdate["endtime"]) << "closed as an unplug at its last update";
  EXPECT_EQ(earlier["unpluglevel"], lastUpdate["endlevel"]);
  EXPECT_EQ(earlier["endtime"], lastUpdate["endtime"]);
  EXPECT_EQ(earlier["chargingtype"], Value(2));
  EXPECT_EQ(earlier["deleted"], Value(0));
  EXPECT_EQ(earlier["chargestar"], Value(ScoringBeforeInsertObserver::kScore)) << "with its score";
  EXPECT_EQ(earlier["startiptype"], Value(ScoringBeforeInsertObserver::kTipType));
  const Value next = all[1];
  EXPECT_NEAR(next["startlevel"].doubleValue(), 0.40, 1e-6);
  EXPECT_EQ(next["unplugtime"].doubleValue(), 0) << "the new charge is running";
  EXPECT_EQ(next["chargestar"], Value(-1));
  EXPECT_EQ(updater->historyRecordId(), 2);
}

}  // namespace
