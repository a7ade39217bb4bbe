// The calendar generator: writes the calendar database and the special-day list that the
// application carries among its resources. Only the build's generator program (calgen/) runs it.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "battery/history/chinese_calendar_db.h"
#include "battery/history/cvn_calendar.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"

namespace {

// Column names of the calendar table, in the order of its statements.
constexpr const char* kGeneratorColumns[] = {"jdn", "gregoriandate", "lunardate", "jieqi", "specialday"};
// The columns that get an index, in the order they are created.
constexpr const char* kGeneratorIndexedColumns[] = {"jdn", "gregoriandate", "lunardate", "specialday"};

std::string monthDayKey(int month, int day) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d", month, day);
  return text;
}

long long dateNumber(int year, int month, int day) { return static_cast<long long>(year) * 10000 + month * 100 + day; }

// Walks one list of festival entries: every name joins the name list, and the entry's date maps to
// the ids of its names. False for an entry that is not a dictionary with a text date.
bool collectSpecialDays(const platform::Value& entries, platform::Array& names, platform::Dictionary& map) {
  for (const platform::Value& entry : entries.arrayItems()) {
    const std::string* date = entry["date"].asText();
    if (!date) return false;
    platform::Array& ids = map[*date].mutableArray();
    for (const platform::Value& name : entry["special_names"].arrayItems()) {
      if (!name.isText()) return false;
      ids.emplace_back(static_cast<long long>(names.size()));
      names.push_back(name);
    }
  }
  return true;
}

// Solar term number minus one (0..23) that falls on the Gregorian date, or -1.
int jieqiOfDate(int year, int month, int day) {
  if (day == ChineseCalendarDB::solarTermDay(year, 2 * month - 1)) return 2 * month - 2;
  if (day == ChineseCalendarDB::solarTermDay(year, 2 * month)) return 2 * month - 1;
  return -1;
}

void appendIds(std::string& text, const platform::Value& ids) {
  for (const platform::Value& id : ids.arrayItems()) text += "|" + std::to_string(id.integerValue());
}

bool runStatement(platform::SqliteDatabase& db, const std::string& sql, const platform::Array& parameters = {}) {
  if (db.executeUpdate(sql, parameters)) return true;
  platform::log("calendar", "statement failed: " + db.lastErrorMessage());
  return false;
}

std::string columnList() {
  std::string list;
  for (const char* column : kGeneratorColumns) list += (list.empty() ? "" : ", ") + std::string(column);
  return list;
}

}  // namespace

std::unique_ptr<platform::SqliteDatabase> CvnCalendar::createDB(const std::string& path) {
  auto db = std::make_unique<platform::SqliteDatabase>();
  if (!db->open(path)) return nullptr;
  const std::string sql = std::string("CREATE TABLE IF NOT EXISTS calendar(") + kGeneratorColumns[0] +
                          " INTEGER PRIMARY KEY, " + kGeneratorColumns[1] + " INTEGER, " + kGeneratorColumns[2] +
                          " INTEGER, " + kGeneratorColumns[3] + " INTEGER, " + kGeneratorColumns[4] + " VARCHAR(32));";
  if (!runStatement(*db, sql)) return nullptr;
  return db;
}

std::optional<platform::Dictionary> CvnCalendar::createSpecialday(const std::string& daysPath,
                                                                  const std::string& outputPath) {
  const platform::Value days = platform::readPropertyList(daysPath, platform::PropertyListRoot::Dictionary);
  if (!days) {
    platform::log("calendar", "cannot read the festival list " + daysPath);
    return std::nullopt;
  }
  platform::Array names;
  platform::Dictionary solar;
  platform::Dictionary lunar;
  if (!collectSpecialDays(days["solar"], names, solar) || !collectSpecialDays(days["lunar"], names, lunar)) {
    platform::log("calendar", "the festival list holds an entry without a date or with a name that is no text");
    return std::nullopt;
  }
  std::string error;
  if (!platform::writePropertyList(platform::Value(names), outputPath, &error)) {
    platform::log("calendar", "cannot write the special-day list: " + error);
    return std::nullopt;
  }
  return platform::Dictionary{{"gregorianMMDD", platform::Value(solar)}, {"lunarMMDD", platform::Value(lunar)}};
}

bool CvnCalendar::createCalendar(platform::SqliteDatabase& db, const platform::Dictionary& daymap) {
  const platform::Value solar = daymap.count("gregorianMMDD") ? daymap.at("gregorianMMDD") : platform::Value();
  const platform::Value lunarMap = daymap.count("lunarMMDD") ? daymap.at("lunarMMDD") : platform::Value();
  const std::string insert = "INSERT INTO calendar(" + columnList() + ") VALUES (?, ?, ?, ?, ?);";
  const int first = gregorianToJdn(1901, 2, 19);
  const int last = gregorianToJdn(2051, 2, 10);

  const bool filled = db.inTransaction([&] {
    for (int jdn = first; jdn <= last; ++jdn) {
      int year = 0, month = 0, day = 0;
      jdnToGregorian(jdn, year, month, day);
      CalendarDate lunar;
      if (!gregorianToLunar({year, month, day}, lunar)) return false;
      const LunarMonthNumber number = lunarMonthNumberOfPosition(lunar.year, lunar.month);
      const int storedMonth = number.leap ? number.month + 20 : number.month;

      std::string specialday;
      appendIds(specialday, solar[monthDayKey(month, day)]);
      appendIds(specialday, lunarMap[monthDayKey(storedMonth, lunar.day)]);

      const platform::Array row = {platform::Value(jdn), platform::Value(dateNumber(year, month, day)),
                                   platform::Value(dateNumber(lunar.year, storedMonth, lunar.day)),
                                   platform::Value(jieqiOfDate(year, month, day)), platform::Value(specialday)};
      if (!runStatement(db, insert, row)) return false;
    }
    return true;
  });
  if (!filled) return false;
  for (const char* column : kGeneratorIndexedColumns) {
    if (!runStatement(db, std::string("CREATE INDEX calendar_") + column + " ON calendar(" + column + ");")) {
      return false;
    }
  }
  return true;
}

bool CvnCalendar::createCalendarDB(const std::string& daysPath, const std::string& outputFolder) {
  namespace fs = std::filesystem;
  const fs::path folder(outputFolder);
  const fs::path database = folder / "database.dat";
  const fs::path names = folder / "speicalday.plist";
  // Both files are made under temporary names and moved into place only when whole, so a failed
  // or interrupted run leaves the previous pair as it was.
  const fs::path databaseTemporary = folder / (".database.dat.tmp" + std::to_string(::getpid()));
  const fs::path namesTemporary = folder / (".speicalday.plist.tmp" + std::to_string(::getpid()));
  std::error_code ignored;
  fs::remove(databaseTemporary, ignored);

  bool made = false;
  if (std::unique_ptr<platform::SqliteDatabase> db = createDB(databaseTemporary.string())) {
    std::optional<platform::Dictionary> daymap = createSpecialday(daysPath, namesTemporary.string());
    made = daymap && createCalendar(*db, *daymap);
    db->close();
  }
  std::error_code moved;
  if (made) fs::rename(databaseTemporary, database, moved);
  if (made && !moved) fs::rename(namesTemporary, names, moved);
  if (!made || moved) {
    if (moved) platform::log("calendar", "cannot move the calendar files into place: " + moved.message());
    fs::remove(databaseTemporary, ignored);
    fs::remove(namesTemporary, ignored);
    return false;
  }
  return true;
}
