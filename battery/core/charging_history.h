#pragma once
// The charge history: one row per charge in the SQLite file "history.dat" in Documents, its schema
// and upgrades, the queries of the history screens, the habit evaluation, the reminders and the
// upload, and the record type a stored row shows as.
//
// Table history: id, starttime, startlevel, endtime, endlevel, unplugtime, unpluglevel,
// chargingtype (0 open, 2 normal, 1 full cycle), deleted (1 for a charge closed within 60 s of its
// start), then chargestar and startiptype (schema version 1; the habit score and tip written for the
// charge, -1 not yet, -100 on rows older than the columns) and appversion (version 2; the version
// string of the latest write). Times are seconds since 1970 as reals. Table properties holds the
// schema version under "database_version".
//
// Records are dictionaries keyed by column name: columns whose name contains "time" as dates (absent
// when NULL), the others as their stored numbers.
//
// Closed until initDatabase succeeds; then every write answers -1 or false and every query nothing.
// Main thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/sqlite_database.h"
#include "platform/foundation/value.h"

class ChargingHistory {
 public:
  // Record types as the user sees them.
  enum : int { kTypeNone = 0, kTypeFullCycle = 1, kTypeNormal = 2, kTypeOvercharge = 3 };

  static ChargingHistory& sharedInstance();

  // Opens or creates the file and brings its schema to version 2. A file SQLite calls no database
  // or damaged, or a folder at the file's path, is moved aside (".damaged", a file with its
  // journal) and a new history started in its place. False, leaving the store closed for the run and the file as it is, when the file is
  // busy, locked or the disk full, the schema is newer than this application knows, or an upgrade
  // fails. Rows that an earlier run of the application left open stay as they are.
  bool initDatabase();
  bool isOpen() const;
  std::string getDbPath() const;

  // Needs starttime, startlevel, endtime, endlevel, unplugtime, unpluglevel and chargingtype;
  // chargestar, startiptype and appversion go in as NULL when absent. The new row id, or -1.
  std::int64_t insertRecord(const platform::Dictionary& record);
  // Writes the given columns of the row and always a fresh appversion. False for a key that is no
  // writable column (nothing is written then) and when the statement fails.
  bool updateRecordForId(std::int64_t id, const platform::Dictionary& record);
  // Moves the open record's end forward (the history updater's update).
  void updateRecord();
  // A check of the store that nothing in the application runs: inserts a sample record of this
  // moment, still open, then turns it into a normal charge. The sample's id, or -1.
  std::int64_t test();
  // Deletes the history except the record of this run's current or last charge, which restarts at
  // the charging state machine's current end time.
  void clear();

  // Rows starting within [start, end] (both included) that are not deleted, not open and last more
  // than 60 s; with chargestar and startiptype.
  std::optional<platform::Array> selectRecordsInDateRange(platform::Date start, platform::Date end);
  // Every row starting within [start, end].
  std::optional<platform::Array> selectRecordsInDateRange2(platform::Date start, platform::Date end);
  std::optional<platform::Array> selectRecordsOfDay(platform::Date day);
  std::optional<platform::Array> selectRecordsOfDay(platform::Date day, int days);
  std::optional<platform::Array> selectAllRecords();
  // Rows from that id on that are not deleted.
  std::optional<platform::Array> unUploadRecords(int id);
  // The start of the newest row that shows as a full cycle.
  std::optional<platform::Date> getLastFullCycleChargingDate();
  // The newest row whole, as stored: times as numbers.
  std::optional<platform::Dictionary> getLastRow();

  // The record type of a record; startTime gets its start and endTime, unless the record is still
  // open, the end that counts for it. Either may be null.
  static int GetChargingType(const platform::Dictionary& record, platform::Date* startTime, platform::Date* endTime);
  // The record's habit score; startiptype, when given, gets its tip type.
  static int GetChargingStar(const platform::Dictionary& record, int* startiptype);

  ChargingHistory(const ChargingHistory&) = delete;
  ChargingHistory& operator=(const ChargingHistory&) = delete;

 private:
  ChargingHistory() = default;

  enum class Opening { Opened, Closed, Damaged };
  Opening openAndUpgrade(const std::string& path);
  void useWriteAheadLog();
  int readSchemaVersion();
  bool upgradeDateBaseTo1();
  bool upgradeDateBaseTo2();
  bool checkUpgradeDateBase();
  std::optional<platform::Array> selectRecords(const char* sql, const platform::Array& parameters, bool withHabitScore);

  platform::SqliteDatabase db_;
};
