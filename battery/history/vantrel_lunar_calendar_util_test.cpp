/*
 * Checks the lunar texts, the records they leave behind and the date arithmetic, all through the
 * shared service. The fixture fixes zone and locale first, then each test feeds in dates, usually
 * noon in China, and compares texts or whole dictionaries. Most expectations rest on the real
 * calendar data; the duty-day test installs two rows of its own.
 */
#include "battery/history/vantrel_lunar_calendar_util.h"

#include <gtest/gtest.h>

#include <string>

#include "battery/history/calendar_test_support.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/time_zone.h"

namespace {

class LunarTextTest : public ::testing::Test {
 protected:
  // The zone is set before the service is made, which takes its calendar's zone at creation.
  static VantrelLunarCalendarUtil& utilInChina() {
    platform::TimeZone::setDefault(*platform::TimeZone::named("Asia/Shanghai"));
    platform::Locale::setCurrent("zh_CN");
    return VantrelLunarCalendarUtil::sharedInstance();
  }
  // Noon of the date in China.
  static platform::Date noonOf(int year, int month, int day) {
    // Noon lies far from midnight on both sides, so the China day and the Hong Kong day used for
    // the keys are the same.
    platform::DateComponents parts;
    parts.year = year;
    parts.month = month;
    parts.day = day;
    parts.hour = 12;
    return *platform::Calendar(*platform::TimeZone::named("Asia/Shanghai")).date(parts);
  }
  // This initializer runs before each test body, so a test run alone still gets its zone and
  // locale set before it uses the service.
  VantrelLunarCalendarUtil& util = utilInChina();
};

struct LunarTextCase {
  int year, month, day;
  const char* text;
};

TEST_F(LunarTextTest, TheTextUnderADayIsItsFestivalSolarTermMonthOrLunarDay) {
  // Several rows pin the ranking. 12 March 2013 follows a "三十", so it opens a lunar month, yet the
  // festival wins over the month's name; 31 January 2014 likewise gives "春节", not "正月". The 1901
  // rows sit on both sides of the first day in the data, and 2051-02-11 lies past its end.
  const LunarTextCase cases[] = {
      {2012, 5, 21, "闰四月"},  {2012, 5, 22, "初二"},   {2014, 1, 31, "春节"}, {2013, 4, 4, "清明"},
      {2014, 10, 24, "闰九月"}, {2012, 6, 19, "五月"},   {2014, 1, 1, "元旦"},  {2013, 3, 11, "三十"},
      {2013, 3, 12, "植树节"},  {2013, 12, 3, "十一月"}, {2013, 1, 12, "腊月"}, {2013, 1, 31, "二十"},
      {2013, 1, 25, "十四"},    {1901, 2, 18, "0"},      {2051, 2, 11, "0"},    {1901, 2, 19, "春节"},
  };
  for (const LunarTextCase& c : cases) {
    EXPECT_EQ(util.convertDateToLunarCalendarString(noonOf(c.year, c.month, c.day)), c.text)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST_F(LunarTextTest, DatesAreRecordedByKindUnderTheirHongKongDayText) {
  util.convertDateToLunarCalendarString(noonOf(2013, 4, 4));
  util.convertDateToLunarCalendarString(noonOf(2014, 1, 31));
  util.convertDateToLunarCalendarString(noonOf(2021, 12, 21));
  // An ordinary day: it must add nothing to the dictionaries compared below.
  util.convertDateToLunarCalendarString(noonOf(2014, 3, 3));
  // Whole dictionaries are compared, so they must hold no other entries when this test starts.
  EXPECT_EQ(util.jieQiDayDicInfo(),
            (VantrelLunarCalendarUtil::DateTextDictionary{{"2013年04月04日", "清明"}, {"2021年12月21日", "冬至"}}));
  EXPECT_EQ(util.tombSweepingDayDicInfo(), (VantrelLunarCalendarUtil::DateTextDictionary{{"2013年04月04日", "清明"}}));
  EXPECT_EQ(util.specialDayDicInfo(), (VantrelLunarCalendarUtil::DateTextDictionary{{"2014年01月31日", "春节"}}));
  EXPECT_TRUE(util.dutyDayDicInfo().empty());
}

TEST_F(LunarTextTest, ADutyDayShowsItsLunarDayAndIsRecordedOnlyAsADutyDay) {
  // 2012-03-17 and 18 as lunar 2012-02-25 and 26: a duty day that is also a festival and a solar
  // term, and a day with two festivals.
  calendar_testing::installCalendarFixture(
      {{2456004, 20120317, 20120225, 5, "|4|133"}, {2456005, 20120318, 20120226, -1, "|7|3"}});
  EXPECT_EQ(util.convertDateToLunarCalendarString(noonOf(2012, 3, 17)), "廿五");
  EXPECT_EQ(util.dutyDayDicInfo(), (VantrelLunarCalendarUtil::DateTextDictionary{{"2012年03月17日", "班"}}));
  // The row also carries a solar term and a festival; both stay unfiled because the duty branch
  // returns before reaching them.
  EXPECT_TRUE(util.jieQiDayDicInfo().empty());
  EXPECT_TRUE(util.specialDayDicInfo().empty());
  // With two festivals in the row, 7 and 3, only the first is shown.
  EXPECT_EQ(util.convertDateToLunarCalendarString(noonOf(2012, 3, 18)), "节7");
}

TEST_F(LunarTextTest, DateTextsAndDayArithmetic) {
  // 1 May 2014, 00:30 in China, is 1 May in Hong Kong too; 23:30 UTC on 30 April is 1 May there.
  EXPECT_EQ(util.convertDateToString(platform::Date::fromSince1970(1398875400)), "2014年05月01日");
  EXPECT_EQ(util.convertDateToString(platform::Date::fromSince1970(1398900600)), "2014年05月01日");
  std::optional<platform::Date> parsed = util.convertStringToDate("2014年05月01日");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(util.convertDateToString(*parsed), "2014年05月01日");
  EXPECT_EQ(util.convertStringToDate("2014-05-01"), std::nullopt);

  // Noon plus 11 h 59 min is 23:59, and 120 seconds more is 00:01 on 2 March. Two minutes apart
  // still counts as one day, since only the dates matter.
  const platform::Date lateEvening =
      platform::Date::fromSince1970(noonOf(2014, 3, 1).since1970() + 11 * 3600 + 59 * 60);
  const platform::Date justAfterMidnight = platform::Date::fromSince1970(lateEvening.since1970() + 120);
  EXPECT_EQ(util.getTwoDayCountInGregorianCalendarFromOneDay(lateEvening, justAfterMidnight), 1);
  // No 29 February falls between these dates, hence 365; the sign is negative because the second
  // date is earlier.
  EXPECT_EQ(util.getTwoDayCountInGregorianCalendarFromOneDay(noonOf(2014, 3, 1), noonOf(2013, 3, 1)), -365);

  EXPECT_EQ(util.convertDateToString(util.getDateFromCurrentDayToNextYearForGregorianCalendar(noonOf(2012, 2, 29))),
            "2013年02月28日");
  // Lunar 2012-04-01 (a date holding the lunar reading) to lunar 2013-04-01, 10 May 2013.
  std::optional<platform::Date> nextLunar = util.getDateFromCurrentDayToNextYearForLunarCalendar(noonOf(2012, 4, 1));
  ASSERT_TRUE(nextLunar);
  EXPECT_EQ(util.convertDateToString(*nextLunar), "2013年05月10日");
  // Each end of the data tests a different check: for 2050 the following lunar year is missing,
  // while for 1900 the starting date is missing though its next year exists.
  EXPECT_EQ(util.getDateFromCurrentDayToNextYearForLunarCalendar(noonOf(2050, 4, 1)), std::nullopt);
  EXPECT_EQ(util.getDateFromCurrentDayToNextYearForLunarCalendar(noonOf(1900, 4, 1)), std::nullopt);
}

}  // namespace
