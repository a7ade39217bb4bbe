#pragma once
// The Chinese calendar service: one shared object over the read-only calendar database
// ("database.dat" among the resources, one row a day from the first lunar day of 1901,
// 1901-02-19, to the last of 2050, 2051-02-10) and the list of special-day names
// ("speicalday.plist"). For a day given by its Julian Day Number, its Gregorian date or its lunar
// date it makes a CvnCalendarDay: both dates, the solar term, the festivals and other special
// days, the duty day (a working day, also on a weekend) and the tomb-sweeping day, and the
// sexagenary name and animal sign of the lunar year. Days outside the database answer "no data"
// (null), never an error.
//
// The generator operations (createDB, createSpecialday, createCalendar, createCalendarDB) write
// the two files; the build runs them through a small program of its own (calgen/).
//
// Queries may come from any thread: one mutex covers each statement and the reading of its rows.
// Values always go into statements as bound parameters; column names come from a fixed list.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/sqlite_database.h"
#include "platform/foundation/value.h"

// One day of the calendar: plain values, all zero or empty after plain creation.
class CvnCalendarDay {
 public:
  CvnCalendarDay() = default;

  // A day found in the calendar database, or null when no row matches (the day lies outside the
  // database, or the database is missing).
  static std::shared_ptr<CvnCalendarDay> initWithJDN(std::uint32_t jdn);
  static std::shared_ptr<CvnCalendarDay> initWithGregorianYear(int year, int month, int day);
  // Month number 1..12 of a non-leap month.
  static std::shared_ptr<CvnCalendarDay> initWithLunarYear(int year, int month, int day);
  static std::shared_ptr<CvnCalendarDay> initWithLunarYear(int year, int month, int day, bool leapMonth);

  std::uint32_t jdn() const { return jdn_; }
  void setJdn(std::uint32_t value) { jdn_ = value; }
  std::uint32_t gregorianYear() const { return gregorianYear_; }
  void setGregorianYear(std::uint32_t value) { gregorianYear_ = value; }
  std::uint8_t gregorianMonth() const { return gregorianMonth_; }
  void setGregorianMonth(std::uint8_t value) { gregorianMonth_ = value; }
  std::uint8_t gregorianDay() const { return gregorianDay_; }
  void setGregorianDay(std::uint8_t value) { gregorianDay_ = value; }
  std::uint32_t lunarYear() const { return lunarYear_; }
  void setLunarYear(std::uint32_t value) { lunarYear_ = value; }
  // The month number 1..12; a leap month has the number of the month it follows.
  std::uint8_t lunarMonth() const { return lunarMonth_; }
  void setLunarMonth(std::uint8_t value) { lunarMonth_ = value; }
  std::uint8_t lunarDay() const { return lunarDay_; }
  void setLunarDay(std::uint8_t value) { lunarDay_ = value; }
  bool isLeapLunarMonth() const { return isLeapLunarMonth_; }
  void setIsLeapLunarMonth(bool value) { isLeapLunarMonth_ = value; }

  const std::optional<std::string>& jieqi() const { return jieqi_; }
  void setJieqi(std::optional<std::string> value) { jieqi_ = std::move(value); }
  const std::optional<std::string>& tombSweepingDay() const { return tombSweepingDay_; }
  void setTombSweepingDay(std::optional<std::string> value) { tombSweepingDay_ = std::move(value); }
  const std::optional<std::string>& dutyDay() const { return dutyDay_; }
  void setDutyDay(std::optional<std::string> value) { dutyDay_ = std::move(value); }
  // Every special day of the day in the database's order, the duty day included.
  const std::vector<std::string>& specialDay() const { return specialDays_; }
  void setSpecialDay(std::vector<std::string> value) { specialDays_ = std::move(value); }
  const std::optional<std::string>& ganzhi() const { return ganzhi_; }
  void setGanzhi(std::optional<std::string> value) { ganzhi_ = std::move(value); }
  const std::optional<std::string>& animalSign() const { return animalSign_; }
  void setAnimalSign(std::optional<std::string> value) { animalSign_ = std::move(value); }

 private:
  std::uint32_t jdn_ = 0;
  std::uint32_t gregorianYear_ = 0;
  std::uint8_t gregorianMonth_ = 0;
  std::uint8_t gregorianDay_ = 0;
  std::uint32_t lunarYear_ = 0;
  std::uint8_t lunarMonth_ = 0;
  std::uint8_t lunarDay_ = 0;
  bool isLeapLunarMonth_ = false;
  std::optional<std::string> jieqi_;
  std::optional<std::string> tombSweepingDay_;
  std::optional<std::string> dutyDay_;
  std::vector<std::string> specialDays_;
  std::optional<std::string> ganzhi_;
  std::optional<std::string> animalSign_;
};

// One month of a year: its number (a leap month has the number of the month it follows), its
// days and whether it is the leap month.
class CvnCalendarMonthInfo {
 public:
  CvnCalendarMonthInfo(std::uint8_t index, std::uint8_t dayCount, bool isLeap)
      : index_(index), dayCount_(dayCount), isLeap_(isLeap) {}
  std::uint8_t index() const { return index_; }
  std::uint8_t dayCount() const { return dayCount_; }
  bool isLeap() const { return isLeap_; }
  // "%2d %2d %2d" of index, day count and leap flag.
  std::string description() const;

 private:
  std::uint8_t index_;
  std::uint8_t dayCount_;
  bool isLeap_;
};

class CvnCalendarSpecialDay {
 public:
  CvnCalendarSpecialDay(std::string name, std::string description)
      : name_(std::move(name)), description_(std::move(description)) {}
  const std::string& name() const { return name_; }
  const std::string& description() const { return description_; }

 private:
  std::string name_;
  std::string description_;
};

class CvnCalendar {
 public:
  // The id in the special-day list that marks a duty day.
  static constexpr int kDutyDayId = 133;

  static CvnCalendar& sharedInstance();

  // The query may hold "jdn", "gregoriandate" and "lunardate" (YYYYMMDD, a leap month as its
  // number + 20), each a number or a text of digits. The first matching row fills the day; false
  // when no row matches or a value is neither.
  bool queryCalendar(const platform::Dictionary& query, CvnCalendarDay& day);
  // A new day filled from the last matching row, or null.
  std::shared_ptr<CvnCalendarDay> internal_QueryCalendar(const platform::Dictionary& query);
  std::shared_ptr<CvnCalendarDay> allocCalendarDayWithQueryRecord(const platform::SqliteResultSet& row) const;
  void queryRecordToCalendarDay(const platform::SqliteResultSet& row, CvnCalendarDay& day) const;
  // The day of today's Gregorian date in the local zone; null outside the database.
  std::shared_ptr<CvnCalendarDay> today();

  // The sexagenary name and the animal sign of a lunar year (the cycle starts at 1624, 甲子).
  static std::string ganzhiOfLunarYear(int year);
  static std::string animalSignOfLunarYear(int year);
  // Indexes in the special-day and solar-term lists; nothing when the name is not there.
  std::optional<int> specialDayIdOfName(std::string_view name) const;
  std::optional<int> jieQiIdOfName(std::string_view name) const;

  // The nearest day carrying the special day or solar term within n + 1 days before or after the
  // given one (days J - n - 1 .. J - 1 or J + 1 .. J + n + 1); null for an unknown name, n <= 0
  // or no such day.
  std::shared_ptr<CvnCalendarDay> findSpecialDayBefore(std::string_view name, const CvnCalendarDay& day, int n);
  std::shared_ptr<CvnCalendarDay> findSpecialDayAfter(std::string_view name, const CvnCalendarDay& day, int n);
  std::shared_ptr<CvnCalendarDay> findJieQiBefore(std::string_view name, const CvnCalendarDay& day, int n);
  std::shared_ptr<CvnCalendarDay> findJieQiAfter(std::string_view name, const CvnCalendarDay& day, int n);

  // The months of a lunar year in order, from the calendar tables; nothing outside 1901..2050.
  static std::optional<std::vector<CvnCalendarMonthInfo>> lunarMonthInfoOfYear(int year);
  // The twelve Gregorian months; only February of a leap year has the leap flag.
  static std::vector<CvnCalendarMonthInfo> gregorianMonthInfoOfYear(int year);
  static bool isLeapGregorianYear(int year);

  // The 24 solar-term names, Minor Cold (小寒) first; index 6 (清明) is also the tomb-sweeping day.
  static const std::vector<std::string>& jieqiNames();
  const std::vector<std::string>& specialDayNames() const { return arraySpecialDay_; }
  bool isDatabaseOpen() const { return calendarDB_ != nullptr; }

  // Generator operations. createDB opens (creating) the database at the path with its table;
  // null when it cannot be opened.
  static std::unique_ptr<platform::SqliteDatabase> createDB(const std::string& path);
  // Reads the festival list ("days": "solar" and "lunar" entries of "date" MMDD and
  // "special_names"), writes every name in order to the special-day list at outputPath, and
  // answers {"gregorianMMDD": {MMDD: [ids]}, "lunarMMDD": {MMDD: [ids]}}; nothing when the list
  // cannot be read or written.
  static std::optional<platform::Dictionary> createSpecialday(const std::string& daysPath,
                                                              const std::string& outputPath);
  // One row for every day from the first lunar day of 1901 to the last of 2050, then the indexes.
  // False when a statement fails.
  static bool createCalendar(platform::SqliteDatabase& db, const platform::Dictionary& daymap);
  // Writes "database.dat" and "speicalday.plist" into the folder, each under a temporary name
  // first and moved into place once whole. False, with the reason logged, on any failure.
  static bool createCalendarDB(const std::string& daysPath, const std::string& outputFolder);

  CvnCalendar(const CvnCalendar&) = delete;
  CvnCalendar& operator=(const CvnCalendar&) = delete;

 private:
  CvnCalendar();
  std::shared_ptr<CvnCalendarDay> queryDays(const std::string& sql, const platform::Array& parameters, bool last);
  std::shared_ptr<CvnCalendarDay> findNearest(const std::string& condition, int id, const CvnCalendarDay& day, int n,
                                              bool before);

  std::vector<std::string> arraySpecialDay_;
  std::unique_ptr<platform::SqliteDatabase> calendarDB_;
  std::mutex calendarDBLock_;
};
