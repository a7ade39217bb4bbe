#include "battery/history/cvn_calendar.h"

#include <gtest/gtest.h>

#include <string>

#include "battery/history/calendar_test_support.h"
#include "battery/history/chinese_calendar_db.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/sqlite_database.h"
#include "platform/foundation/time_zone.h"
#include "platform/testing/test_environment.h"

namespace {

using calendar_testing::installCalendarFixture;

TEST(CvnCalendarTest, DaysAreFoundByGregorianLunarAndLeapLunarDate) {
  std::shared_ptr<CvnCalendarDay> leapStart = CvnCalendarDay::initWithGregorianYear(2012, 5, 21);
  ASSERT_TRUE(leapStart);
  EXPECT_EQ(leapStart->lunarYear(), 2012u);
  EXPECT_EQ(leapStart->lunarMonth(), 4);
  EXPECT_EQ(leapStart->lunarDay(), 1);
  EXPECT_TRUE(leapStart->isLeapLunarMonth());
  EXPECT_EQ(leapStart->jdn(), static_cast<std::uint32_t>(gregorianToJdn(2012, 5, 21)));

  std::shared_ptr<CvnCalendarDay> plain = CvnCalendarDay::initWithLunarYear(2012, 4, 1);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->gregorianYear() * 10000 + plain->gregorianMonth() * 100 + plain->gregorianDay(), 20120421u);
  std::shared_ptr<CvnCalendarDay> leap = CvnCalendarDay::initWithLunarYear(2012, 4, 1, true);
  ASSERT_TRUE(leap);
  EXPECT_EQ(leap->gregorianYear() * 10000 + leap->gregorianMonth() * 100 + leap->gregorianDay(), 20120521u);
  std::shared_ptr<CvnCalendarDay> byJdn = CvnCalendarDay::initWithJDN(leap->jdn());
  ASSERT_TRUE(byJdn);
  EXPECT_TRUE(byJdn->isLeapLunarMonth());
  EXPECT_EQ(CvnCalendarDay::initWithLunarYear(2011, 4, 1, true), nullptr);  // 2011 has no leap month
}

TEST(CvnCalendarTest, SolarTermsTombSweepingDayFestivalsAndYearNames) {
  std::shared_ptr<CvnCalendarDay> qingming = CvnCalendarDay::initWithGregorianYear(2012, 4, 4);
  ASSERT_TRUE(qingming);
  EXPECT_EQ(qingming->jieqi(), "清明");
  EXPECT_EQ(qingming->tombSweepingDay(), "清明");
  // The row itself holds the term's index: Qingming, the seventh term, is 6.
  EXPECT_EQ(CvnCalendar::sharedInstance().jieQiIdOfName("清明"), 6);
  platform::SqliteDatabase rows;
  ASSERT_TRUE(rows.open(platform::Resources::pathForResource("database", "dat"), true));
  platform::SqliteResultSet row =
      rows.executeQuery("SELECT jieqi FROM calendar WHERE gregoriandate = ?", {platform::Value(20120404)});
  ASSERT_TRUE(row.next());
  EXPECT_EQ(row.columnByName("jieqi").integerValue(), 6);
  std::shared_ptr<CvnCalendarDay> winter = CvnCalendarDay::initWithGregorianYear(2021, 12, 21);
  ASSERT_TRUE(winter);
  EXPECT_EQ(winter->jieqi(), "冬至");
  EXPECT_EQ(winter->tombSweepingDay(), std::nullopt);

  std::shared_ptr<CvnCalendarDay> newYear = CvnCalendarDay::initWithGregorianYear(2014, 1, 31);
  ASSERT_TRUE(newYear);
  EXPECT_EQ(newYear->specialDay(), std::vector<std::string>{"春节"});
  EXPECT_EQ(newYear->ganzhi(), "甲午");
  EXPECT_EQ(newYear->animalSign(), "马");
  EXPECT_EQ(newYear->dutyDay(), std::nullopt);
  std::shared_ptr<CvnCalendarDay> ordinary = CvnCalendarDay::initWithGregorianYear(2014, 3, 3);
  ASSERT_TRUE(ordinary);
  EXPECT_TRUE(ordinary->specialDay().empty());
  EXPECT_EQ(ordinary->jieqi(), std::nullopt);
  EXPECT_EQ(CvnCalendar::sharedInstance().specialDayNames().at(CvnCalendar::kDutyDayId), "班");
}

TEST(CvnCalendarTest, TheDatabaseRunsFromTheFirstLunarDayOf1901ToTheLastOf2050) {
  EXPECT_TRUE(CvnCalendarDay::initWithGregorianYear(1901, 2, 19));
  EXPECT_TRUE(CvnCalendarDay::initWithGregorianYear(2051, 2, 10));
  EXPECT_EQ(CvnCalendarDay::initWithGregorianYear(1901, 2, 18), nullptr);
  EXPECT_EQ(CvnCalendarDay::initWithGregorianYear(2051, 2, 11), nullptr);
  EXPECT_EQ(CvnCalendarDay::initWithGregorianYear(-5, 1, 1), nullptr);
  EXPECT_EQ(CvnCalendarDay::initWithLunarYear(1900, 12, 1), nullptr);
  EXPECT_EQ(CvnCalendarDay::initWithJDN(0), nullptr);

  platform::TimeZone::setDefault(*platform::TimeZone::named("Asia/Shanghai"));
  platform::testing::clock().set(1400000000);  // 2014-05-14
  std::shared_ptr<CvnCalendarDay> today = CvnCalendar::sharedInstance().today();
  ASSERT_TRUE(today);
  EXPECT_EQ(today->gregorianYear() * 10000 + today->gregorianMonth() * 100 + today->gregorianDay(), 20140514u);
  platform::testing::clock().set(2600000000);  // 2052
  EXPECT_EQ(CvnCalendar::sharedInstance().today(), nullptr);
}

TEST(CvnCalendarTest, QueryValuesAreDigitsOnlyAndNeverJoinTheStatement) {
  CvnCalendar& calendar = CvnCalendar::sharedInstance();
  CvnCalendarDay day;
  EXPECT_TRUE(calendar.queryCalendar({{"gregoriandate", platform::Value("20120404")}}, day));
  EXPECT_EQ(day.jieqi(), "清明");
  EXPECT_TRUE(calendar.queryCalendar(
      {{"gregoriandate", platform::Value(20120521)}, {"lunardate", platform::Value(20122401)}}, day));
  EXPECT_FALSE(calendar.queryCalendar(
      {{"gregoriandate", platform::Value(20120521)}, {"lunardate", platform::Value(20120401)}}, day));
  for (const char* hostile : {"20120404 OR 1 = 1", "1; DROP TABLE calendar", "", "-1", "2012.0404"}) {
    CvnCalendarDay untouched;
    EXPECT_FALSE(calendar.queryCalendar({{"gregoriandate", platform::Value(hostile)}}, untouched)) << hostile;
    EXPECT_EQ(untouched.jdn(), 0u);
    EXPECT_EQ(calendar.internal_QueryCalendar({{"jdn", platform::Value(hostile)}}), nullptr) << hostile;
  }
  // Unknown keys are not columns: they select nothing of their own.
  EXPECT_EQ(calendar
                .internal_QueryCalendar({{"jdn", platform::Value(gregorianToJdn(2014, 1, 31))},
                                         {"specialday = '' OR 1", platform::Value(1)}})
                ->lunarDay(),
            1);
}

TEST(CvnCalendarTest, NearestSolarTermAndSpecialDaySearchesLookWithinTheirWindow) {
  CvnCalendar& calendar = CvnCalendar::sharedInstance();
  std::shared_ptr<CvnCalendarDay> day = CvnCalendarDay::initWithGregorianYear(2012, 4, 9);  // Qingming was 4 April
  ASSERT_TRUE(day);
  EXPECT_EQ(calendar.findJieQiBefore("清明", *day, 0), nullptr);
  EXPECT_EQ(calendar.findJieQiBefore("清明", *day, 3), nullptr);                      // looks back to 5 April
  std::shared_ptr<CvnCalendarDay> found = calendar.findJieQiBefore("清明", *day, 4);  // back to 4 April
  ASSERT_TRUE(found);
  EXPECT_EQ(found->gregorianDay(), 4);
  EXPECT_EQ(calendar.findJieQiAfter("清明", *day, 400)->gregorianYear(), 2013u);  // the nearest one after
  EXPECT_EQ(calendar.findJieQiAfter("no such term", *day, 400), nullptr);

  std::shared_ptr<CvnCalendarDay> autumn = calendar.findSpecialDayAfter("中秋节", *day, 365);
  ASSERT_TRUE(autumn);
  EXPECT_EQ(autumn->gregorianYear() * 10000 + autumn->gregorianMonth() * 100 + autumn->gregorianDay(), 20120930u);
  std::shared_ptr<CvnCalendarDay> newYear = calendar.findSpecialDayBefore("春节", *day, 365);
  ASSERT_TRUE(newYear);
  EXPECT_EQ(newYear->gregorianYear() * 10000 + newYear->gregorianMonth() * 100 + newYear->gregorianDay(), 20120123u);
  EXPECT_EQ(calendar.findSpecialDayBefore("不存在", *day, 365), nullptr);
  EXPECT_EQ(calendar.findSpecialDayBefore("春节", *day, -1), nullptr);
}

TEST(CvnCalendarTest, DutyDaysAndSeveralSpecialDaysComeFromTheRowInOrder) {
  installCalendarFixture({{2456000, 20120316, 20120224, -1, "|3|133|15"},
                          {2456001, 20120317, 20120225, -1, "|15"},
                          {2456002, 20120318, 20120226, -1, "|13|999"}});
  std::shared_ptr<CvnCalendarDay> duty = CvnCalendarDay::initWithJDN(2456000);
  ASSERT_TRUE(duty);
  EXPECT_EQ(duty->specialDay(), (std::vector<std::string>{"节3", "班", "节15"}));
  EXPECT_EQ(duty->dutyDay(), "班");
  // An id that reaches past the list names nothing.
  EXPECT_EQ(CvnCalendarDay::initWithJDN(2456002)->specialDay(), std::vector<std::string>{"节13"});
  // "|15" is one entry: the search for id 15 finds it, the one for id 1 or 5 does not.
  CvnCalendar& calendar = CvnCalendar::sharedInstance();
  CvnCalendarDay before;
  before.setJdn(2456000);
  EXPECT_EQ(calendar.findSpecialDayAfter("节15", before, 1)->jdn(), 2456001u);
  EXPECT_EQ(calendar.findSpecialDayAfter("节1", before, 5), nullptr);
  EXPECT_EQ(calendar.findSpecialDayAfter("节5", before, 5), nullptr);
}

TEST(CvnCalendarTest, AMissingDatabaseFindsNothing) {
  platform::Resources::setRoot(platform::testing::homePath());
  EXPECT_FALSE(CvnCalendar::sharedInstance().isDatabaseOpen());
  EXPECT_EQ(CvnCalendarDay::initWithGregorianYear(2012, 5, 21), nullptr);
  CvnCalendarDay day;
  day.setJdn(2456000);
  EXPECT_EQ(CvnCalendar::sharedInstance().findJieQiAfter("清明", day, 100), nullptr);
}

TEST(CvnCalendarTest, YearNamesMonthListsAndLeapYears) {
  EXPECT_EQ(CvnCalendar::ganzhiOfLunarYear(1984), "甲子");
  EXPECT_EQ(CvnCalendar::ganzhiOfLunarYear(2014), "甲午");
  EXPECT_EQ(CvnCalendar::ganzhiOfLunarYear(2018), "戊戌");
  EXPECT_EQ(CvnCalendar::ganzhiOfLunarYear(1623), "癸亥");  // the cycle before 1624 too
  EXPECT_EQ(CvnCalendar::animalSignOfLunarYear(2014), "马");
  EXPECT_EQ(CvnCalendar::animalSignOfLunarYear(1623), "猪");

  std::optional<std::vector<CvnCalendarMonthInfo>> months = CvnCalendar::lunarMonthInfoOfYear(2012);
  ASSERT_TRUE(months);
  std::string listed;
  for (const CvnCalendarMonthInfo& month : *months) listed += month.description() + ",";
  EXPECT_EQ(listed,
            " 1 30  0, 2 29  0, 3 30  0, 4 30  0, 4 29  1, 5 30  0, 6 29  0, 7 30  0, 8 29  0, 9 30  0,"
            "10 29  0,11 30  0,12 29  0,");
  EXPECT_EQ(CvnCalendar::lunarMonthInfoOfYear(1900), std::nullopt);
  EXPECT_EQ(CvnCalendar::lunarMonthInfoOfYear(2051), std::nullopt);

  EXPECT_EQ(CvnCalendar::gregorianMonthInfoOfYear(2000)[1].dayCount(), 29);
  EXPECT_TRUE(CvnCalendar::gregorianMonthInfoOfYear(2000)[1].isLeap());
  EXPECT_EQ(CvnCalendar::gregorianMonthInfoOfYear(1900)[1].dayCount(), 28);
  EXPECT_FALSE(CvnCalendar::gregorianMonthInfoOfYear(2012)[0].isLeap());
  EXPECT_EQ(CvnCalendar::gregorianMonthInfoOfYear(2013)[11].dayCount(), 31);
  EXPECT_TRUE(CvnCalendar::isLeapGregorianYear(2000));
  EXPECT_FALSE(CvnCalendar::isLeapGregorianYear(2100));
  EXPECT_TRUE(CvnCalendar::isLeapGregorianYear(2012));
}

}  // namespace
