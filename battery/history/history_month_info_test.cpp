/*
 * Checks the day marks and month counts against charges written into the charge history database.
 * Each test inserts charges through the fixture, asks HistoryMonthInfo and compares with values
 * worked out by hand. The expected days hold because the charge times and the calendar passed in
 * use the same zone, China's.
 */
#include "battery/history/history_month_info.h"

#include <gtest/gtest.h>

#include "battery/core/charging_history.h"
#include "platform/foundation/time_zone.h"
#include "platform/testing/test_environment.h"

namespace {

using platform::Date;
using platform::Value;

class HistoryMonthInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::TimeZone::setDefault(china);
    // A failure here is fatal in SetUp, so the test body does not run without a database.
    ASSERT_TRUE(ChargingHistory::sharedInstance().initDatabase());
  }

  // Seconds since 1970 of a moment in China.
  double at(int year, int month, int day, int hour = 0, int minute = 0) const {
    platform::DateComponents parts;
    parts.year = year;
    parts.month = month;
    parts.day = day;
    parts.hour = hour;
    parts.minute = minute;
    return calendar.date(parts)->since1970();
  }

  enum class Kind { FullCycle, Normal, Overcharge };
  // A closed charge of an hour starting at the moment, stored so that it reads as the kind.
  static void charge(double start, Kind kind) {
    // An overcharge is stored like a full cycle, from level 0.1 with type 1, and differs only in
    // its unplug time. For a start at 9:00 the charge ends at 10:00; a full cycle is unplugged at
    // 10:05, an overcharge 30000 s after the end, at 18:20.
    const bool full = kind != Kind::Normal;
    const double unplug = start + 3600 + (kind == Kind::Overcharge ? 30000 : 300);
    ASSERT_GT(ChargingHistory::sharedInstance().insertRecord({{"starttime", Value(Date::fromSince1970(start))},
                                                              {"startlevel", Value(full ? 0.1 : 0.5)},
                                                              {"endtime", Value(Date::fromSince1970(start + 3600))},
                                                              {"endlevel", Value(1.0)},
                                                              {"unplugtime", Value(Date::fromSince1970(unplug))},
                                                              {"unpluglevel", Value(1.0)},
                                                              {"chargingtype", Value(full ? 1 : 2)}}),
              0);
  }

  // Must stay declared before calendar, whose initialiser reads it.
  platform::TimeZone china = *platform::TimeZone::named("Asia/Shanghai");
  platform::Calendar calendar{china};
};

TEST_F(HistoryMonthInfoTest, EachDayOfAMonthIsMarkedByItsStrongestKindOfCharge) {
  // Ends at midnight and stays plugged in until 8:20 on 1 March, yet day 1 is expected to be 0: a
  // record belongs to a day by its start alone.
  charge(at(2014, 2, 28, 23), Kind::Overcharge);  // the month before
  charge(at(2014, 3, 3, 10), Kind::Normal);
  charge(at(2014, 3, 3, 20), Kind::FullCycle);
  // Here the stronger kind comes first, on the 3rd it comes last; both days show that the order of
  // the records does not matter.
  charge(at(2014, 3, 5, 9), Kind::Overcharge);
  charge(at(2014, 3, 5, 12), Kind::FullCycle);
  charge(at(2014, 3, 10), Kind::Normal);  // at midnight: in the 86400 s of the 9th and of the 10th
  charge(at(2014, 3, 31, 23), Kind::Normal);
  charge(at(2014, 4, 1), Kind::FullCycle);  // at the midnight that ends the 31st

  const std::vector<int> modes =
      HistoryMonthInfo::cycleModesOfMonth(Date::fromSince1970(at(2014, 3, 17, 15)), calendar);
  ASSERT_EQ(modes.size(), 31u);
  std::vector<int> expected(31, 0);
  expected[3 - 1] = 1;
  expected[5 - 1] = 3;
  expected[9 - 1] = 2;
  expected[10 - 1] = 2;
  // The normal charge at 23:00 alone would give 2; the full cycle at the closing midnight also
  // counts for the 31st and raises it to 1.
  expected[31 - 1] = 1;
  EXPECT_EQ(modes, expected);
  // The month's single query marks each day as the day's own query does.
  for (int day = 1; day <= 31; ++day) {
    EXPECT_EQ(HistoryMonthInfo::getCycleModeForDay(Date::fromSince1970(at(2014, 3, day))), modes[day - 1]) << day;
  }
  const platform::Array fifth = HistoryMonthInfo::recordsOfDay(Date::fromSince1970(at(2014, 3, 5)));
  EXPECT_TRUE(HistoryMonthInfo::hasRecordOfType(fifth, ChargingHistory::kTypeOvercharge));
  EXPECT_TRUE(HistoryMonthInfo::hasRecordOfType(fifth, ChargingHistory::kTypeFullCycle));
  EXPECT_FALSE(HistoryMonthInfo::hasRecordOfType(fifth, ChargingHistory::kTypeNormal));
  // February of a leap year without charges: 29 marks, all 0.
  EXPECT_EQ(HistoryMonthInfo::cycleModesOfMonth(Date::fromSince1970(at(2012, 2, 10)), calendar),
            std::vector<int>(29, 0));
}

TEST_F(HistoryMonthInfoTest, OtherMonthsAreCountedOncePerCacheTheCurrentMonthEveryTime) {
  // Makes April 2014 the current month, which decides which of the two months may be served from
  // the cache.
  platform::testing::clock().set(at(2014, 4, 15, 12));
  charge(at(2014, 3, 3, 20), Kind::FullCycle);
  charge(at(2014, 3, 5, 9), Kind::Overcharge);
  charge(at(2014, 3, 31, 23), Kind::Normal);
  charge(at(2014, 4, 2, 8), Kind::Normal);

  HistoryMonthInfoCache cache;
  const Date march = Date::fromSince1970(at(2014, 3, 20));
  const Date april = Date::fromSince1970(at(2014, 4, 20));
  EXPECT_EQ(HistoryMonthInfo::calulateMonthInfo(march, calendar, &cache), (HistoryMonthCounts{1, 1, 1}));
  EXPECT_EQ(HistoryMonthInfo::calulateMonthInfo(april, calendar, &cache), (HistoryMonthCounts{0, 1, 0}));
  // The entry lies under the first of March although the counts were asked for with the 20th.
  EXPECT_EQ(cache.count(Date::fromSince1970(at(2014, 3, 1))), 1u);

  // One more charge in each month after both were counted. March keeps its cached 1, 1, 1, and the
  // null cache shows that the store now holds two normal charges. April is counted again and gains
  // the overcharge.
  charge(at(2014, 3, 8, 8), Kind::Normal);
  charge(at(2014, 4, 8, 8), Kind::Overcharge);
  EXPECT_EQ(HistoryMonthInfo::calulateMonthInfo(march, calendar, &cache), (HistoryMonthCounts{1, 1, 1}));
  EXPECT_EQ(HistoryMonthInfo::calulateMonthInfo(march, calendar, nullptr), (HistoryMonthCounts{1, 2, 1}));
  EXPECT_EQ(HistoryMonthInfo::calulateMonthInfo(april, calendar, &cache), (HistoryMonthCounts{0, 1, 1}));
}

}  // namespace
