/*
 * Answers calendar lookups from a read-only SQLite table in which each row packs a day's dates
 * into decimal numbers. The init functions of the day class put one key into a dictionary, which
 * the shared calendar turns into a statement with bound values, runs and decodes into a day
 * object. Searches for a named day first map the name to its list position, then go through the
 * same run-and-decode path with a range of day numbers. The database handle and the special-day
 * names are loaded in the constructor, so the path for a query needs no separate setup call. Year
 * names and month lists are computed without the database.
 */
#include "battery/history/cvn_calendar.h"

#include <cstdio>
#include <utility>

#include "battery/history/chinese_calendar_db.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/singleton.h"

namespace {

// The query keys, which are also the column names, in the order they join the statement.
constexpr const char* kCalendarQueryColumns[] = {"jdn", "gregoriandate", "lunardate"};

// The order of these three tables carries meaning: a year's place in the cycle, reduced by 10 or
// 12, is used directly as the index, and branches and animals run in parallel.
const char* const kHeavenlyStems[10] = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
const char* const kEarthlyBranches[12] = {"子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌", "亥"};
const char* const kAnimalSigns[12] = {"鼠", "牛", "虎", "兔", "龙", "蛇", "马", "羊", "猴", "鸡", "狗", "猪"};

// 1624 is the first year of a sexagenary cycle; the remainder is kept positive so that any year
// finds its place in the cycle.
int cycleIndex(int year, int length) {
  // The subtraction is done in long long so that a year near the lowest int cannot overflow. For
  // 1623 and length 60 the remainder is -1, which the next line turns into 59.
  const int remainder = static_cast<int>((static_cast<long long>(year) - 1624) % length);
  return remainder < 0 ? remainder + length : remainder;
}

// A query value: a number, or a text of digits only (at most 10 of them); nothing otherwise.
std::optional<std::int64_t> calendarQueryNumber(const platform::Value& value) {
  if (value.isInteger()) return value.integerValue();
  const std::string* text = value.asText();
  // Ten digits always fit a long long, so stoll below cannot throw for range. A sign is refused by
  // the digit check, so a number read from text is never negative.
  if (!text || text->empty() || text->size() > 10) return std::nullopt;
  for (char c : *text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return std::stoll(*text);
}

std::optional<std::int64_t> rowNumber(const platform::SqliteResultSet& row, const char* column) {
  const platform::Value value = row.columnByName(column);
  if (!value.isInteger()) return std::nullopt;
  return value.integerValue();
}

std::shared_ptr<CvnCalendarDay> dayForQuery(platform::Dictionary query) {
  auto day = std::make_shared<CvnCalendarDay>();
  if (!CvnCalendar::sharedInstance().queryCalendar(query, *day)) return nullptr;
  return day;
}

// The day query: one condition for each key present, its value bound; false for a value that is
// neither a number nor a text of digits.
bool calendarQueryStatement(const platform::Dictionary& query, std::string& sql, platform::Array& parameters) {
  // The constant condition lets every key add its part with a leading AND; an empty query
  // therefore matches the whole table.
  sql = "SELECT * FROM calendar WHERE 1 = 1";
  for (const char* column : kCalendarQueryColumns) {
    auto found = query.find(column);
    if (found == query.end()) continue;
    const std::optional<std::int64_t> number = calendarQueryNumber(found->second);
    if (!number) return false;
    // Placeholder and parameter are appended in the same pass, which keeps their order equal.
    // Joining the column name into the text is acceptable because it comes from the fixed array,
    // not from the query.
    sql += std::string(" AND ") + column + " = ?";
    parameters.emplace_back(static_cast<long long>(*number));
  }
  return true;
}

// Packs a date as YYYYMMDD, so 2024, 2, 5 gives "20240205". A negative part leaves a minus sign in
// the text, which calendarQueryNumber refuses, and the lookup ends in null.
std::string dateNumberText(int year, int month, int day) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
  return text;
}

}  // namespace

std::shared_ptr<CvnCalendarDay> CvnCalendarDay::initWithJDN(std::uint32_t jdn) {
  return dayForQuery({{"jdn", platform::Value(static_cast<long long>(jdn))}});
}

std::shared_ptr<CvnCalendarDay> CvnCalendarDay::initWithGregorianYear(int year, int month, int day) {
  return dayForQuery({{"gregoriandate", platform::Value(dateNumberText(year, month, day))}});
}

std::shared_ptr<CvnCalendarDay> CvnCalendarDay::initWithLunarYear(int year, int month, int day) {
  return dayForQuery({{"lunardate", platform::Value(dateNumberText(year, month, day))}});
}

// The table stores a leap month as its number plus 20: day 1 of leap month 4 in 2020 is looked up
// as 20202401. queryRecordToCalendarDay reverses this.
std::shared_ptr<CvnCalendarDay> CvnCalendarDay::initWithLunarYear(int year, int month, int day, bool leapMonth) {
  return initWithLunarYear(year, leapMonth ? month + 20 : month, day);
}

std::string CvnCalendarMonthInfo::description() const {
  char text[32];
  std::snprintf(text, sizeof text, "%2d %2d %2d", index_, dayCount_, isLeap_ ? 1 : 0);
  return text;
}

CvnCalendar& CvnCalendar::sharedInstance() {
  return platform::Singleton<CvnCalendar>::get("battery.CvnCalendar", [] { return new CvnCalendar; });
}

CvnCalendar::CvnCalendar() {
  const platform::Value names = platform::readPropertyList(platform::Resources::pathForResource("speicalday", "plist"),
                                                           platform::PropertyListRoot::Array);
  // A name's position in this list is its id in the database, so entries must be kept in order and
  // none skipped.
  for (const platform::Value& name : names.arrayItems()) arraySpecialDay_.push_back(name.stringValue());

  const std::string path = platform::Resources::pathForResource("database", "dat");
  auto db = std::make_unique<platform::SqliteDatabase>();
  // The member is set only after a successful open, so a null pointer means that there is no
  // usable database and queryDays answers null.
  if (!path.empty() && db->open(path, /*readOnly=*/true)) calendarDB_ = std::move(db);
}

const std::vector<std::string>& CvnCalendar::jieqiNames() {
  static const std::vector<std::string> names = {"小寒", "大寒", "立春", "雨水", "惊蛰", "春分", "清明", "谷雨",
                                                 "立夏", "小满", "芒种", "夏至", "小暑", "大暑", "立秋", "处暑",
                                                 "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至"};
  return names;
}

std::string CvnCalendar::ganzhiOfLunarYear(int year) {
  // 60 is a multiple of both 10 and 12, so one index serves both tables. For 2024 it is 400 % 60 =
  // 40, giving stem 0 and branch 4: 甲辰.
  const int index = cycleIndex(year, 60);
  return std::string(kHeavenlyStems[index % 10]) + kEarthlyBranches[index % 12];
}

std::string CvnCalendar::animalSignOfLunarYear(int year) { return kAnimalSigns[cycleIndex(year, 12)]; }

bool CvnCalendar::queryCalendar(const platform::Dictionary& query, CvnCalendarDay& day) {
  std::string sql;
  platform::Array parameters;
  if (!calendarQueryStatement(query, sql, parameters)) return false;
  std::shared_ptr<CvnCalendarDay> found = queryDays(sql, parameters, /*last=*/false);
  if (!found) return false;
  // The caller's object is written only here, so it keeps its old contents when the query fails.
  day = *found;
  return true;
}

std::shared_ptr<CvnCalendarDay> CvnCalendar::internal_QueryCalendar(const platform::Dictionary& query) {
  std::string sql;
  platform::Array parameters;
  if (!calendarQueryStatement(query, sql, parameters)) return nullptr;
  return queryDays(sql, parameters, /*last=*/true);
}

std::shared_ptr<CvnCalendarDay> CvnCalendar::queryDays(const std::string& sql, const platform::Array& parameters,
                                                       bool last) {
  // Declared before the result set, the lock is released after it is destroyed. The mutex is not
  // recursive, so the row decoding called below must not start another query.
  std::lock_guard lock(calendarDBLock_);
  if (!calendarDB_) return nullptr;
  platform::SqliteResultSet rows = calendarDB_->executeQuery(sql, parameters);
  std::shared_ptr<CvnCalendarDay> found;
  while (rows.next()) {
    found = allocCalendarDayWithQueryRecord(rows);
    // Without this break each later row replaces the one before, which leaves the last.
    if (!last) break;
  }
  // An error discards even a row already decoded; callers see the same null as for no match.
  if (calendarDB_->hadError()) return nullptr;
  return found;
}

std::shared_ptr<CvnCalendarDay> CvnCalendar::allocCalendarDayWithQueryRecord(
    const platform::SqliteResultSet& row) const {
  auto day = std::make_shared<CvnCalendarDay>();
  queryRecordToCalendarDay(row, *day);
  return day;
}

// Sets every field of the day, clearing the optional ones first, so an object that is used again
// keeps nothing from an earlier row.
void CvnCalendar::queryRecordToCalendarDay(const platform::SqliteResultSet& row, CvnCalendarDay& day) const {
  day.setJdn(static_cast<std::uint32_t>(rowNumber(row, "jdn").value_or(0)));
  const std::int64_t gregorian = rowNumber(row, "gregoriandate").value_or(0);
  day.setGregorianYear(static_cast<std::uint32_t>(gregorian / 10000));
  day.setGregorianMonth(static_cast<std::uint8_t>(gregorian % 10000 / 100));
  day.setGregorianDay(static_cast<std::uint8_t>(gregorian % 100));
  const std::int64_t lunar = rowNumber(row, "lunardate").value_or(0);
  int lunarMonth = static_cast<int>(lunar % 10000 / 100);
  day.setLunarYear(static_cast<std::uint32_t>(lunar / 10000));
  // The flag has to be taken before the 20 is removed: 20202401 yields 24 here, hence leap, and
  // then month 4.
  day.setIsLeapLunarMonth(lunarMonth > 20);
  if (lunarMonth > 20) lunarMonth -= 20;
  day.setLunarMonth(static_cast<std::uint8_t>(lunarMonth));
  day.setLunarDay(static_cast<std::uint8_t>(lunar % 100));

  // The fallback is -1 because 0 is a valid index, that of 小寒.
  const std::int64_t jieqi = rowNumber(row, "jieqi").value_or(-1);
  day.setJieqi(std::nullopt);
  day.setTombSweepingDay(std::nullopt);
  if (jieqi >= 0 && jieqi < static_cast<std::int64_t>(jieqiNames().size())) {
    const std::string& name = jieqiNames()[static_cast<std::size_t>(jieqi)];
    day.setJieqi(name);
    if (name == "清明") day.setTombSweepingDay(name);
  }

  std::vector<std::string> specialDays;
  day.setDutyDay(std::nullopt);
  const std::string ids = row.columnByName("specialday").stringValue();
  std::size_t start = 0;
  // Splits the ids at the bars. "|3|133" gives an empty part, "3" and "133"; the empty part is no
  // number and is skipped. After the last part start becomes size + 1, which ends the loop.
  while (start <= ids.size()) {
    const std::size_t bar = ids.find('|', start);
    const std::string part = ids.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    start = bar == std::string::npos ? ids.size() + 1 : bar + 1;
    const std::optional<std::int64_t> id = calendarQueryNumber(platform::Value(part));
    // An id the name list does not reach names nothing: the two files come from one run, so this
    // only happens with a damaged list.
    if (!id || *id >= static_cast<std::int64_t>(arraySpecialDay_.size())) continue;
    specialDays.push_back(arraySpecialDay_[static_cast<std::size_t>(*id)]);
    if (*id == kDutyDayId) day.setDutyDay(specialDays.back());
  }
  day.setSpecialDay(std::move(specialDays));

  // Needs the lunar year set above. A date in January still belongs to the previous lunar year and
  // gets that year's names.
  const int lunarYear = static_cast<int>(day.lunarYear());
  day.setGanzhi(ganzhiOfLunarYear(lunarYear));
  day.setAnimalSign(animalSignOfLunarYear(lunarYear));
}

std::shared_ptr<CvnCalendarDay> CvnCalendar::today() {
  const platform::DateComponents now =
      platform::Calendar().components(platform::Date::fromSince1970(platform::nowSince1970()));
  if (now.year == platform::DateComponents::kUndefined) return nullptr;
  return CvnCalendarDay::initWithGregorianYear(now.year, now.month, now.day);
}

// If a name occurs twice, the lowest position wins, and the searches look for that id alone.
std::optional<int> CvnCalendar::specialDayIdOfName(std::string_view name) const {
  for (std::size_t i = 0; i < arraySpecialDay_.size(); ++i) {
    if (arraySpecialDay_[i] == name) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::optional<int> CvnCalendar::jieQiIdOfName(std::string_view name) const {
  const std::vector<std::string>& names = jieqiNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::shared_ptr<CvnCalendarDay> CvnCalendar::findNearest(const std::string& condition, int id,
                                                         const CvnCalendarDay& day, int n, bool before) {
  if (n <= 0) return nullptr;
  // Signed 64-bit arithmetic keeps the bounds from wrapping below zero for a small day number.
  // With day 2460000 and n = 7 the range is 2459992 to 2459999 before, or 2460001 to 2460008
  // after; the day itself is excluded.
  const long long jdn = day.jdn();
  const long long low = before ? jdn - n - 1 : jdn + 1;
  const long long high = before ? jdn - 1 : jdn + static_cast<long long>(n) + 1;
  // The condition becomes part of the SQL text, so callers must pass fixed text with exactly one
  // placeholder, which takes the id as third parameter.
  const std::string sql = "SELECT * FROM calendar WHERE (jdn >= ? AND jdn <= ?) AND " + condition + " ORDER BY jdn";
  // Rows come in ascending order, so the nearest earlier day is the last row and the nearest later
  // day the first.
  return queryDays(sql, {platform::Value(low), platform::Value(high), platform::Value(id)}, /*last=*/before);
}

std::shared_ptr<CvnCalendarDay> CvnCalendar::findSpecialDayBefore(std::string_view name, const CvnCalendarDay& day,
                                                                  int n) {
  const std::optional<int> id = specialDayIdOfName(name);
  if (!id) return nullptr;
  // The bar added to the column closes its last id, and the bars around the bound id force a whole
  // match: 3 is found in "|3|133", but not in "|13|133".
  return findNearest("(specialday || '|') LIKE '%|' || ? || '|%'", *id, day, n, /*before=*/true);
}

std::shared_ptr<CvnCalendarDay> CvnCalendar::findSpecialDayAfter(std::string_view name, const CvnCalendarDay& day,
                                                                 int n) {
  const std::optional<int> id = specialDayIdOfName(name);
  if (!id) return nullptr;
  return findNearest("(specialday || '|') LIKE '%|' || ? || '|%'", *id, day, n, /*before=*/false);
}

std::shared_ptr<CvnCalendarDay> CvnCalendar::findJieQiBefore(std::string_view name, const CvnCalendarDay& day, int n) {
  const std::optional<int> id = jieQiIdOfName(name);
  if (!id) return nullptr;
  return findNearest("jieqi = ?", *id, day, n, /*before=*/true);
}

std::shared_ptr<CvnCalendarDay> CvnCalendar::findJieQiAfter(std::string_view name, const CvnCalendarDay& day, int n) {
  const std::optional<int> id = jieQiIdOfName(name);
  if (!id) return nullptr;
  return findNearest("jieqi = ?", *id, day, n, /*before=*/false);
}

std::optional<std::vector<CvnCalendarMonthInfo>> CvnCalendar::lunarMonthInfoOfYear(int year) {
  if (year < ChineseCalendarDB::kFirstYear || year > ChineseCalendarDB::kLastYear) return std::nullopt;
  std::vector<CvnCalendarMonthInfo> months;
  const int positions = ChineseCalendarDB::leapMonth(year) > 0 ? 13 : 12;
  for (int position = 1; position <= positions; ++position) {
    // Positions count the leap month as well, so they differ from month numbers after it: in 2020
    // position 5 is leap month 4 and position 6 is month 5. The day count below is looked up by
    // position, not by number.
    const LunarMonthNumber number = lunarMonthNumberOfPosition(year, position);
    months.emplace_back(static_cast<std::uint8_t>(number.month),
                        static_cast<std::uint8_t>(ChineseCalendarDB::monthDays(year, position)), number.leap);
  }
  return months;
}

std::vector<CvnCalendarMonthInfo> CvnCalendar::gregorianMonthInfoOfYear(int year) {
  static constexpr std::uint8_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leapYear = isLeapGregorianYear(year);
  std::vector<CvnCalendarMonthInfo> months;
  for (int month = 1; month <= 12; ++month) {
    const bool leapFebruary = month == 2 && leapYear;
    // The flag counts as 1 in the sum, making 28 into 29 for a leap February and leaving other
    // months unchanged.
    months.emplace_back(static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(kDays[month - 1] + leapFebruary),
                        leapFebruary);
  }
  return months;
}

// Century years are leap only when divisible by 400: 2000 is, 1900 is not.
bool CvnCalendar::isLeapGregorianYear(int year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }
