#include "battery/core/charging_history.h"

#include <array>
#include <vector>

#include "battery/core/battery_charging.h"
#include "battery/core/charging_history_updater.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "shell/context/cvn_app.h"

using platform::Array;
using platform::Date;
using platform::Dictionary;
using platform::Value;

namespace {

constexpr const char* kFileName = "history.dat";
// The database with the journals SQLite keeps beside it.
const platform::KeptPlace chargingHistoryKept([] { return platform::Sandbox::current().documentsPath() + "/" + kFileName; },
                                              {"", "-journal", "-wal", "-shm"});
constexpr const char* kCreateHistory =
    "CREATE TABLE IF NOT EXISTS history(id INTEGER PRIMARY KEY AUTOINCREMENT, starttime DATETIME, startlevel REAL, "
    "endtime DATETIME, endlevel REAL, unplugtime DATETIME, unpluglevel REAL, chargingtype INT, deleted INT DEFAULT "
    "0);";
constexpr const char* kCreateProperties =
    "CREATE TABLE IF NOT EXISTS properties                        (name varchar(50) NOT NULL PRIMARY KEY UNIQUE, "
    "                       value int                        )";
constexpr const char* kVersionKey = "database_version";
constexpr int kSchemaVersion = 2;
constexpr double kShortestKeptCharge = 60;
// SQLite's primary result codes for a damaged database and for bytes that are no database. Busy,
// locked, read-only or a full disk say nothing about the file and never set it aside.
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

bool sqliteSaysDamaged(int code) {
  const int primary = code & 0xff;
  return primary == kSqliteCorrupt || primary == kSqliteNotADatabase;
}

// The columns a record dictionary holds, in the order they are read.
constexpr std::array<const char*, 8> kRecordColumns = {"id",       "starttime",  "startlevel",  "endtime",
                                                       "endlevel", "unplugtime", "unpluglevel", "chargingtype"};
constexpr std::array<const char*, 2> kHabitColumns = {"chargestar", "startiptype"};
// The columns an update may name; the statement is built from the keys, so no other text gets in.
constexpr std::array<const char*, 11> kWritableColumns = {"starttime",  "startlevel",  "endtime",      "endlevel",
                                                          "unplugtime", "unpluglevel", "chargingtype", "deleted",
                                                          "chargestar", "startiptype", "appversion"};

bool isWritableColumn(std::string_view name) {
  for (const char* column : kWritableColumns) {
    if (name == column) return true;
  }
  return false;
}

void readColumn(const platform::SqliteResultSet& rows, const char* column, Dictionary& record) {
  if (std::string_view(column).find("time") != std::string_view::npos) {
    if (auto date = rows.dateForColumn(column)) record[column] = Value(*date);
    return;
  }
  Value value = rows.columnByName(column);
  if (value.isNumber()) record[column] = value;
}

Dictionary readRecord(const platform::SqliteResultSet& rows, bool withHabitScore) {
  Dictionary record;
  for (const char* column : kRecordColumns) readColumn(rows, column, record);
  if (withHabitScore) {
    for (const char* column : kHabitColumns) readColumn(rows, column, record);
  }
  return record;
}

// A date the record lacks counts as 1970, as the writers store "not yet" as 0.
double secondsOf(const Dictionary& record, std::string_view key) {
  Value value = platform::valueFor(record, key);
  return value.isDate() ? value.date().since1970() : 0;
}

}  // namespace

ChargingHistory& ChargingHistory::sharedInstance() {
  return platform::Singleton<ChargingHistory>::get("battery.ChargingHistory", [] { return new ChargingHistory; });
}

std::string ChargingHistory::getDbPath() const { return CvnApp::currentApp().documentsPath() + "/" + kFileName; }

bool ChargingHistory::isOpen() const { return db_.isOpen(); }

// --- Opening and upgrades -------------------------------------------------------------------------

bool ChargingHistory::initDatabase() {
  const std::string path = getDbPath();
  bool isDirectory = false;
  if (platform::files::exists(path, &isDirectory) && isDirectory) {
    // A folder in the way is cleared from the path, but what it holds is not ours to delete: it is
    // kept aside as a damaged store is, and a new history starts.
    const std::string aside = platform::files::moveAside(path);
    if (aside.empty()) {
      platform::log("battery", "the charge history cannot open: a folder is in the way at " + path);
      db_.close();
      return false;
    }
    platform::log("battery", "a folder was in the way of the charge history and is kept as " + aside);
  }
  const Opening opening = openAndUpgrade(path);
  if (opening != Opening::Damaged) return opening == Opening::Opened;
  // A damaged file would stop every later charge from being recorded; it is kept for whoever wants
  // to look, and its journal with it, as the journal would otherwise be replayed into the new file.
  const std::string aside = platform::files::moveAside(path);
  if (aside.empty()) return false;
  platform::files::moveAside(path + "-wal");
  platform::files::moveAside(path + "-shm");
  platform::log("battery", "the charge history was damaged and is kept as " + aside + "; a new history starts");
  return openAndUpgrade(path) == Opening::Opened;
}

ChargingHistory::Opening ChargingHistory::openAndUpgrade(const std::string& path) {
  const bool created = !platform::files::exists(path);
  if (!db_.open(path)) {
    platform::log("battery", "the charge history cannot open " + path + ": " + db_.lastErrorMessage());
    return sqliteSaysDamaged(db_.lastErrorCode()) ? Opening::Damaged : Opening::Closed;
  }
  // A new file's tables are created without waiting for the disk at each statement; an existing
  // file is left as it is until its version is known to be one this application writes.
  if (created) useWriteAheadLog();
  db_.executeUpdate(kCreateHistory);
  if (!db_.executeUpdate(kCreateProperties) || !checkUpgradeDateBase()) {
    const bool damaged = sqliteSaysDamaged(db_.lastErrorCode());
    platform::log("battery", "the charge history stays closed: " + db_.lastErrorMessage());
    db_.close();
    return damaged ? Opening::Damaged : Opening::Closed;
  }
  useWriteAheadLog();
  return Opening::Opened;
}

// The open record is written every minute and at every level change while charging, from the
// heart beat; with a write-ahead log such a write does not wait for the disk, and a power cut can
// lose at most the latest writes, never the file.
void ChargingHistory::useWriteAheadLog() {
  db_.executeUpdate("PRAGMA journal_mode=WAL");
  db_.executeUpdate("PRAGMA synchronous=NORMAL");
}

int ChargingHistory::readSchemaVersion() {
  platform::SqliteResultSet rows = db_.executeQuery("select * from properties where name = ?", {Value(kVersionKey)});
  if (!rows.isValid()) return -1;
  if (!rows.next()) return db_.hadError() ? -1 : 0;
  Value version = rows.columnByName("value");
  return version.isNumber() ? version.intValue() : -1;
}

bool ChargingHistory::checkUpgradeDateBase() {
  const int version = readSchemaVersion();
  if (version < 0 || version > kSchemaVersion) {
    if (version > kSchemaVersion) platform::log("battery", "the charge history was written by a newer application");
    return false;
  }
  if (version == 0 && !upgradeDateBaseTo1()) return false;
  if (version <= 1 && !upgradeDateBaseTo2()) return false;
  return true;
}

bool ChargingHistory::upgradeDateBaseTo1() {
  // The first column may be there already from an upgrade cut short; the second decides.
  db_.executeUpdate("ALTER TABLE  history ADD chargestar INT default -100;");
  if (!db_.executeUpdate("ALTER TABLE  history ADD startiptype INT default -100;")) return false;
  db_.executeUpdate("INSERT INTO properties(name,value) VALUES(?, ?)", {Value(kVersionKey), Value(1)});
  return true;
}

bool ChargingHistory::upgradeDateBaseTo2() {
  if (!db_.executeUpdate("ALTER TABLE  history ADD appversion varchar(50) default '';")) return false;
  db_.executeUpdate("UPDATE properties SET value=? WHERE name=?", {Value(kSchemaVersion), Value(kVersionKey)});
  return true;
}

// --- Writes ---------------------------------------------------------------------------------------

std::int64_t ChargingHistory::insertRecord(const Dictionary& record) {
  if (!db_.isOpen()) return -1;
  Array values;
  for (const char* key :
       {"starttime", "startlevel", "endtime", "endlevel", "unplugtime", "unpluglevel", "chargingtype"}) {
    Value value = platform::valueFor(record, key);
    if (value.isNil()) return -1;
    values.push_back(value);
  }
  for (const char* key : {"chargestar", "startiptype", "appversion"}) values.push_back(platform::valueFor(record, key));
  const bool inserted = db_.executeUpdate(
      "INSERT INTO history(starttime, startlevel, endtime, endlevel, unplugtime, unpluglevel, chargingtype, "
      "chargestar, startiptype, appversion) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
      values);
  return inserted ? db_.lastInsertRowId() : -1;
}

std::int64_t ChargingHistory::test() {
  const Value now(Date::fromSince1970(platform::nowSince1970()));
  const Value half(0.5f);
  const std::int64_t id = insertRecord({{"starttime", now},
                                        {"startlevel", half},
                                        {"endtime", now},
                                        {"endlevel", half},
                                        {"unplugtime", now},
                                        {"unpluglevel", half},
                                        {"chargingtype", Value(0)}});
  if (id >= 0) updateRecordForId(id, {{"chargingtype", Value(kTypeNormal)}});
  return id;
}

bool ChargingHistory::updateRecordForId(std::int64_t id, const Dictionary& record) {
  if (!db_.isOpen()) return false;
  Dictionary columns = record;
  columns["appversion"] = Value(ChargingHistoryUpdater::buildVersionString());
  std::string sql = "UPDATE history SET ";
  Array values;
  for (const auto& [name, value] : columns) {
    if (!isWritableColumn(name)) {
      platform::log("battery", "the charge history has no writable column \"" + name + "\"");
      return false;
    }
    if (!values.empty()) sql += ", ";
    sql += name + "=? ";
    values.push_back(value);
  }
  sql += "WHERE id = ?";
  values.push_back(Value(static_cast<long long>(id)));
  return db_.executeUpdate(sql, values);
}

void ChargingHistory::updateRecord() { ChargingHistoryUpdater::sharedInstance().updateRecord(); }

void ChargingHistory::clear() {
  if (!db_.isOpen()) return;
  const std::int64_t kept = ChargingHistoryUpdater::sharedInstance().historyRecordId();
  db_.executeUpdate("DELETE FROM history where id!=?;", {Value(static_cast<long long>(kept))});
  if (kept < 0) return;
  BatteryCharging& machine = BatteryCharging::sharedInstance();
  updateRecordForId(kept, {{"starttime", Value(machine.getChargingEndTime())},
                           {"endtime", Value(machine.getChargingEndTime())},
                           {"endlevel", Value(machine.getChargingEndLevel())},
                           {"chargingtype", Value(kTypeNormal)}});
}

// --- Queries --------------------------------------------------------------------------------------

std::optional<Array> ChargingHistory::selectRecords(const char* sql, const Array& parameters, bool withHabitScore) {
  if (!db_.isOpen()) return std::nullopt;
  platform::SqliteResultSet rows = db_.executeQuery(sql, parameters);
  if (!rows.isValid()) return std::nullopt;
  Array records;
  while (rows.next()) records.push_back(Value(readRecord(rows, withHabitScore)));
  if (db_.hadError()) return std::nullopt;
  return records;
}

std::optional<Array> ChargingHistory::selectRecordsInDateRange(Date start, Date end) {
  auto records = selectRecords(
      "SELECT * FROM history WHERE starttime >= ? and starttime <= ? and deleted = 0 and chargingtype != 0;",
      {Value(start), Value(end)}, true);
  if (!records) return records;
  Array lasting;
  for (const Value& record : *records) {
    Date from;
    Date to;
    GetChargingType(record.dictionaryItems(), &from, &to);
    if (to.since1970() - from.since1970() > kShortestKeptCharge) lasting.push_back(record);
  }
  return lasting;
}

std::optional<Array> ChargingHistory::selectRecordsInDateRange2(Date start, Date end) {
  return selectRecords("SELECT * FROM history WHERE starttime >= ? and starttime <= ?;", {Value(start), Value(end)},
                       false);
}

std::optional<Array> ChargingHistory::selectRecordsOfDay(Date day) {
  return selectRecordsInDateRange(day, Date::fromSince1970(day.since1970() + 86400));
}

std::optional<Array> ChargingHistory::selectRecordsOfDay(Date day, int days) {
  return selectRecordsInDateRange2(day, Date::fromSince1970(day.since1970() + days * 86400.0));
}

std::optional<Array> ChargingHistory::selectAllRecords() { return selectRecords("SELECT * FROM history;", {}, false); }

std::optional<Array> ChargingHistory::unUploadRecords(int id) {
  if (!db_.isOpen()) return std::nullopt;
  platform::SqliteResultSet rows = db_.executeQuery("SELECT * FROM history WHERE id >= ?;", {Value(id)});
  if (!rows.isValid()) return std::nullopt;
  Array records;
  while (rows.next()) {
    if (rows.columnByName("deleted").boolValue()) continue;
    records.push_back(Value(readRecord(rows, false)));
  }
  if (db_.hadError()) return std::nullopt;
  return records;
}

std::optional<Date> ChargingHistory::getLastFullCycleChargingDate() {
  auto records = selectRecords("SELECT * FROM history WHERE chargingtype = 1 ORDER BY starttime DESC;", {}, false);
  if (!records) return std::nullopt;
  for (const Value& record : *records) {
    Date start;
    if (GetChargingType(record.dictionaryItems(), &start, nullptr) == kTypeFullCycle) return start;
  }
  return std::nullopt;
}

std::optional<Dictionary> ChargingHistory::getLastRow() {
  if (!db_.isOpen()) return std::nullopt;
  platform::SqliteResultSet rows = db_.executeQuery("SELECT * FROM history WHERE 1 ORDER BY id DESC LIMIT 0,1");
  if (!rows.next()) return std::nullopt;
  return rows.resultDictionary();
}

// --- Classification -------------------------------------------------------------------------------

int ChargingHistory::GetChargingType(const Dictionary& record, Date* startTime, Date* endTime) {
  constexpr double kOverchargeAfter = 24000;
  constexpr double kOverchargeBefore = 43200;
  const double start = secondsOf(record, "starttime");
  const double end = secondsOf(record, "endtime");
  const double unplug = secondsOf(record, "unplugtime");
  const bool overcharged = kOverchargeAfter < unplug - end && unplug - end < kOverchargeBefore;
  if (startTime) *startTime = Date::fromSince1970(start);

  const int stored = platform::valueFor(record, "chargingtype").intValue();
  if (stored == kTypeNone) return kTypeNone;
  double effectiveEnd = 0;
  int type = kTypeNormal;
  if (stored == kTypeFullCycle) {
    Value startLevel = platform::valueFor(record, "startlevel");
    if (overcharged) {
      type = kTypeOvercharge;
    } else {
      type = startLevel.isNil() || startLevel.doubleValue() < 0.2 ? kTypeFullCycle : kTypeNormal;
    }
    effectiveEnd = unplug - start > 0 ? unplug : end;
  } else if (stored == kTypeNormal && end - start > 0) {
    const bool unpluggedAfterEnd = unplug - start > 0 && unplug - end > 0;
    effectiveEnd = unpluggedAfterEnd ? unplug : end;
    type = unpluggedAfterEnd && overcharged ? kTypeOvercharge : kTypeNormal;
  } else if (stored == kTypeNormal) {
    effectiveEnd = unplug - start >= 0 ? unplug : start + 1;
  } else if (end - start > 0) {
    effectiveEnd = end;
  } else {
    effectiveEnd = unplug - start >= 0 ? unplug : start + 1;
  }
  if (endTime) *endTime = Date::fromSince1970(effectiveEnd);
  return type;
}

int ChargingHistory::GetChargingStar(const Dictionary& record, int* startiptype) {
  if (startiptype) *startiptype = platform::valueFor(record, "startiptype").intValue();
  return platform::valueFor(record, "chargestar").intValue();
}
