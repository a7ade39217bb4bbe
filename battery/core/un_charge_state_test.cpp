/*
 * Checks the charging-habit evaluation on histories written into the database: a table of charge
 * patterns for score, tip type and result class, two tests for storing the score in a row, and one
 * for the date text. Charges are placed relative to the current time. Creating the shared
 * evaluation object already scores the newest record, so it matters whether rows are inserted
 * before or after the first sharedInstance call.
 */
#include "battery/core/un_charge_state.h"

#include <gtest/gtest.h>

#include <memory>

#include "battery/core/battery_test_support.h"
#include "battery/core/charging_history.h"
#include "battery/core/charging_history_updater.h"
#include "net/config/remote_switch_config.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/time_zone.h"

namespace {

using platform::Date;
using platform::Value;

enum class Kind { Partial, FullCycle, Overcharge };

struct Charge {
  // Fractions such as 6.1 keep the whole-day count clear of a day boundary; the evaluation drops
  // them.
  double endDaysAgo;
  Kind kind;
};

// Adds a two-hour charge ending that many days ago: partial from 0.5 and unplugged 10 minutes after
// its end, a full cycle from 0.1, or an overcharge left plugged 8 hours.
std::int64_t addCharge(const Charge& charge, int chargestar = -1) {
  const double end = platform::nowSince1970() - charge.endDaysAgo * 86400;
  // An overcharge gets the same chargingtype and start level as a partial charge, so the later
  // unplug time is what tells them apart.
  const bool fullCycle = charge.kind == Kind::FullCycle;
  const double unplug = end + (charge.kind == Kind::Overcharge ? 8 * 3600 : 600);
  return ChargingHistory::sharedInstance().insertRecord({
      {"starttime", Value(Date::fromSince1970(end - 7200))},
      {"startlevel", Value(fullCycle ? 0.1 : 0.5)},
      {"endtime", Value(Date::fromSince1970(end))},
      {"endlevel", Value(1.0)},
      {"unplugtime", Value(Date::fromSince1970(unplug))},
      {"unpluglevel", Value(1.0)},
      {"chargingtype", Value(fullCycle ? 1 : 2)},
      {"chargestar", Value(chargestar)},
      {"startiptype", Value(chargestar)},
  });
}

// With the remote switch for the cleaning modules off (as before the server first answers) the
// evaluation shows a good habit.
void setCleaningModules(bool shown) {
  RemoteSwitchConfigManager::sharedSingleton()._doUpdateWithConfig(
      std::make_shared<const RemoteSwitchConfig>(Value::dictionary({{"i.s.c", Value(shown)}})));
}

struct HabitCase {
  const char* name;
  std::vector<Charge> charges;
  bool cleaningModulesOff;
  int score;
  int tipType;
  int resultClass;
};

class HabitScoreTest : public ::testing::TestWithParam<HabitCase> {
 protected:
  void SetUp() override { ASSERT_TRUE(ChargingHistory::sharedInstance().initDatabase()); }
};

TEST_P(HabitScoreTest, TheScoreAndTipFollowTheHistory) {
  const HabitCase& c = GetParam();
  // The star value 3 marks the rows as scored, so the supplement run at creation finds no missing
  // score to fill.
  for (const Charge& charge : c.charges) addCharge(charge, 3);
  setCleaningModules(!c.cleaningModulesOff);
  UnChargeState& state = UnChargeState::sharedInstance();
  state.refreshDataSource();
  int tipType = -1;
  // The same variable goes to both calls, because with no record CaculateResult leaves it at the
  // type chosen here.
  state.setRecommendTipsString(&tipType);
  EXPECT_EQ(state.CaculateResult(&tipType), c.score);
  EXPECT_EQ(tipType, c.tipType);
  EXPECT_EQ(state.getResult(), c.resultClass);
  EXPECT_EQ(state.setPointTipsString(), UnChargeState::tipTypeIdToString(c.tipType))
      << "the main tip goes with the type";
}

// Callers list the days from oldest to newest, so the last row inserted is the newest charge,
// whose type selects the rule.
std::vector<Charge> chargesAgo(std::initializer_list<double> days, Kind kind) {
  std::vector<Charge> charges;
  for (double d : days) charges.push_back({d, kind});
  return charges;
}

// Some scores by hand: 6.1 days count as 6, and 5 - 5 * 0.3 = 3.5 rounds up to 4. In
// FullCycleDueAfterFivePartials the charge of 40 days ago makes the history old enough for a full
// cycle to be due but lies outside the 30-day count, so five partials give 3 - 1.5 = 1.5, rounded
// up to 2. In EightFullCycles the oldest charge is 28 days old, so the normal mode applies and the
// many full cycles cost one star.
INSTANTIATE_TEST_SUITE_P(
    Cases, HabitScoreTest,
    ::testing::Values(
        HabitCase{"NoRecord", {}, false, 0, 2, 5},
        HabitCase{"NotChargedForSixDays", {{6.1, Kind::Partial}}, false, 4, 1, 0},
        HabitCase{"NotChargedForTwelveDays", {{12.1, Kind::Partial}}, false, 2, 1, 2},
        HabitCase{"NotChargedForTwentyDays", {{20.1, Kind::Partial}}, false, 0, 1, 4},
        HabitCase{"TwoOvercharges", chargesAgo({9, 1}, Kind::Overcharge), false, 2, 3, 6},
        HabitCase{"FourOvercharges", chargesAgo({12, 9, 5, 1}, Kind::Overcharge), false, 1, 6, 6},
        HabitCase{"FullCycleDueAfterFivePartials", chargesAgo({40, 20, 15, 10, 5, 1}, Kind::Partial), false, 2, 7, 7},
        HabitCase{"EightFullCycles", chargesAgo({28, 24, 20, 16, 12, 8, 4, 1}, Kind::FullCycle), false, 4, 4, 8},
        HabitCase{"Good", {{2, Kind::FullCycle}}, false, 5, 5, 9},
        HabitCase{"InReviewOverchargesCountNot", chargesAgo({12, 9, 5, 1}, Kind::Overcharge), true, 5, 5, 9},
        HabitCase{"InReviewFullCyclesCountNot", chargesAgo({28, 24, 20, 16, 12, 8, 4, 1}, Kind::FullCycle), true, 5, 5,
                  9},
        HabitCase{"InReviewNotChargedLatelyStillCounts", {{12.1, Kind::Partial}}, true, 2, 1, 2},
        HabitCase{"InReviewNoRecordStillCounts", {}, true, 0, 2, 5}),
    [](const ::testing::TestParamInfo<HabitCase>& info) { return std::string(info.param.name); });

TEST(HabitScoreWritingTest, TheSupplementFillsOnlyTheNewestUnscoredRowOnce) {
  ASSERT_TRUE(ChargingHistory::sharedInstance().initDatabase());
  setCleaningModules(true);
  // Both rows go in without a score and before the first sharedInstance call, since creation is
  // what runs the supplement.
  const std::int64_t older = addCharge({3, Kind::Partial});
  const std::int64_t newest = addCharge({1, Kind::FullCycle});
  UnChargeState::sharedInstance();
  auto starOf = [](std::int64_t id) {
    Value rows =
        battery_testing::sqliteToolRows(ChargingHistory::sharedInstance().getDbPath(),
                                        "SELECT chargestar, startiptype FROM history WHERE id = " + std::to_string(id));
    return std::make_pair(rows[0]["chargestar"].intValue(), rows[0]["startiptype"].intValue());
  };
  // The history is three days old and holds one full cycle, below the limit of seven, so the
  // normal rules give 5 stars and tip type 5.
  EXPECT_EQ(starOf(newest), std::make_pair(5, 5));
  EXPECT_EQ(starOf(older), std::make_pair(-1, -1));
  // Takes the score away again to show that a second call stops at the done flag.
  ChargingHistory::sharedInstance().updateRecordForId(newest, {{"chargestar", Value(-1)}});
  UnChargeState::sharedInstance().checkCaculateResultAndUpdateToHistoryDbWithSupplement();
  EXPECT_EQ(starOf(newest).first, -1) << "once in the life of the evaluation";
}

TEST(HabitScoreWritingTest, AFinishedChargeGetsItsScoreOnceAndAClearedHistoryStartsOver) {
  battery_testing::useBatteryScript("0 0.50 unplugged\n20 0.50 charging\n1220 0.70 unplugged\n");
  battery_testing::activateApplication();
  setCleaningModules(true);
  ChargingHistoryUpdater& updater = ChargingHistoryUpdater::sharedInstance();
  ASSERT_TRUE(ChargingHistory::sharedInstance().initDatabase());
  BatteryCharging& machine = BatteryCharging::sharedInstance();
  machine.addObserver(&updater);
  machine.appControlWillResume(nullptr, {});
  // Created before the run loop plays the script, so its one supplement is used up by the time the
  // charge ends.
  UnChargeState& state = UnChargeState::sharedInstance();
  platform::RunLoop::main().runUntilDate(platform::nowSince1970() + 1300);

  ASSERT_TRUE(updater.isNeedUpdateChargestar());
  state.CaculateResultAndUpdateToHistoryDb();
  addCharge({0.001, Kind::Overcharge});  // a later change of the history must not move the score
  state.CaculateResultAndUpdateToHistoryDb();
  Value rows = battery_testing::sqliteToolRows(ChargingHistory::sharedInstance().getDbPath(),
                                               "SELECT chargestar, startiptype FROM history ORDER BY id");
  ASSERT_EQ(rows.count(), 2u);
  EXPECT_EQ(rows[0]["chargestar"], Value(5)) << "a partial charge in a young history is a good habit";
  EXPECT_EQ(rows[0]["startiptype"], Value(5));

  platform::NotificationCenter::defaultCenter().post("unChargeStateRefresh");
  // The notification handler set the mode to no record and setRecommendTipsString has not run
  // since, so the score is 0.
  EXPECT_EQ(state.CaculateResult(), 0) << "after the history was cleared the evaluation starts from no record";
}

}  // namespace

// The day of a date is the one of the default zone, written without separators.
TEST(HabitDateText, TheDateIsItsDayInTheDefaultZone) {
  const platform::Date date = platform::Date::fromSince1970(1700000000);  // 2023-11-14 22:13:20 UTC
  const struct {
    const char* zone;
    const char* text;
  } cases[] = {{"UTC", "20231114"}, {"Asia/Shanghai", "20231115"}};
  // At eight hours ahead, 22:13 UTC is 06:13 on the next day, so one instant has two dates. The
  // zone is set before each call because the formatting uses the default one.
  for (const auto& c : cases) {
    platform::TimeZone::setDefault(platform::TimeZone::named(c.zone).value());
    EXPECT_EQ(UnChargeState::currentDateString(date), c.text) << c.zone;
  }
}
