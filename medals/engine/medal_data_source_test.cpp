/*
 * Exercises the medal event source through its application callbacks, posted notifications and a
 * simulated clock, then compares the logged events and the stored counters with exact
 * expectations. Most tests prepare the counters or the stored time of the last pass, trigger a
 * pass, and read both results afterwards. An expected event is a tuple of type, parameter1 and
 * parameter2, and whole lists are compared, so the posting order matters too. A second fixture
 * replays a scripted battery on the main run loop to produce the charge events.
 */
#include "medals/engine/medal_data_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "battery/core/battery_charging.h"
#include "battery/core/battery_test_support.h"
#include "battery/core/charging_history.h"
#include "medals/medals_test_support.h"
#include "platform/foundation/notification_center.h"
#include "platform/testing/relaunch.h"
#include "platform/ui/application.h"

using platform::Value;

namespace {

using namespace medals_testing;
namespace key = medal_counter;

class MedalDataSourceTest : public MedalsTest {
 protected:
  void SetUp() override {
    MedalsTest::SetUp();
    // The date lies mid-week and mid-month, so a previous pass on Tuesday the 14th is one day
    // boundary away but crosses no week or month.
    setClock(2023, 11, 15);  // a Wednesday, noon
    // Passes do nothing until the charge history is open, so without this call the rollover tests
    // would see no events.
    ChargingHistory::sharedInstance().initDatabase();
  }

  MedalDataSource& source() { return MedalDataSource::sharedSingleton(); }

  // Keeps the posting order, so front() is the earliest match. Tests use it to look at one type
  // when the same pass posts others as well.
  std::vector<PostedEvent> eventsOfType(int type) const {
    std::vector<PostedEvent> picked;
    std::copy_if(log.events.begin(), log.events.end(), std::back_inserter(picked),
                 [type](const PostedEvent& e) { return std::get<0>(e) == type; });
    return picked;
  }

  // A pass whose previous pass lay that many days back (same week and month for one day).
  void passAfterDays(int days) {
    // The clock stays where it is and the stored time moves back: 3 days give 259200 seconds
    // before now. The pass then stores now again, so each call measures its gap afresh.
    counters().setTime(key::theTimeOfTryResetEnvironment, platform::Date{now().sinceReferenceDate - days * 86400.0});
    source().tryResetEnvironment();
  }

  // A test that relaunches the process calls listen() again before it looks at the events.
  EventLog log;
};

TEST_F(MedalDataSourceTest, FirstPassEverRollsEveryPeriodAndStartsTheRun) {
  source().appControlWillResume(nullptr, {});
  // The resume comes first, then the ends of day, week and month (parameter1 0, 1, 2), then the
  // record of the run. The day event carries 1 because the run went up from 0 to 1; after a gap it
  // carries 0.
  EXPECT_EQ(log.events, (std::vector<PostedEvent>{{1, 0, 0}, {10, 0, 1}, {10, 1, 0}, {10, 2, 0}, {9, 0, 5}}));
  EXPECT_EQ(counters().count(key::useContinous_day), 1);
  EXPECT_EQ(counters().count(key::useContinous_day_heighest), 1);
  EXPECT_EQ(counters().time(key::theTimeOfTryResetEnvironment), now());
}

TEST_F(MedalDataSourceTest, PassWithoutTheChargeHistoryChangesNothing) {
  platform::testing::relaunchProcess();  // the history is not opened again
  // The base SetUp is named explicitly, because this fixture's own override would open the history
  // and the pass would then do its work.
  MedalsTest::SetUp();
  log.listen();
  source().tryResetEnvironment();
  EXPECT_TRUE(log.events.empty());
  EXPECT_FALSE(counters().time(key::theTimeOfTryResetEnvironment));
}

TEST_F(MedalDataSourceTest, DayRecordsNeedMoreThanTheRecord) {
  struct Case {
    const char* name;
    const char* counter;
    const char* record;
    double value;
    double recordValue;
    std::vector<PostedEvent> records;
  };
  // For use time, 7200 s does not beat a record of 3600 s but 7201 s does. The counts need just
  // one more than the record: 3 over 3 posts nothing, 4 over 3 posts a record.
  const Case cases[] = {
      {"7200 s over 3600 s", key::useTimes_day, key::useTimes_day_heighest, 7200, 3600, {}},
      {"7201 s over 3600 s", key::useTimes_day, key::useTimes_day_heighest, 7201, 3600, {{9, 0, 4}}},
      {"3 downloads over 3", key::downloadCount_day, key::downloadCount_day_heighest, 3, 3, {}},
      {"4 downloads over 3", key::downloadCount_day, key::downloadCount_day_heighest, 4, 3, {{9, 0, 0}}},
      {"2 boosts over 1", key::useQuicken_day, key::useQuicken_day_heighest, 2, 1, {{9, 0, 1}}},
      {"1 cleaning over 0", key::useSweepora_day, key::useSweepora_day_heighest, 1, 0, {{9, 0, 2}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    log.events.clear();
    // The pass raises this run from 1 to 2, far below the record of 9, so no days-in-a-row record
    // mixes with the type 9 events under test.
    counters().setCount(key::useContinous_day, 1);
    counters().setCount(key::useContinous_day_heighest, 9);
    // Plain counts go through setSeconds as well, which lets one table cover both times and
    // counts.
    counters().setSeconds(test.counter, test.value);
    counters().setSeconds(test.record, test.recordValue);
    passAfterDays(1);
    EXPECT_EQ(eventsOfType(9), test.records);
    EXPECT_EQ(counters().seconds(test.counter), 0) << "the day is cleared";
    // A new record takes over the value of the finished day; without a record event the old value
    // must stay untouched.
    EXPECT_EQ(counters().seconds(test.record), test.records.empty() ? test.recordValue : test.value);
  }
}

TEST_F(MedalDataSourceTest, RunOfDaysGrowsOnlyOverConsecutiveDays) {
  counters().setCount(key::useContinous_day, 4);
  counters().setCount(key::useContinous_day_heighest, 4);
  // The screen flags belong to one day, so the flag set here must be gone after the rollover.
  counters().setFlag(key::isUseStateFuction, true);
  passAfterDays(1);
  EXPECT_EQ(counters().count(key::useContinous_day), 5);
  EXPECT_EQ(counters().count(key::useContinous_day_heighest), 5);
  EXPECT_EQ(eventsOfType(10), (std::vector<PostedEvent>{{10, 0, 1}}));
  // The run of 5 exceeds the old record of 4, so the record follows it and is announced.
  EXPECT_EQ(eventsOfType(9), (std::vector<PostedEvent>{{9, 0, 5}}));
  EXPECT_FALSE(counters().flag(key::isUseStateFuction));

  log.events.clear();
  // Two whole days without a pass break the run: it restarts at 1 while the record keeps its 5.
  passAfterDays(3);
  EXPECT_EQ(counters().count(key::useContinous_day), 1);
  EXPECT_EQ(counters().count(key::useContinous_day_heighest), 5);
  EXPECT_TRUE(eventsOfType(9).empty());
  // Just the first event is compared, since three days back is Sunday the 12th, which may belong
  // to another week and add a week event.
  EXPECT_EQ(eventsOfType(10).front(), (PostedEvent{10, 0, 0}));
}

// A pass or use time another version or a wrong clock stored is none: the pass rolls every period
// as the first one ever does, and no use time is counted from it.
TEST_F(MedalDataSourceTest, AnImplausibleStoredPassTimeCountsAsNoPass) {
  source().appControlWillResume(nullptr, {});
  // The first two values lie close to the limits of a signed 64-bit integer and 1e300 is far
  // beyond them. The last is the start of 2100, an ordinary date, but later than the test's clock.
  for (const double stored : {-9.2e18, 9.2e18, 1e300, 4102444800.0}) {
    SCOPED_TRACE(stored);
    counters().setTime(key::theTimeOfLastUse, platform::Date::fromSince1970(stored));
    counters().setTime(key::theTimeOfTryResetEnvironment, platform::Date::fromSince1970(stored));
    log.events.clear();
    source().tryResetEnvironment();
    EXPECT_EQ(counters().time(key::theTimeOfTryResetEnvironment), now());
    EXPECT_EQ(eventsOfType(10).size(), 3u) << "the day, the week and the month end";
    EXPECT_EQ(counters().seconds(key::useTimes), 0);
  }
}

TEST_F(MedalDataSourceTest, UseTimeCountsOnlyPassesInTheForeground) {
  source().appControlWillResume(nullptr, {});
  settleFor(5);
  EXPECT_EQ(counters().seconds(key::useTimes), 5);

  // The system notification alone must end the counting of use time. The
  // appControlDidEnterbackground callback, which stops the timed passes, is not called here, so a
  // pass during the hour must add nothing either.
  platform::NotificationCenter::defaultCenter().post(platform::kApplicationDidEnterBackgroundNotification);
  settleFor(3600);
  source().appControlWillEnterForeground(nullptr, {});
  source().appControlWillResume(nullptr, {});
  EXPECT_EQ(counters().seconds(key::useTimes), 5) << "the hour away and the resume add nothing";
  // Counting restarts from the return: 5 s before, 0 s for the hour away and 5 s now make 10.
  settleFor(5);
  EXPECT_EQ(counters().seconds(key::useTimes), 10);
  EXPECT_EQ(counters().seconds(key::useTimes_day), 10);
}

TEST_F(MedalDataSourceTest, TimedPassesStopWhenTheBackgroundTaskEndsAndComeBackWithTheResume) {
  source().appControlWillResume(nullptr, {});
  settleFor(5);
  // Equality with now() proves that a pass ran at the very end of the wait, so the foreground
  // waits in these tests are multiples of five seconds.
  EXPECT_EQ(counters().time(key::theTimeOfTryResetEnvironment), now());
  source().appControlDidEnterbackground(nullptr, {});
  // No time has gone by since the last pass, so this is also the stored pass time; if it is
  // unchanged 600 s later, no timed pass ran.
  const platform::Date away = now();
  settleFor(600);
  EXPECT_EQ(counters().time(key::theTimeOfTryResetEnvironment), away);
  source().appControlWillResume(nullptr, {});
  settleFor(5);
  EXPECT_EQ(counters().time(key::theTimeOfTryResetEnvironment), now());
}

// After the background task the application runs only in fetch windows: the passes run while one is
// open, so a day on which it ran only there keeps the days of use in a row. A window that closes in
// the foreground leaves the passes running.
TEST_F(MedalDataSourceTest, TimedPassesRunWhileAFetchWindowIsOpenAfterTheBackgroundTask) {
  source().appControlWillResume(nullptr, {});
  ASSERT_EQ(counters().count(key::useContinous_day), 1);
  source().appControlDidEnterbackground(nullptr, {});
  const platform::Date away = now();
  settleFor(86400);
  EXPECT_EQ(counters().time(key::theTimeOfTryResetEnvironment), away);

  source().appControlFetch(nullptr, {});
  EXPECT_EQ(counters().time(key::theTimeOfTryResetEnvironment), now()) << "a pass as the window opens";
  // The previous pass was exactly one day earlier, so the pass at the opening of the window
  // extends the run from 1 to 2.
  EXPECT_EQ(counters().count(key::useContinous_day), 2);
  settleFor(15);
  EXPECT_EQ(counters().time(key::theTimeOfTryResetEnvironment), now());
  source().appControlDidEndFetch(nullptr, {});
  const platform::Date closed = now();
  // The window was open for 15 s, so this wait ends exactly one day after it opened and the resume
  // can carry the run on to 3.
  settleFor(86400 - 15);
  EXPECT_EQ(counters().time(key::theTimeOfTryResetEnvironment), closed);

  source().appControlWillEnterForeground(nullptr, {});
  source().appControlWillResume(nullptr, {});
  EXPECT_EQ(counters().count(key::useContinous_day), 3);
  // The window opens and closes with no time between, so the pass expected five seconds later must
  // come from the foreground timer.
  source().appControlFetch(nullptr, {});
  source().appControlDidEndFetch(nullptr, {});
  settleFor(5);
  EXPECT_EQ(counters().time(key::theTimeOfTryResetEnvironment), now()) << "in the foreground the passes go on";
}

TEST_F(MedalDataSourceTest, FirstUseOfAScreenCarriesItsNumberThenMinusOne) {
  source().onUseSystemFuction(MedalFunctionChargingHistory);
  source().onUseSystemFuction(MedalFunctionChargingHistory);
  source().onUseSystemFuction(42);
  // The first use posts the screen's number, here 7, and sets its flag. The second finds the flag
  // set and posts -1, as does 42, which is no known screen; no call is swallowed.
  EXPECT_EQ(log.events, (std::vector<PostedEvent>{{8, 7, 0}, {8, -1, 0}, {8, -1, 0}}));
  EXPECT_TRUE(counters().flag(key::isUseChargingHistoryFuction));

  passAfterDays(1);
  log.events.clear();
  source().onUseSystemFuction(MedalFunctionChargingHistory);
  EXPECT_EQ(log.events, (std::vector<PostedEvent>{{8, 7, 0}})) << "again after the day rollover";
}

TEST_F(MedalDataSourceTest, NotificationsRaiseTheirCountersBeforeTheirEvents) {
  // The singleton must exist before the posts, because a notification reaches only observers that
  // are already registered.
  source();
  auto& center = platform::NotificationCenter::defaultCenter();
  center.post("notify_clear_start", nullptr, {{"clearMemoryBefore", Value(900)}, {"clearMemoryAfter", Value(600)}});
  center.post("notify_sweepora_start");
  // The id does not fit in 32 bits, so it comes through whole only if parameter2 stays 64 bits
  // wide on its way to the event.
  center.post("notify_medal_downloadapp", nullptr, {{"downloadApp_id", Value(std::int64_t{5000000000})}});
  // The share type becomes parameter1 (Twitter is 7, Other is 0) and the place becomes parameter2.
  // Place 0 leaves the medal-share flag unset, place 5 sets it.
  center.post("notify_charging_share", nullptr, {{"sharetype", Value("Twitter")}, {"wherebeshare", Value(0)}});
  EXPECT_FALSE(counters().flag(key::isShareMyMedal)) << "a share from the charging screen";
  center.post("notify_charging_share", nullptr, {{"sharetype", Value("Other")}, {"wherebeshare", Value(5)}});
  source().onFeedBackByChannel("feedback.weixin");
  EXPECT_EQ(log.events, (std::vector<PostedEvent>{{5, 900, 600}, {13, 0, 0}, {6, 0, 5000000000}, {7, 7, 0}, {7, 0, 5},
                                                  {11, 1, 0}}));
  EXPECT_TRUE(counters().flag(key::isShareMyMedal)) << "a share from the medal list";
  EXPECT_TRUE(counters().flag(key::isFeedBack_By_WeiXin));
  // The list samples different periods of each counter, since one boost, cleaning or download has
  // to count in its total as well as in its day, week and month.
  for (const char* counter : {key::useQuicken_All, key::useQuicken_month, key::useSweepora_day, key::downloadCount_all,
                              key::downloadCount_week}) {
    EXPECT_EQ(counters().count(counter), 1) << counter;
  }
}

// Runs the charge tests on a scripted battery. Each script line gives a second, a level from 0 to
// 1 and a state.
class MedalChargeCountTest : public MedalDataSourceTest {
 protected:
  void start(const std::string& script) {
    // The script goes in before the source is created and the application becomes active, so no
    // battery state from outside the script comes first.
    battery_testing::useBatteryScript(script);
    source();
    battery_testing::activateApplication();
    BatteryCharging::sharedInstance().appControlWillResume(nullptr, {});
    t0 = platform::nowSince1970();
  }
  // The argument counts from the end of start() and not from the previous call: runTo(1) followed
  // by runTo(300) waits another 299 s.
  void runTo(double seconds) { platform::RunLoop::main().runUntilDate(t0 + seconds); }
  double t0 = 0;
};

TEST_F(MedalChargeCountTest, ChargeCountsOnlyWhenItsStateHoldsForAMinute) {
  struct Case {
    const char* name;
    const char* script;
    std::size_t counted;
  };
  // The charge starts at second 20 and would count at second 80. In the other two cases the state
  // changes at second 50, after 30 s, and the charge is not counted later either, although the run
  // goes on to second 300.
  const Case cases[] = {
      {"a steady charge", "0 0.50 unplugged\n20 0.50 charging\n", 1},
      {"a stage change within 60 s", "0 0.79 unplugged\n20 0.79 charging\n50 0.80 charging\n", 0},
      {"unplugged within 60 s", "0 0.50 unplugged\n20 0.50 charging\n50 0.50 unplugged\n", 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Every case gets a new process, so that no pending check, battery state or counter of the
    // case before can add an event.
    platform::testing::relaunchProcess();
    SetUp();
    log.listen();
    start(test.script);
    runTo(300);
    EXPECT_EQ(eventsOfType(3).size(), test.counted);
  }
}

TEST_F(MedalChargeCountTest, RestoredChargeIsCheckedAMinuteAfterItsStart) {
  start("0 0.50 charging\n");
  runTo(1);
  // With 75 s already gone the charge counts at once; with 20 s gone it counts 40 s later.
  for (double elapsed : {75.0, 20.0}) {
    SCOPED_TRACE(elapsed);
    log.events.clear();
    tagBATTERYCHARGING_CONTEXT backup;
    backup.uChargingStartTime = static_cast<std::uint32_t>(platform::nowSince1970() - elapsed);
    source().onChargingStateRestore(BatteryCharging::sharedInstance(), &backup, &backup);
    settle();
    EXPECT_EQ(eventsOfType(3).size(), elapsed >= 60 ? 1u : 0u);
    // For 20 s this waits 39 s, one second short of the minute, and the next wait completes it.
    // For 75 s the argument is -16 and the count has to stay at 1.
    settleFor(60 - elapsed - 1);
    EXPECT_EQ(eventsOfType(3).size(), elapsed >= 60 ? 1u : 0u);
    settleFor(1);
    EXPECT_EQ(eventsOfType(3).size(), 1u);
  }
}

TEST_F(MedalChargeCountTest, UnplugFromAChargeTellsItsLength) {
  start("0 0.50 unplugged\n20 0.50 charging\n620 0.50 unplugged\n");
  runTo(700);
  ASSERT_EQ(eventsOfType(4).size(), 1u);
  // The length is the time between plugging in and unplugging, 620 - 20 = 600 s, carried in
  // parameter2.
  EXPECT_EQ(std::get<2>(eventsOfType(4).front()), 600);
}

}  // namespace

// An older install's plain file is taken as it is: its counters may hold any number.
TEST_F(MedalDataSourceTest, CountersOfAnotherVersionReadAsNoneAndCountingUpStopsAtTheLimit) {
  constexpr int kMostInt = std::numeric_limits<int>::max();
  struct Case {
    const char* name;
    Value stored;
    int daysInARow;  // after the next day's pass
    double seconds;  // the use time and its day record, as read
  };
  // A value that cannot be a count reads as 0, so the next day's pass starts the run at 1. INT_MAX
  // is still valid and stays as it is, and 41 becomes 42.
  const Case cases[] = {
      {"1e300", Value(1e300), 1, 0},
      {"INT_MAX", Value(kMostInt), kMostInt, kMostInt},
      {"INT64_MAX", Value(std::numeric_limits<std::int64_t>::max()), 1, 0},
      {"-1", Value(-1), 1, 0},
      {"NaN", Value(std::nan("")), 1, 0},
      {"a count", Value(41), 42, 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The raw values are written into the dictionary form, because the setters take typed numbers
    // and could not store an arbitrary value.
    platform::Dictionary stored = counters().toDictionary(false);
    for (const char* counter : {key::useContinous_day, key::useTimes, key::useTimes_day_heighest}) {
      stored[counter] = c.stored;
    }
    counters() = MedalEnvironmentMgr(stored);
    EXPECT_EQ(counters().seconds(key::useTimes), c.seconds);
    EXPECT_EQ(counters().seconds(key::useTimes_day_heighest), c.seconds);
    passAfterDays(1);
    EXPECT_EQ(counters().count(key::useContinous_day), c.daysInARow);
    counters().addOne({key::useContinous_day});
    // The expectation avoids adding 1 to INT_MAX, since signed overflow is undefined; addOne has
    // to stop at that limit as well.
    EXPECT_EQ(counters().count(key::useContinous_day), c.daysInARow == kMostInt ? kMostInt : c.daysInARow + 1);
  }
}
