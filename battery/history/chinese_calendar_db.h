#pragma once
// The date computations behind the Chinese calendar: Julian Day Numbers to and from Gregorian
// dates, and Gregorian dates to Chinese lunar dates for the lunar years 1901 to 2050 from compact
// month tables, with the solar-term days of the same years. Only the calendar database generator
// uses them (the running application reads the database it wrote); tests check them.
//
// A lunar CalendarDate counts months by position within the lunar year, the leap month in its
// place: in a year whose leap month follows month L, positions 1..L are months 1..L, position L + 1
// is the leap month L, and positions L + 2..13 are months L + 1..12.
//
// Pure functions over constant tables; any thread.

#include <exception>

struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;

  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// The Julian Day Number of a proleptic Gregorian date (no year 0; year -1 is 1 BC), or 0 when the
// date lies before 25 November 4714 BC or a field is out of range. Days past the end of a month
// count on into the next one.
int gregorianToJdn(int year, int month, int day);
// The Gregorian date of a Julian Day Number; all three 0 when jdn is not positive or too large.
void jdnToGregorian(int jdn, int& year, int& month, int& day);

namespace ChineseCalendarDB {

inline constexpr int kFirstYear = 1901;
inline constexpr int kLastYear = 2050;
// The solar-term table runs one year further: lunar 2050 ends in February 2051.
inline constexpr int kLastSolarTermYear = 2051;

// A year, month position or term number outside the tables.
class InvalidParamter : public std::exception {
 public:
  const char* what() const noexcept override { return "Chinese calendar: parameter outside the tables"; }
};

// 29 or 30: the days of a month position of a lunar year.
int monthDays(int year, int position);
// The days of a lunar year.
int yearDays(int year);
// 0 when the lunar year has no leap month, else the month it follows (1..12).
int leapMonth(int year);
// The day of the Gregorian month on which solar term 1..24 (Minor Cold first) falls in a year;
// term t falls in month ceil(t / 2).
int solarTermDay(int year, int term);

}  // namespace ChineseCalendarDB

// Lunar date arithmetic (month positions). Every one may throw InvalidParamter for a year outside
// the tables; the walks answer false instead when their target lies outside them.
int dayOfYear(const CalendarDate& date);
int daysBetween(const CalendarDate& later, const CalendarDate& earlier);
bool setDayOfYear(CalendarDate& date, int n);
bool addDays(CalendarDate& date, int n);
bool subtractDays(CalendarDate& date, int n);
// Days from the earlier Gregorian date to the later one.
int gregorianDaysBetween(const CalendarDate& later, const CalendarDate& earlier);

// The lunar date (month position) of a Gregorian date from 1901-02-19 to 2051-02-10; false, with
// the output untouched, outside that range.
bool gregorianToLunar(const CalendarDate& gregorian, CalendarDate& lunar);

// A month position of a lunar year as its month number 1..12 and whether it is the leap month.
struct LunarMonthNumber {
  int month = 0;
  bool leap = false;
};
LunarMonthNumber lunarMonthNumberOfPosition(int year, int position);
