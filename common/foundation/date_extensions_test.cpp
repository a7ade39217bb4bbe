/*
 * Checks the date functions and NSDateHelper against wall-clock times built in a fixed UTC+8 zone.
 * SetUp resets the process-wide zone, locale and preferred languages before each test, so a test
 * may switch languages without affecting the next. Dates come from local(), which relies on that
 * zone being set first. Functions that depend on now are driven through the test clock, which
 * SetUp leaves alone: a test reads, advances or sets it itself. The eight-hour offset puts times
 * before 08:00 on the previous UTC day, which several cases use to tell UTC days from local days.
 */
#include "common/foundation/date_extensions.h"

#include <gtest/gtest.h>

#include "common/foundation/date_helper.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/time_zone.h"
#include "platform/testing/test_environment.h"

namespace {

using namespace NSDate_CvnExtension;
using platform::Date;

// Every test here runs in UTC+8 with a Chinese locale, as the phones the dates were written for.
class DateExtensionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::TimeZone::setDefault(*platform::TimeZone::forSecondsFromGMT(8 * 3600));
    platform::Locale::setCurrent("zh_CN");
    platform::Languages::setPreferred({"zh-Hans"});
  }

  // A local wall-clock time in UTC+8.
  static Date local(int year, int month, int day, int hour = 0, int minute = 0, double second = 0) {
    // The seconds component is filled with a whole number, so the fraction is cut off here and
    // added back to the finished date: 15.5 becomes 15 in the components and 0.5 afterwards.
    platform::DateComponents c;
    c.year = year;
    c.month = month;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    c.second = static_cast<int>(second);
    Date whole = *platform::Calendar().date(c);
    return Date{whole.sinceReferenceDate + (second - static_cast<int>(second))};
  }

  // The clock counts from 1970 while Date stores seconds since 2001, hence the conversion.
  static void setNow(Date date) { platform::testing::clock().set(date.since1970()); }
};

TEST_F(DateExtensionsTest, UtcDaysAndTimesOfDay) {
  struct Case {
    Date date;
    Date selectDate;
  } cases[] = {
      {local(2014, 1, 10, 7, 0), local(2014, 1, 9, 8, 0)},  // before 08:00 local: the previous UTC day
      {local(2014, 1, 10, 9, 0), local(2014, 1, 10, 8, 0)},
      {local(2014, 1, 10, 8, 0), local(2014, 1, 10, 8, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(selectDate(c.date), c.selectDate) << c.date.since1970();

  // 07:00 on the 10th is 23:00 UTC on the 9th, and 22:00 is 14:00 UTC. The 9th at 14:00 UTC reads
  // 22:00 on the 9th locally.
  EXPECT_EQ(combineDate(local(2014, 1, 10, 7, 0), local(2020, 5, 5, 22, 0)), local(2014, 1, 9, 22, 0));
  EXPECT_EQ(combineDate(local(2014, 1, 10, 9, 0), local(2020, 5, 5, 9, 30, 15.5)), local(2014, 1, 10, 9, 30, 15.5));
  EXPECT_EQ(truncatedSeconds(local(2014, 1, 10, 12, 34, 56.7)), local(2014, 1, 10, 12, 34, 0));
  // 09:00:01.25 local is 01:00:01.25 UTC, so 3601.25 s remain. A quarter second is exact in
  // binary, which allows EXPECT_EQ on doubles here.
  EXPECT_EQ(selectTime(local(2014, 1, 10, 9, 0, 1.25)).sinceReferenceDate - kDistantPast, 3600 + 1.25);
}

TEST_F(DateExtensionsTest, PassedKeepsTheVariableUntilTheTimeIsUp) {
  std::optional<Date> last;
  // An empty variable counts as passed and is filled with now, so the same question straight
  // afterwards is answered NO.
  EXPECT_TRUE(passed(last, 60));
  ASSERT_TRUE(last.has_value());
  Date stored = *last;
  EXPECT_FALSE(passed(last, 60));
  // 59.9 s and then 0.1 s bring the wait to exactly 60 s, which already counts as passed. The
  // refused call in between must not restart the wait.
  platform::testing::clock().advance(59.9);
  EXPECT_FALSE(passed(last, 60));
  EXPECT_EQ(*last, stored);
  platform::testing::clock().advance(0.1);
  // With updating turned off the answer is YES but the old date stays, so the next call, which
  // does update, still finds the time up.
  EXPECT_TRUE(passed(last, 60, false));
  EXPECT_EQ(*last, stored) << "not updated when asked not to";
  EXPECT_TRUE(passed(last, 60));
  EXPECT_GT(*last, stored);
}

TEST_F(DateExtensionsTest, ArithmeticAgainstTheClock) {
  Date now = Date::fromSince1970(platform::testing::clock().now());
  // 1.5 days are 129600 s. The exact comparison needs a clock that stands still between reading
  // now above and the read inside afterDays.
  EXPECT_EQ(afterDays(1.5), Date{now.sinceReferenceDate + 129600});
  EXPECT_EQ(beforeMinutes(now, 2), Date{now.sinceReferenceDate - 120});
  EXPECT_DOUBLE_EQ(daysSinceFrom(beforeDays(now, 3)), 3);
  EXPECT_DOUBLE_EQ(daysSinceFromSecondsSince1970(now.since1970() - 43200), 0.5);
  // The comparison with now is strict: one millisecond earlier has passed, now itself has not.
  EXPECT_TRUE(hasPassed(beforeSeconds(0.001)));
  EXPECT_FALSE(hasPassed(now));
  EXPECT_TRUE(largeThan(afterSeconds(now, 1), now));
  EXPECT_FALSE(lessThan(now, now));
}

TEST_F(DateExtensionsTest, LocalClockValuesUseThePresentOffset) {
  Date date = local(2014, 1, 5, 21, 7, 9);
  EXPECT_EQ(NSDate_Additions::getHourNumber(date), 21);
  EXPECT_EQ(NSDate_Additions::getMinNumber(date), 7);
  EXPECT_EQ(NSDate_Additions::getSecondNumber(date), 9);
  EXPECT_EQ(NSDate_Additions::getYearMonthDayWithSplite(date, "."), "2014.01.05");
  // 00:30 local is 16:30 UTC of the day before. Adding 8 hours gives 24:30, so the hour has to
  // wrap to 0.
  EXPECT_EQ(NSDate_Additions::getHourNumber(local(2014, 1, 5, 0, 30)), 0);
}

TEST_F(DateExtensionsTest, MeridiemTexts) {
  struct Case {
    int hour, minute;
    const char* language;
    bool twelveHour;
    const char* expected;
  } cases[] = {
      {0, 30, "en", true, "0:30 AM"},         {12, 5, "en", true, "12:05 PM"},
      {13, 5, "en", true, "1:05 PM"},         {13, 5, "en", false, "13:05"},
      {13, 5, "zh-Hans", true, "下午 1:05"},  {9, 0, "ja", true, "午前 9:00"},
      {23, 59, "en-GB", true, "PM 11:59"},  // English texts, but not exactly "en": the marker leads
  };
  // The marker and its place depend on the preferred language, so it is set before each text is
  // built. The plain and EX forms must agree because this zone has one offset for both the date
  // and the present.
  for (const Case& c : cases) {
    platform::Languages::setPreferred({c.language});
    Date date = local(2014, 1, 5, c.hour, c.minute);
    EXPECT_EQ(getMeridiemDescriptionString(date, c.twelveHour), c.expected) << c.hour << " " << c.language;
    EXPECT_EQ(getMeridiemDescriptionStringEX(date, c.twelveHour), c.expected) << c.hour << " " << c.language;
  }
  // In the 12-hour form only hours above 12 are reduced: 13 becomes 1, while 12 stays 12.
  EXPECT_EQ(get1224MeridiemDescriptionString(local(2014, 1, 5, 13, 5), true), "1:05");
  EXPECT_EQ(get1224MeridiemDescriptionString(local(2014, 1, 5, 12, 5), true), "12:05");
  EXPECT_EQ(get1224MeridiemDescriptionStringEX(local(2014, 1, 5, 13, 5), false), "13:05");
}

TEST_F(DateExtensionsTest, TimeStrings) {
  // Only the language changes; the locale stays zh_CN from SetUp. The marker and its position must
  // therefore follow the language: after the time with a space in English, directly before it in
  // Chinese.
  platform::Languages::setPreferred({"en"});
  Date evening = local(2014, 1, 5, 21, 7, 9);
  EXPECT_EQ(getTimeString(evening, true, true), "21:07:09");
  EXPECT_EQ(getTimeString(evening, true, false), "21:07");
  EXPECT_EQ(getTimeString(evening, false, false), "09:07 PM");
  platform::Languages::setPreferred({"zh-Hans"});
  EXPECT_EQ(getTimeString(evening, false, true), "下午09:07:09");
  EXPECT_EQ(getAmPmString(local(2014, 1, 5, 11, 59)), "上午");
}

TEST_F(DateExtensionsTest, FormattingAndParsing) {
  Date date = local(2014, 1, 5, 21, 7, 9);
  EXPECT_EQ(toStringWithFormat(date, std::string("yyyy-MM-dd HH:mm:ss")), "2014-01-05 21:07:09");
  EXPECT_FALSE(toStringWithFormat(date, std::nullopt).has_value());
  EXPECT_EQ(fromString(std::string("2014-01-05 21:07:09")), date);
  // A pattern without a time of day yields local midnight, not UTC midnight.
  EXPECT_EQ(fromString(std::string("05/01/2014"), std::string("dd/MM/yyyy")), local(2014, 1, 5));
  EXPECT_FALSE(fromString(std::string("yesterday")).has_value());
  EXPECT_FALSE(fromString(std::nullopt).has_value());
  std::optional<Date> clock = dateWithHour(7, 30, 0);
  ASSERT_TRUE(clock.has_value());
  // Reading the parts back through the same kind of calendar checks the defaults of year 1,
  // January 1 without working out an offset for so early a date.
  platform::DateComponents c = platform::Calendar().components(*clock);
  EXPECT_EQ(std::tie(c.year, c.month, c.day, c.hour, c.minute), std::make_tuple(1, 1, 1, 7, 30));
}

TEST_F(DateExtensionsTest, Weekdays) {
  // The dates cover the places where a weekday formula slips: January and February, the leap day
  // of 2000, the day after February in 1900, which had no leap day, and the end of a leap year.
  struct Case {
    int year, month, day, index;
  } cases[] = {{2014, 1, 1, 3}, {2000, 1, 1, 6}, {2000, 2, 29, 2}, {2014, 3, 16, 0}, {1900, 3, 1, 4}, {2024, 12, 31, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(getWeekIndexWithYear(c.year, c.month, c.day), c.index) << c.year << "-" << c.month << "-" << c.day;
    // 00:30 local still belongs to the previous UTC day, so a weekday taken from UTC would be one
    // too low.
    EXPECT_EQ(NSDate_Additions::getWeekIndex(local(c.year, c.month, c.day, 0, 30)), c.index)
        << "00:30 local is still that local day";
  }
  EXPECT_EQ(selectWeekDay(local(2014, 1, 1, 23, 59)), 3);
  EXPECT_EQ(NSDate_Additions::getBeforeWeekIndexWithYear(2014, 1, 1), -2) << "the remainder keeps the sign";
}

TEST_F(DateExtensionsTest, MonthDayYearByLanguage) {
  struct Case {
    const char* language;
    const char* expected;
  } cases[] = {{"zh-Hans", "01/05/2014"}, {"zh-Hant", "01/05/2014"}, {"ja", "2014/1/5"}, {"en", "1/5/2014"}};
  for (const Case& c : cases) {
    platform::Languages::setPreferred({c.language});
    EXPECT_EQ(NSDate_Additions::getMonthDayYearWithSplite(local(2014, 1, 5, 10), "/"), c.expected) << c.language;
  }
}

TEST_F(DateExtensionsTest, HelperDayTests) {
  // This Sunday closes the week of Monday the 10th, so the Monday after it is already outside, as
  // is the 9th at 23:00.
  Date sunday = local(2014, 3, 16, 12);
  struct WeekCase {
    Date other;
    bool sameWeek;
  } weekCases[] = {{local(2014, 3, 10, 12), true}, {local(2014, 3, 17, 12), false}, {local(2014, 3, 9, 23), false}};
  for (const WeekCase& c : weekCases) EXPECT_EQ(NSDateHelper::isTheSameWeek(sunday, c.other), c.sameWeek);
  EXPECT_FALSE(NSDateHelper::isTheSameWeek(std::nullopt, sunday));

  EXPECT_TRUE(NSDateHelper::isTheSameDay(local(2014, 3, 16, 0, 1), local(2014, 3, 16, 23, 59)));
  EXPECT_FALSE(NSDateHelper::isTheSameDay(local(2014, 3, 16, 23, 59), local(2014, 3, 17, 0, 1)));
  EXPECT_TRUE(NSDateHelper::isTheSameMonth(local(2014, 3, 1), local(2014, 3, 31, 23)));
  EXPECT_FALSE(NSDateHelper::isTheSameMonth(local(2014, 3, 1), local(2013, 3, 1)));

  EXPECT_TRUE(NSDateHelper::isContinous(std::nullopt, sunday));
  EXPECT_TRUE(NSDateHelper::isContinous(sunday, std::nullopt));
  // The count starts at 00:00 on the 16th, not at noon. Midnight of the 18th is 172800 s away and
  // is accepted; one second more reaches the limit of 172801. The 14th at 00:00 is the same
  // distance backwards.
  EXPECT_TRUE(NSDateHelper::isContinous(sunday, local(2014, 3, 18, 0, 0)));  // day start + 172800 s
  EXPECT_FALSE(NSDateHelper::isContinous(sunday, local(2014, 3, 18, 0, 0, 1)));
  EXPECT_TRUE(NSDateHelper::isContinous(sunday, local(2014, 3, 14, 0, 0)));

  EXPECT_EQ(NSDateHelper::dayStart(local(2014, 3, 16, 9, 0, 0.5)), local(2014, 3, 16, 0, 0, 0.5));
  // 07:00 is 23:00 UTC on the 15th: 23 hours of UTC day and 8 hours of offset are taken off, 31
  // hours in all, which lands on the 15th at 00:00.
  EXPECT_EQ(NSDateHelper::dayStart(local(2014, 3, 16, 7, 0)), local(2014, 3, 15)) << "before 08:00 in UTC+8";
  // Sunday counts as day 7, so Monday lies 6 days back. From Wednesday the 12th, day 7 lies 4 days
  // ahead.
  EXPECT_EQ(NSDateHelper::getWeekOfDay(1, sunday), local(2014, 3, 10));
  EXPECT_EQ(NSDateHelper::getWeekOfDay(7, local(2014, 3, 12, 12)), local(2014, 3, 16));
}

TEST_F(DateExtensionsTest, LastWeekAndLastMonth) {
  setNow(local(2014, 3, 16, 15, 20, 30));  // a Sunday
  Date end;
  EXPECT_EQ(NSDateHelper::lastWeekDateRange(&end), local(2014, 3, 3));
  EXPECT_EQ(end, local(2014, 3, 10));
  // 01:00 local is still Tuesday in UTC. The range must come from the local calendar, so the
  // result equals that of the Sunday in the same week.
  setNow(local(2014, 3, 12, 1, 0));  // a Wednesday
  EXPECT_EQ(NSDateHelper::lastWeekDateRange(&end), local(2014, 3, 3));

  setNow(local(2014, 3, 15, 10, 0));
  EXPECT_EQ(NSDateHelper::lastMonthDateRange(&end), local(2014, 2, 1));
  EXPECT_EQ(end, local(2014, 3, 1));
  // One second into the year, last month lies in the previous year and has 31 days. Passing
  // nullptr checks that the end is optional.
  setNow(local(2014, 1, 1, 0, 0, 1));
  EXPECT_EQ(NSDateHelper::lastMonthDateRange(nullptr), local(2013, 12, 1));
}

TEST_F(DateExtensionsTest, TwelveHoursApartAndMedalDates) {
  // The cast drops any fraction, matching the whole seconds that isOver12Hour compares.
  auto now = static_cast<int>(platform::testing::clock().now());
  // Exactly 43200 s is not over 12 hours; one second more is, in the past or the future, whatever
  // zone name is given.
  EXPECT_FALSE(NSDateHelper::isOver12Hour(now - 43200, ""));
  EXPECT_TRUE(NSDateHelper::isOver12Hour(now - 43201, ""));
  EXPECT_TRUE(NSDateHelper::isOver12Hour(now + 43201, "Asia/Tokyo"));
  EXPECT_EQ(NSDateHelper::stringFromDate(local(2014, 3, 16, 12)), "2014-03-16");
}

}  // namespace
