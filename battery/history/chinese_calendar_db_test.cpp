#include "battery/history/chinese_calendar_db.h"

#include <gtest/gtest.h>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/resources.h"
#include "platform/foundation/sqlite_database.h"

namespace {

struct JdnCase {
  int year, month, day, jdn;
};

TEST(ChineseCalendarJdnTest, GregorianDatesAndJulianDayNumbersConvertBothWays) {
  const JdnCase cases[] = {
      {2000, 1, 1, 2451545}, {1970, 1, 1, 2440588}, {1901, 2, 19, 2415435}, {2051, 2, 10, 2470213},
      {-4714, 11, 25, 1},    {-1, 12, 31, 1721425}, {1, 1, 1, 1721426},     {1582, 10, 15, 2299161},
  };
  for (const JdnCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
    EXPECT_EQ(gregorianToJdn(c.year, c.month, c.day), c.jdn);
    int year = 0, month = 0, day = 0;
    jdnToGregorian(c.jdn, year, month, day);
    EXPECT_EQ(year, c.year);
    EXPECT_EQ(month, c.month);
    EXPECT_EQ(day, c.day);
  }
}

TEST(ChineseCalendarJdnTest, OutOfRangeInputsGiveZero) {
  EXPECT_EQ(gregorianToJdn(0, 1, 1), 0);
  EXPECT_EQ(gregorianToJdn(-4714, 11, 24), 0);
  EXPECT_EQ(gregorianToJdn(-4715, 12, 31), 0);
  EXPECT_EQ(gregorianToJdn(2000, 13, 1), 0);
  EXPECT_EQ(gregorianToJdn(2000, 1, 32), 0);
  EXPECT_EQ(gregorianToJdn(2147483647, 12, 31), 0);  // beyond what the answer holds
  // Days past a month's end count on into the next month.
  EXPECT_EQ(gregorianToJdn(2001, 2, 31), gregorianToJdn(2001, 3, 3));
  for (int jdn : {0, -5, 2147483647}) {
    int year = 1, month = 1, day = 1;
    jdnToGregorian(jdn, year, month, day);
    EXPECT_EQ(year + month + day, 0) << jdn;
  }
}

struct LunarCase {
  CalendarDate gregorian;
  bool converts;
  CalendarDate lunar;  // month position
};

TEST(ChineseCalendarLunarTest, GregorianDatesBecomeLunarDatesWithinTheTablesOnly) {
  const LunarCase cases[] = {
      {{2000, 2, 5}, true, {2000, 1, 1}},    {{2000, 2, 4}, true, {1999, 12, 29}},
      {{1901, 2, 19}, true, {1901, 1, 1}},   {{1901, 2, 18}, false, {}},
      {{2051, 2, 10}, true, {2050, 13, 29}}, {{2051, 2, 11}, false, {}},
      {{2012, 5, 21}, true, {2012, 5, 1}},   {{2012, 6, 19}, true, {2012, 6, 1}},
      {{2014, 10, 24}, true, {2014, 10, 1}}, {{2010, 1, 1}, true, {2009, 12, 17}},
      {{2033, 12, 22}, true, {2033, 12, 1}},  // the leap eleventh month of 2033
  };
  for (const LunarCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.gregorian.year) + "-" + std::to_string(c.gregorian.month) + "-" +
                 std::to_string(c.gregorian.day));
    CalendarDate lunar{7, 7, 7};
    ASSERT_EQ(gregorianToLunar(c.gregorian, lunar), c.converts);
    EXPECT_EQ(lunar, c.converts ? c.lunar : (CalendarDate{7, 7, 7}));
  }
  EXPECT_EQ(lunarMonthNumberOfPosition(2012, 5).month, 4);
  EXPECT_TRUE(lunarMonthNumberOfPosition(2012, 5).leap);
  EXPECT_EQ(lunarMonthNumberOfPosition(2012, 6).month, 5);
  EXPECT_FALSE(lunarMonthNumberOfPosition(2012, 4).leap);
  EXPECT_TRUE(lunarMonthNumberOfPosition(2033, 12).leap);
  EXPECT_EQ(lunarMonthNumberOfPosition(2033, 12).month, 11);
}

TEST(ChineseCalendarLunarTest, WalksStopAtTheEndsOfTheTables) {
  CalendarDate last{2050, 13, 29};
  EXPECT_FALSE(addDays(last, 1));
  EXPECT_EQ(last, (CalendarDate{2050, 13, 29}));
  CalendarDate first{1901, 1, 1};
  EXPECT_FALSE(subtractDays(first, 1));
  EXPECT_TRUE(addDays(first, 0));
  CalendarDate walked{1901, 1, 1};
  ASSERT_TRUE(addDays(walked, daysBetween({2050, 13, 29}, {1901, 1, 1})));
  EXPECT_EQ(walked, (CalendarDate{2050, 13, 29}));
  ASSERT_TRUE(subtractDays(walked, gregorianDaysBetween({2051, 2, 10}, {1901, 2, 19})));
  EXPECT_EQ(walked, (CalendarDate{1901, 1, 1}));
  CalendarDate inYear{2012, 1, 1};
  EXPECT_FALSE(setDayOfYear(inYear, 0));
  EXPECT_FALSE(setDayOfYear(inYear, 385));
  EXPECT_TRUE(setDayOfYear(inYear, 384));
  EXPECT_EQ(inYear, (CalendarDate{2012, 13, 29}));
}

TEST(ChineseCalendarTablesTest, LookupsOutsideTheTablesThrow) {
  using ChineseCalendarDB::InvalidParamter;
  EXPECT_THROW(ChineseCalendarDB::monthDays(1900, 1), InvalidParamter);
  EXPECT_THROW(ChineseCalendarDB::monthDays(2051, 1), InvalidParamter);
  EXPECT_THROW(ChineseCalendarDB::monthDays(2011, 13), InvalidParamter);  // no leap month that year
  EXPECT_THROW(ChineseCalendarDB::monthDays(2012, 0), InvalidParamter);
  EXPECT_NO_THROW(ChineseCalendarDB::monthDays(2012, 13));
  EXPECT_THROW(ChineseCalendarDB::yearDays(1900), InvalidParamter);
  EXPECT_THROW(ChineseCalendarDB::leapMonth(2051), InvalidParamter);
  EXPECT_THROW(ChineseCalendarDB::solarTermDay(2012, 0), InvalidParamter);
  EXPECT_THROW(ChineseCalendarDB::solarTermDay(2012, 25), InvalidParamter);
  EXPECT_THROW(ChineseCalendarDB::solarTermDay(1900, 1), InvalidParamter);
  EXPECT_THROW(ChineseCalendarDB::solarTermDay(2052, 1), InvalidParamter);
}

// Years whose whole row is known from the published calendar.
struct PublishedYear {
  int year, leap;
  std::vector<int> lengths;  // by month position
  int days;
  std::vector<int> solarTerms;  // the two days of each month, January first
};

TEST(ChineseCalendarTablesTest, RowsMatchThePublishedCalendar) {
  const PublishedYear years[] = {
      {1901, 0, {29, 30, 29, 29, 30, 29, 30, 29, 30, 30, 30, 29}, 354, {6, 21, 4, 19, 6, 21, 5, 21, 6, 22, 6, 22,
                                                                        8, 23, 8, 24, 8, 24, 9, 24, 8, 23, 8, 22}},
      {1903, 5, {29, 30, 29, 30, 29, 29, 30, 29, 29, 30, 30, 29, 30}, 383, {6, 21, 5, 20, 7, 22, 6, 21, 7, 22, 7, 22,
                                                                            8, 24, 9, 24, 9, 24, 9, 24, 8, 23, 8, 23}},
      {2000, 0, {30, 30, 29, 29, 30, 29, 29, 30, 29, 30, 30, 29}, 354, {6, 21, 4, 19, 5, 20, 4, 20, 5, 21, 5, 21,
                                                                        7, 22, 7, 23, 7, 23, 8, 23, 7, 22, 7, 21}},
      {2012, 4, {30, 29, 30, 30, 29, 30, 29, 30, 29, 30, 29, 30, 29}, 384, {6, 21, 4, 19, 5, 20, 4, 20, 5, 20, 5, 21,
                                                                            7, 22, 7, 23, 7, 22, 8, 23, 7, 22, 7, 21}},
      // Major Heat of 2033 falls at 19:50 on 22 July, China time.
      {2033, 11, {29, 30, 29, 29, 30, 29, 30, 29, 30, 30, 30, 29, 30}, 384, {5, 20, 3, 18, 5, 20, 4, 20, 5, 21, 5, 21,
                                                                             7, 22, 7, 23, 7, 23, 8, 23, 7, 22, 7, 21}},
      // White Dew of 2050 falls at 18:00 on 7 September, China time.
      {2050, 3, {29, 30, 29, 30, 29, 30, 29, 30, 30, 29, 30, 30, 29}, 384, {5, 20, 3, 18, 5, 20, 4, 20, 5, 21, 5, 21,
                                                                            7, 22, 7, 23, 7, 23, 8, 23, 7, 22, 7, 22}},
  };
  for (const PublishedYear& y : years) {
    SCOPED_TRACE(y.year);
    EXPECT_EQ(ChineseCalendarDB::leapMonth(y.year), y.leap);
    EXPECT_EQ(ChineseCalendarDB::yearDays(y.year), y.days);
    for (int position = 1; position <= static_cast<int>(y.lengths.size()); ++position) {
      EXPECT_EQ(ChineseCalendarDB::monthDays(y.year, position), y.lengths[position - 1]) << "position " << position;
    }
    for (int term = 1; term <= 24; ++term) {
      EXPECT_EQ(ChineseCalendarDB::solarTermDay(y.year, term), y.solarTerms[term - 1]) << "term " << term;
    }
  }
  EXPECT_EQ(ChineseCalendarDB::solarTermDay(2012, 7), 4);  // Qingming 2012
  EXPECT_EQ(ChineseCalendarDB::solarTermDay(2051, 3), 4);  // lunar 2050 ends after Start of Spring 2051
}

// --- The generated database against ICU's Chinese calendar -----------------------------------------

// ICU places new moons and solar terms with a short astronomical theory; where one falls within
// minutes of midnight in China, or the leap month turns on such a moment, it dates a month one day
// (or the leap month one month) away from the published calendar. These are those stretches, as
// Gregorian dates YYYYMMDD, first and last day included; everywhere else the two must agree.
struct IcuDeviation {
  long long first, last;
};

// Month starts on a new moon within a quarter of an hour of midnight, China time (new moon at the
// time given): 1914-11-18 00:02, 1916-02-04 00:05, 1920-11-11 00:05, 1954-02-03 23:55,
// 1955-02-22 23:54, 1999-01-17 23:46, 2012-08-17 23:54, 2018-11-08 00:02, 2027-02-06 23:56,
// 2030-02-03 00:07. Leap months that ICU puts one month later: 1917 (leap second month), 1922
// (leap fifth), 1987 (leap sixth).
const char* const kIcuDeviations =
    "19141117-19141216 19160203-19160303 19170323-19170520 19201110-19201209 19220625-19220822 "
    "19540203-19540304 19550222-19550323 19870726-19870922 19990117-19990215 20120817-20120915 "
    "20181107-20181206 20270206-20270307 20300202-20300303 ";

struct IcuLunarDate {
  int year, month, day;
  bool leap;
};

class IcuChineseCalendar {
 public:
  IcuChineseCalendar() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::TimeZone> china(icu::TimeZone::createTimeZone("GMT+08:00"));
    chinese_.reset(icu::Calendar::createInstance(*china, icu::Locale("zh@calendar=chinese"), status));
    ok_ = U_SUCCESS(status) && chinese_;
  }
  bool ok() const { return ok_; }
  // The lunar date of noon, China time, of the day with the Julian Day Number.
  IcuLunarDate dateOfJdn(long long jdn) {
    UErrorCode status = U_ZERO_ERROR;
    const double noonInChina = (static_cast<double>(jdn - 2440588) * 86400.0 + 4 * 3600.0) * 1000.0;
    chinese_->setTime(noonInChina, status);
    IcuLunarDate date{chinese_->get(UCAL_EXTENDED_YEAR, status) - 2637, chinese_->get(UCAL_MONTH, status) + 1,
                      chinese_->get(UCAL_DATE, status), chinese_->get(UCAL_IS_LEAP_MONTH, status) != 0};
    if (U_FAILURE(status)) date = {};
    return date;
  }

 private:
  std::unique_ptr<icu::Calendar> chinese_;
  bool ok_ = false;
};

TEST(ChineseCalendarIcuTest, EveryGeneratedLunarDateAgreesWithIcuOutsideItsKnownDeviations) {
  platform::SqliteDatabase db;
  ASSERT_TRUE(db.open(platform::Resources::pathForResource("database", "dat"), true));
  IcuChineseCalendar icu;
  ASSERT_TRUE(icu.ok());

  std::vector<IcuDeviation> deviations;
  long long rows = 0, firstDate = 0, lastDate = 0;
  platform::SqliteResultSet set = db.executeQuery("SELECT jdn, gregoriandate, lunardate FROM calendar ORDER BY jdn");
  while (set.next()) {
    const long long jdn = set.columnByName("jdn").integerValue();
    const long long gregorian = set.columnByName("gregoriandate").integerValue();
    const long long lunar = set.columnByName("lunardate").integerValue();
    if (rows++ == 0) firstDate = gregorian;
    lastDate = gregorian;
    const IcuLunarDate expected = icu.dateOfJdn(jdn);
    const long long expectedNumber =
        expected.year * 10000LL + (expected.month + (expected.leap ? 20 : 0)) * 100 + expected.day;
    if (lunar == expectedNumber) continue;
    if (!deviations.empty() && deviations.back().last + 1 >= gregorian - 100) {
      deviations.back().last = gregorian;  // extends the stretch (within a few weeks)
    } else {
      deviations.push_back({gregorian, gregorian});
    }
  }
  EXPECT_EQ(rows, 54779);
  EXPECT_EQ(firstDate, 19010219);
  EXPECT_EQ(lastDate, 20510210);

  std::string found;
  for (const IcuDeviation& d : deviations) found += std::to_string(d.first) + "-" + std::to_string(d.last) + " ";
  EXPECT_EQ(found, kIcuDeviations) << "stretches where the database and ICU disagree";
}

}  // namespace
