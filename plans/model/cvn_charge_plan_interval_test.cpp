/*
 * Checks the week rule, the reading of stored rules and the texts made from days and times. The
 * tables of cases set the zone and the clock before asking for occurrences, since both decide
 * which time comes next. The text tests depend on the test resources and on the current locale,
 * which they set themselves.
 */
#include "plans/model/cvn_charge_plan_interval.h"

#include <gtest/gtest.h>

#include "plans/model/cvn_charge_plan_text_manager.h"
#include "plans/plans_test_support.h"

namespace {

using namespace plans_testing;
using platform::Array;
using platform::Date;
using platform::Value;

struct TimesBeforeCase {
  const char* what;
  const char* zone;
  Array days;
  double now;                     // seconds since 1970
  std::optional<double> refTime;  // seconds since 1970
  double limitFromNow;
  int count;
  std::vector<double> expected;   // seconds since 1970
};

// Turns dates into plain seconds so that they compare directly with the expected lists.
std::vector<double> secondsOf(const std::vector<Date>& dates) {
  std::vector<double> seconds;
  for (Date d : dates) seconds.push_back(d.since1970());
  return seconds;
}

TEST(CvnChargePlanWeekIntervalTest, OccurrencesFollowTheChosenDaysTheLimitAndTheCount) {
  const double now = kWednesdayMidnightUtc + 21 * kHour;                    // Wed 2023-11-15 21:00 UTC
  const double ref = kWednesdayMidnightUtc - 30 * kDay + 7.5 * kHour + 15;  // some day at 07:30:15
  const double monday = kWednesdayMidnightUtc + 5 * kDay + 7.5 * kHour;     // Mon 11-20 07:30
  // In the first case today's 07:30 has passed at 21:00, so Wednesday the 15th is left out. The
  // 20th, 22nd, 27th and 29th follow; the last is still inside, as the limit is the 29th at 21:00.
  // A count of 3 drops the 29th.
  const TimesBeforeCase cases[] = {
      {"Mondays and Wednesdays, seconds dropped", "UTC", {1, 3}, now, ref, 14 * kDay, 10,
       {monday, monday + 2 * kDay, monday + 7 * kDay, monday + 9 * kDay}},
      {"the count stops the list", "UTC", {1, 3}, now, ref, 14 * kDay, 3, {monday, monday + 2 * kDay, monday + 7 * kDay}},
      {"no day: the one next such time after now", "UTC", {}, now, ref, 14 * kDay, 10,
       {kWednesdayMidnightUtc + kDay + 7.5 * kHour}},
      {"a limit already past", "UTC", {1, 3}, now, ref, -1, 10, {}},
      {"no reference time", "UTC", {1, 3}, now, std::nullopt, 14 * kDay, 10, {}},
      {"a count of 0", "UTC", {1, 3}, now, ref, 14 * kDay, 0, {}},
      // 05:00 on Thursday in Shanghai: Thursday 07:30 local is 23:30 UTC on Wednesday, still ahead.
      {"the week day is the local one", "Asia/Shanghai", {4}, now, kWednesdayMidnightUtc - 0.5 * kHour, 7 * kDay, 10,
       {kWednesdayMidnightUtc + 23.5 * kHour}},
  };
  for (const TimesBeforeCase& c : cases) {
    SCOPED_TRACE(c.what);
    useZone(c.zone);
    setNow(c.now);
    CvnChargePlanWeekInterval interval(c.days);
    const std::optional<Date> refTime = c.refTime ? std::optional<Date>(at(*c.refTime)) : std::nullopt;
    // The limit is given relative to the case's own clock, so -1 means a limit one second in the
    // past.
    EXPECT_EQ(secondsOf(interval.getTimesBefore(at(c.now + c.limitFromNow), refTime, c.count)), c.expected);
  }
}

TEST(CvnChargePlanWeekIntervalTest, DaySelectionIgnoresDaysOutsideTheWeekAndAnswersTwoWithoutDays) {
  CvnChargePlanWeekInterval interval;
  EXPECT_EQ(interval.isSelected(3), 2) << "no day chosen: a one-shot rule";
  // The text, 7 and -1 are skipped one by one; they do not stop the 5 after them from being taken.
  interval.selectWeekDays({Value(1), Value("x"), Value(7), Value(-1), Value(5)}, true);
  EXPECT_EQ(interval.allSelectedWeekDays(), (Array{1, 5}));
  EXPECT_EQ(interval.isSelected(1), 1);
  EXPECT_EQ(interval.isSelected(2), 0);
  // Takes Monday out again, which leaves Friday alone.
  interval.selectWeekDay(1, false);
  EXPECT_EQ(interval.getAllSelectedWeekDaysCount(), 1);
}

// Made from a list (as the old alarm's conversion does), only the days of the week are taken: a list
// of only other days is the one-shot rule, which fires once, where keeping them fired never.
TEST(CvnChargePlanWeekIntervalTest, ADayListKeepsOnlyTheDaysOfTheWeek) {
  struct Case {
    const char* what;
    Array days;
    Array selected;
    int answerForMonday;
  };
  // 4294967298 is 2^32 + 2 and would turn into 2 if it were cut to 32 bits before the range check.
  // In the mixed list 1.5 counts as 1, while 9 and the text "2" are dropped.
  const Case cases[] = {
      {"inside", {1, 3, 0}, {0, 1, 3}, 1},
      {"outside only: the one-shot rule", {-1, 7, -6, 4294967298LL}, {}, 2},
      {"mixed", {-1, 6, 9, 1.5, "2"}, {1, 6}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto interval = CvnChargePlanWeekInterval::intervalWithWeekDays(c.days);
    EXPECT_EQ(interval->allSelectedWeekDays(), c.selected);
    EXPECT_EQ(interval->isSelected(1), c.answerForMonday);
  }
}

TEST(CvnChargePlanIntervalManagerTest, OnlyAWeekTypeIsReadEverythingElseIsTheOneShotRule) {
  auto week = CvnChargePlanIntervalManager::createInterval(
      Value::dictionary({{"type", "week"}, {"weeks", Value::array({6, 0})}}));
  EXPECT_EQ(week->type(), "week");
  // The days were stored as 6, 0 and come back sorted.
  EXPECT_EQ(week->toDict().at("weeks"), Value(Array{0, 6}));
  // In turn: no value at all, a type that is not mapped, a missing type and a type that is a
  // number.
  for (const Value& stored : {Value(), Value::dictionary({{"type", "empty"}}), Value::dictionary({{"weeks", "1"}}),
                              Value::dictionary({{"type", 3}})}) {
    SCOPED_TRACE(stored.description());
    // The cast shows that the fallback is a week rule and not the empty kind, which would never
    // fire.
    auto interval = std::dynamic_pointer_cast<CvnChargePlanWeekInterval>(
        CvnChargePlanIntervalManager::createInterval(stored));
    ASSERT_TRUE(interval);
    EXPECT_EQ(interval->getAllSelectedWeekDaysCount(), 0);
  }
}

TEST(CvnChargePlanTextManagerTest, WeekDayDescriptionsAreSundayFirstWithNamedSets) {
  useTestResources();
  // The days are given out of order on purpose of the check: the text follows the week, not the
  // list. Monday to Saturday is no named set, so its days are spelled out.
  const std::pair<Array, const char*> cases[] = {
      {{5, 1, 2, 3, 4}, "Weekdays"},
      {{6, 0}, "Sun,Sat"},
      {{0, 1, 2, 3, 4, 5, 6}, "Every day"},
      {{}, "Never"},
      {{3, 1, 2, 4, 5, 6}, "Mon,Tue,Wed,Thu,Fri,Sat"},
  };
  for (const auto& [days, text] : cases) {
    EXPECT_EQ(CvnChargePlanTextManager::getWeekDayDescription(days), text);
  }
  // The days end at 6, so 7 has no text.
  EXPECT_FALSE(CvnChargePlanTextManager::getWeekDayText(7));
}

TEST(CvnChargePlanTextManagerTest, TwelveHourTimesKeepHoursZeroAndTwelve) {
  useTestResources();
  useZone("UTC");
  platform::Locale::setCurrent("en_US");
  // Only hours above 12 are reduced: 13:30 becomes 1:30, while 0:30 and 12:30 keep their hour.
  const std::pair<double, const char*> cases[] = {
      {kWednesdayMidnightUtc + 0.5 * kHour, "0:30"},
      {kWednesdayMidnightUtc + 12.5 * kHour, "12:30"},
      {kWednesdayMidnightUtc + 13.5 * kHour, "1:30"},
  };
  for (const auto& [time, text] : cases) {
    EXPECT_EQ(CvnChargePlanTextManager::get1224MeridiemDescriptionString(true, at(time)), text);
  }
  EXPECT_EQ(CvnChargePlanTextManager::getNotifyTypeDescription(1, at(kWednesdayMidnightUtc + 22 * kHour)),
            "Time to charge: 10:00PM");
  // Type 7 is neither an alarm nor a charge plan, so the text is empty.
  EXPECT_EQ(CvnChargePlanTextManager::getNotifyTypeDescription(7, at(kWednesdayMidnightUtc)), "");
  // The British locale uses the 24-hour clock: the same 22:00 is now written without PM, and the
  // AM/PM text is empty.
  platform::Locale::setCurrent("en_GB");
  EXPECT_EQ(CvnChargePlanTextManager::getNotifyTypeDescription(0, at(kWednesdayMidnightUtc + 22 * kHour)),
            "Alarm at 22:00");
  EXPECT_EQ(CvnChargePlanTextManager::getNotifyAmPmText(at(kWednesdayMidnightUtc)), "");
}

}  // namespace
