/*
 * Checks the calendar against fixed instants whose local dates are known, chosen around midnights,
 * month ends, leap days and clock changes. Most expectations are exact seconds since 1970, so a
 * wrong zone offset or a shifted hour shows up directly. The later tests cover dates that cannot
 * be placed, changes of zone and locale, use from several threads, and the defaults, which are
 * process-wide settings.
 */
#include "platform/foundation/calendar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace platform {
namespace {

TimeZone zone(const char* name) { return TimeZone::named(name).value(); }
Date at(double since1970) { return Date::fromSince1970(since1970); }

// 2024-03-10 00:00:00 in Shanghai (UTC+8), a Sunday: 16:00 UTC the day before.
constexpr double kShanghaiMidnight = 1710000000;
// 2024-03-09 12:00 EST; New York moves its clocks forward at 02:00 the next morning.
constexpr double kNewYorkNoonBeforeSpringForward = 1710003600;
// 2023-11-05 12:00 EST, the day New York moved its clocks back at 02:00.
constexpr double kNewYorkNoonAfterFallBack = 1699203600;

// One second separates the two readings, yet the day, the weekday and both week numbers must
// change together.
TEST(CalendarTest, ComponentsInShanghaiAroundLocalMidnight) {
  Calendar calendar(zone("Asia/Shanghai"), Locale("en_US"));
  DateComponents before = calendar.components(at(kShanghaiMidnight - 1));
  EXPECT_EQ(before.era, 1);
  EXPECT_EQ(before.year, 2024);
  EXPECT_EQ(before.month, 3);
  EXPECT_EQ(before.day, 9);
  EXPECT_EQ(before.hour, 23);
  EXPECT_EQ(before.minute, 59);
  EXPECT_EQ(before.second, 59);
  EXPECT_EQ(before.weekday, 7);  // Saturday
  // Days 8 to 14 hold the second occurrence of each weekday, and this is the 9th.
  EXPECT_EQ(before.weekdayOrdinal, 2);
  // 31 days of January, 29 of February in a leap year, and 9 of March.
  EXPECT_EQ(before.dayOfYear, 69);
  // March 1, 2024 is a Friday, so the first week has two days, the second runs from the 3rd to the
  // 9th, and the 10th opens the third.
  EXPECT_EQ(before.weekOfMonth, 2);
  // January 1, 2024 is a Monday, so week 1 starts on Sunday, December 31. Ten full weeks later
  // comes March 10, which makes this Saturday the last day of week 10.
  EXPECT_EQ(before.weekOfYear, 10);
  EXPECT_EQ(before.yearForWeekOfYear, 2024);

  DateComponents after = calendar.components(at(kShanghaiMidnight));
  EXPECT_EQ(after.day, 10);
  EXPECT_EQ(after.hour, 0);
  EXPECT_EQ(after.minute, 0);
  EXPECT_EQ(after.second, 0);
  EXPECT_EQ(after.weekday, 1);  // Sunday starts the week
  EXPECT_EQ(after.dayOfYear, 70);
  EXPECT_EQ(after.weekOfMonth, 3);
  EXPECT_EQ(after.weekOfYear, 11);

  // The same instant is still Saturday afternoon in UTC.
  DateComponents utc = Calendar(TimeZone::gmt(), Locale("en_US")).components(at(kShanghaiMidnight));
  EXPECT_EQ(utc.day, 9);
  EXPECT_EQ(utc.hour, 16);
  EXPECT_EQ(utc.weekday, 7);
}

TEST(CalendarTest, WeekNumbersFollowTheLocale) {
  // Sunday 2023-01-01: the first week of 2023 where weeks start on Sunday, but the last week of
  // 2022 where they start on Monday and a first week needs four days.
  Date newYearsDay = at(1672574400);
  DateComponents american = Calendar(TimeZone::gmt(), Locale("en_US")).components(newYearsDay);
  EXPECT_EQ(american.weekOfYear, 1);
  EXPECT_EQ(american.yearForWeekOfYear, 2023);
  DateComponents german = Calendar(TimeZone::gmt(), Locale("de_DE")).components(newYearsDay);
  EXPECT_EQ(german.weekOfYear, 52);
  // The week number belongs with this year and not with the calendar year: week 52 of 2023 would
  // be a year off.
  EXPECT_EQ(german.yearForWeekOfYear, 2022);
}

TEST(CalendarTest, DaysInMonth) {
  Calendar calendar(TimeZone::gmt(), Locale("en_US"));
  // 1900 is divisible by 100 but not by 400, so it has no leap day; 2000 is divisible by 400 and
  // has one.
  struct Case {
    int year, month, days;
  } cases[] = {{2024, 2, 29}, {2023, 2, 28}, {1900, 2, 28}, {2000, 2, 29}, {2023, 4, 30}, {2023, 12, 31}};
  for (const Case& c : cases) {
    DateComponents mid;
    mid.year = c.year;
    mid.month = c.month;
    // The middle of the month keeps the case about the month's length, away from its edges.
    mid.day = 15;
    EXPECT_EQ(calendar.daysInMonth(calendar.date(mid).value()), c.days) << c.year << "-" << c.month;
  }
}

TEST(CalendarTest, DateFromComponentsInAZoneAndRollsOver) {
  Calendar shanghai(zone("Asia/Shanghai"), Locale("zh_CN"));
  DateComponents midnight;
  midnight.year = 2024;
  midnight.month = 3;
  midnight.day = 10;
  // The hour, minute and second are left undefined, so this also checks that they count as zero.
  EXPECT_EQ(shanghai.date(midnight), at(kShanghaiMidnight));

  DateComponents thirteenth = midnight;
  thirteenth.year = 2023;
  // Month 13 of 2023 is one past December, so the date lands on January 10, 2024.
  thirteenth.month = 13;
  EXPECT_EQ(shanghai.components(shanghai.date(thirteenth).value()).month, 1);
  EXPECT_EQ(shanghai.components(shanghai.date(thirteenth).value()).year, 2024);

  // Unlisted fields are not read: the weekday does not move the day.
  DateComponents withWeekday = midnight;
  // 4 is Wednesday, while March 10, 2024 is a Sunday: a calendar that read the field would give
  // another day.
  withWeekday.weekday = 4;
  EXPECT_EQ(shanghai.date(withWeekday), at(kShanghaiMidnight));

  DateComponents nothing;
  // Reading back through the same calendar cancels the zone's offset in the year 1, so the test
  // need not know it.
  DateComponents firstDay = shanghai.components(shanghai.date(nothing).value());
  EXPECT_EQ(firstDay.year, 1);
  EXPECT_EQ(firstDay.month, 1);
  EXPECT_EQ(firstDay.day, 1);
  EXPECT_EQ(firstDay.hour, 0);
}

TEST(CalendarTest, AddingUnits) {
  Calendar newYork(zone("America/New_York"), Locale("en_US"));
  Calendar utc(TimeZone::gmt(), Locale("en_US"));
  // Each row gives a calendar, a starting instant, a step and the expected instant. The day and
  // hour rows for New York start from the same noon, to tell a calendar day from 24 exact hours.
  struct Case {
    const Calendar* calendar;
    double from;
    CalendarUnit unit;
    int amount;
    double expected;
  } cases[] = {
      {&utc, 1706673600, CalendarUnit::Month, 1, 1709179200},   // 2024-01-31 04:00 -> 2024-02-29 04:00
      {&utc, 1675137600, CalendarUnit::Month, 1, 1677556800},   // 2023-01-31 -> 2023-02-28
      {&utc, 1709179200, CalendarUnit::Year, 1, 1740715200},    // 2024-02-29 -> 2025-02-28
      {&utc, 1706673600, CalendarUnit::Month, -2, 1701316800},  // 2024-01-31 -> 2023-11-30
      {&utc, 1706673600, CalendarUnit::Week, 1, 1707278400},
      {&utc, 1706673600, CalendarUnit::Second, -1, 1706673599},
      // A calendar day across the spring change keeps noon and lasts 23 hours.
      {&newYork, kNewYorkNoonBeforeSpringForward, CalendarUnit::Day, 1,
       kNewYorkNoonBeforeSpringForward + 23 * 3600},
      {&newYork, kNewYorkNoonBeforeSpringForward, CalendarUnit::Hour, 24,
       kNewYorkNoonBeforeSpringForward + 24 * 3600},
      // Back across the autumn change (2023-11-05): 25 hours.
      {&newYork, kNewYorkNoonAfterFallBack, CalendarUnit::Day, -1, kNewYorkNoonAfterFallBack - 25 * 3600},
  };
  for (const Case& c : cases) {
    // Exact comparison works because these whole seconds are represented exactly in a double.
    EXPECT_EQ(c.calendar->dateByAdding(c.unit, c.amount, at(c.from)), at(c.expected))
        << c.from << " + " << c.amount << " of unit " << static_cast<int>(c.unit);
  }
  DateComponents afterDay = newYork.components(
      newYork.dateByAdding(CalendarUnit::Day, 1, at(kNewYorkNoonBeforeSpringForward)));
  EXPECT_EQ(afterDay.day, 10);
  // Noon EST is 17:00 UTC and the next noon, in EDT, is 16:00 UTC; adding 24 hours instead would
  // read 13:00.
  EXPECT_EQ(afterDay.hour, 12);
}

TEST(CalendarTest, AddingSeveralComponentsGoesFromLargestAndKeepsTheFraction) {
  Calendar utc(TimeZone::gmt(), Locale("en_US"));
  DateComponents delta;
  delta.month = 1;
  delta.day = 1;
  // 2024-01-31 04:00:00.25: a month to February 29, then a day to March 1.
  Date result = utc.dateByAdding(delta, at(1706673600.25));
  // A quarter of a second is exact in binary, so equality can show that the fraction survived the
  // arithmetic.
  EXPECT_EQ(result, at(1709265600.25));
}

TEST(CalendarTest, StartOfDay) {
  Calendar shanghai(zone("Asia/Shanghai"), Locale("zh_CN"));
  // The last half second of the day must go back to its own midnight, and half a second before
  // midnight to the previous one.
  EXPECT_EQ(shanghai.startOfDay(at(kShanghaiMidnight + 86399.5)), at(kShanghaiMidnight));
  EXPECT_EQ(shanghai.startOfDay(at(kShanghaiMidnight - 0.5)), at(kShanghaiMidnight - 86400));

  // Brazil skipped midnight on 2018-11-04: the day began at 01:00 summer time, 03:00 UTC.
  Calendar saoPaulo(zone("America/Sao_Paulo"), Locale("pt_BR"));
  // The starting instant is 12:00 UTC, or 10:00 local summer time, nine hours after the day began.
  EXPECT_EQ(saoPaulo.startOfDay(at(1541332800)), at(1541300400));
}

TEST(CalendarTest, DatesItCannotPlaceGiveEmptyResults) {
  Calendar calendar(TimeZone::gmt(), Locale("en_US"));
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
    Date date{bad};
    EXPECT_EQ(calendar.components(date), DateComponents{});
    EXPECT_EQ(calendar.daysInMonth(date), 0);
    // Finiteness is tested instead of equality because NaN does not equal itself.
    EXPECT_FALSE(std::isfinite(calendar.startOfDay(date).sinceReferenceDate));
    EXPECT_FALSE(std::isfinite(calendar.dateByAdding(CalendarUnit::Day, 1, date).sinceReferenceDate));
  }
}

TEST(CalendarTest, ZoneAndLocaleChangesApply) {
  Calendar calendar(TimeZone::gmt(), Locale("en_US"));
  calendar.setTimeZone(zone("Asia/Shanghai"));
  EXPECT_EQ(calendar.timeZone().name(), "Asia/Shanghai");
  // In GMT this instant falls on the 9th, so a 10 shows that the new zone reached the ICU
  // calendar.
  EXPECT_EQ(calendar.components(at(kShanghaiMidnight)).day, 10);
  calendar.setLocale(Locale("de_DE"));
  // It is 20:00 on Sunday, January 1, 2023 in Shanghai; the former American locale would give week
  // 1.
  EXPECT_EQ(calendar.components(at(1672574400)).weekOfYear, 52);

  Calendar copy = calendar;
  // The copy builds its own ICU calendar, which must follow the changed zone and locale rather
  // than those given at construction.
  EXPECT_EQ(copy.components(at(kShanghaiMidnight)), calendar.components(at(kShanghaiMidnight)));
}

TEST(CalendarTest, OneCalendarServesSeveralThreads) {
  // ICU keeps the date being worked on inside the calendar: without the lock, one thread would
  // read the fields of another thread's date.
  Calendar calendar(zone("Asia/Shanghai"), Locale("en_US"));
  // Each thread counts in its own element, so the counters need no lock.
  std::vector<int> wrong(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The thread number is captured by value, since the loop changes t while earlier threads run.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) {
        // Every thread keeps to its own day and cycles through the hours, so fields mixed up
        // between threads give a wrong day or hour.
        Date date = at(kShanghaiMidnight + t * 86400 + 3600 * (i % 24));
        DateComponents c = calendar.components(date);
        if (c.day != 10 + t || c.hour != i % 24) ++wrong[t];
        if (calendar.startOfDay(date) != at(kShanghaiMidnight + t * 86400)) ++wrong[t];
      }
    });
  }
  // Joining makes the counts complete before they are read, and keeps the calendar alive while
  // threads use it.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST(CalendarTest, DefaultsToTheDefaultZoneAndCurrentLocale) {
  // Both settings outlast this test; the other tests here name their zone and locale, so they do
  // not depend on the order of running.
  TimeZone::setDefault(zone("Asia/Shanghai"));
  Locale::setCurrent("de_DE");
  Calendar calendar;
  EXPECT_EQ(calendar.timeZone().name(), "Asia/Shanghai");
  EXPECT_EQ(calendar.locale().identifier(), "de_DE");
  EXPECT_EQ(calendar.components(at(kShanghaiMidnight)).hour, 0);
}

}  // namespace
}  // namespace platform
