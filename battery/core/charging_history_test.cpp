#include "battery/core/charging_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "battery/core/battery_test_support.h"
#include "battery/core/charging_history_updater.h"
#include "battery/core/un_charge_state.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sqlite_database.h"
#include "platform/testing/test_environment.h"

namespace {

using battery_testing::sqliteToolRows;
using platform::Array;
using platform::Date;
using platform::Dictionary;
using platform::Value;

// 2023-11-15 00:00:00 UTC.
constexpr double kDay = 1700006400;
Date clockAt(double hours) { return Date::fromSince1970(kDay + hours * 3600); }

// A closed record as the updater leaves it.
Dictionary record(double startHour, double endHour, double unplugHour, int type, float startLevel = 0.5f) {
  return {{"starttime", Value(clockAt(startHour))},
          {"startlevel", Value(startLevel)},
          {"endtime", Value(clockAt(endHour))},
          {"endlevel", Value(0.9f)},
          {"unplugtime", Value(clockAt(unplugHour))},
          {"unpluglevel", Value(0.9f)},
          {"chargingtype", Value(type)},
          {"chargestar", Value(-1)},
          {"startiptype", Value(-1)}};
}

std::vector<std::string> columnsOf(const Value& tableInfo) {
  std::vector<std::string> names;
  for (const Value& column : tableInfo.arrayItems()) names.push_back(column["name"].stringValue());
  return names;
}

class ChargingHistoryTest : public ::testing::Test {
 protected:
  ChargingHistory& history = ChargingHistory::sharedInstance();
  std::string path() const { return history.getDbPath(); }

  std::vector<std::int64_t> idsOf(const std::optional<Array>& records) {
    std::vector<std::int64_t> ids;
    for (const Value& r : records.value_or(Array{})) ids.push_back(r["id"].integerValue());
    return ids;
  }
};

TEST_F(ChargingHistoryTest, ANewFileGetsBothTablesAndIsUpgradedToVersionTwo) {
  ASSERT_TRUE(history.initDatabase());
  EXPECT_TRUE(history.isOpen());
  EXPECT_EQ(
      columnsOf(sqliteToolRows(path(), "PRAGMA table_info(history)")),
      (std::vector<std::string>{"id", "starttime", "startlevel", "endtime", "endlevel", "unplugtime", "unpluglevel",
                                "chargingtype", "deleted", "chargestar", "startiptype", "appversion"}));
  Value properties = sqliteToolRows(path(), "SELECT name, value FROM properties");
  ASSERT_EQ(properties.count(), 1u);
  EXPECT_EQ(properties[0]["name"], Value("database_version"));
  EXPECT_EQ(properties[0]["value"], Value(2));
  EXPECT_EQ(
      sqliteToolRows(path(),
                     "SELECT dflt_value FROM pragma_table_info('history') WHERE name = 'chargestar'")[0]["dflt_value"],
      Value("-100"));
}

enum class Outcome { Opens, StaysClosed, StartsAnew };

struct ExistingFile {
  const char* name;
  // Makes what is at the path; what it answers is held while the history opens.
  std::function<std::shared_ptr<void>(const std::string& path)> make;
  Outcome outcome;
};

class ExistingFileTest : public ChargingHistoryTest, public ::testing::WithParamInterface<ExistingFile> {};

// A history written by the first version of the schema, with one scored charge.
void makeVersion(const std::string& path, int version) {
  platform::SqliteDatabase db;
  ASSERT_TRUE(db.open(path));
  ASSERT_TRUE(db.executeUpdate(
      "CREATE TABLE history(id INTEGER PRIMARY KEY AUTOINCREMENT, starttime DATETIME, startlevel REAL, endtime "
      "DATETIME, endlevel REAL, unplugtime DATETIME, unpluglevel REAL, chargingtype INT, deleted INT DEFAULT 0, "
      "chargestar INT default -100, startiptype INT default -100)"));
  ASSERT_TRUE(db.executeUpdate("CREATE TABLE properties(name varchar(50) NOT NULL PRIMARY KEY UNIQUE, value int)"));
  ASSERT_TRUE(db.executeUpdate("INSERT INTO properties VALUES('database_version', ?)",
                               {version < 0 ? Value::null() : Value(version)}));
  ASSERT_TRUE(
      db.executeUpdate("INSERT INTO history(starttime, startlevel, endtime, endlevel, unplugtime, "
                       "unpluglevel, chargingtype, chargestar, startiptype) VALUES(?, 0.3, ?, 0.9, ?, 0.9, 2, 4, 5)",
                       {Value(clockAt(1)), Value(clockAt(2)), Value(clockAt(3))}));
}

TEST_P(ExistingFileTest, WhatIsAtThePathIsUpgradedOrLeftAsItWas) {
  const ExistingFile& c = GetParam();
  ASSERT_TRUE(platform::files::createDirectories(platform::testing::homePath() + "/Documents"));
  std::shared_ptr<void> held = c.make(path());
  bool isFolder = false;
  platform::files::exists(path(), &isFolder);
  auto before = isFolder ? std::nullopt : platform::files::readFile(path());

  const bool opens = c.outcome != Outcome::StaysClosed;
  EXPECT_EQ(history.initDatabase(), opens);
  EXPECT_EQ(history.isOpen(), opens);
  held.reset();
  if (c.outcome == Outcome::StartsAnew) {
    if (isFolder) {
      EXPECT_EQ(platform::files::readText(path() + ".damaged/keep.txt"), "mine") << "the folder is kept aside whole";
    } else {
      EXPECT_EQ(platform::files::readFile(path() + ".damaged"), before) << "the damaged file is kept aside";
    }
    EXPECT_EQ(sqliteToolRows(path(), "SELECT value FROM properties")[0]["value"], Value(2));
    EXPECT_GT(history.insertRecord(record(1, 2, 3, 2)), 0);
    return;
  }
  EXPECT_FALSE(platform::files::exists(path() + ".damaged"));
  if (opens) {
    EXPECT_EQ(sqliteToolRows(path(), "SELECT value FROM properties")[0]["value"], Value(2));
    Value row = sqliteToolRows(path(), "SELECT chargestar, startiptype, appversion FROM history")[0];
    EXPECT_EQ(row["chargestar"], Value(4)) << "only appversion was added";
    EXPECT_EQ(row["appversion"], Value(""));
    return;
  }
  EXPECT_EQ(history.insertRecord(record(1, 2, 3, 2)), -1);
  EXPECT_FALSE(history.selectAllRecords());
  EXPECT_EQ(platform::files::readFile(path()), before) << "the file is not touched";
}

// Another connection in the middle of writing the file.
std::shared_ptr<void> lockedVersionOne(const std::string& path) {
  makeVersion(path, 1);
  auto other = std::make_shared<platform::SqliteDatabase>();
  EXPECT_TRUE(other->open(path));
  EXPECT_TRUE(other->executeUpdate("BEGIN EXCLUSIVE"));
  return other;
}

// Half a real history file: its header and first page kept, the rest cut off and overwritten.
std::shared_ptr<void> truncatedVersionOne(const std::string& path) {
  makeVersion(path, 1);
  std::string bytes = platform::files::readText(path).value_or("");
  bytes.resize(std::min<std::size_t>(bytes.size(), 4096));
  bytes.append(4096, '\x5a');
  EXPECT_TRUE(platform::files::writeFile(path, bytes));
  return nullptr;
}

std::shared_ptr<void> madeBy(void (*make)(const std::string&, int), int version, const std::string& path) {
  make(path, version);
  return nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExistingFileTest,
    ::testing::Values(
        ExistingFile{"VersionOne", [](const std::string& p) { return madeBy(makeVersion, 1, p); }, Outcome::Opens},
        ExistingFile{"VersionThree", [](const std::string& p) { return madeBy(makeVersion, 3, p); },
                     Outcome::StaysClosed},
        ExistingFile{"UnreadableVersion", [](const std::string& p) { return madeBy(makeVersion, -1, p); },
                     Outcome::StaysClosed},
        ExistingFile{"Locked", lockedVersionOne, Outcome::StaysClosed},
        ExistingFile{"NotADatabase",
                     [](const std::string& p) -> std::shared_ptr<void> {
                       EXPECT_TRUE(platform::files::writeFile(p, "notes"));
                       return nullptr;
                     },
                     Outcome::StartsAnew},
        ExistingFile{"Damaged", truncatedVersionOne, Outcome::StartsAnew},
        ExistingFile{"AFolder",
                     [](const std::string& p) -> std::shared_ptr<void> {
                       EXPECT_TRUE(platform::files::createDirectories(p));
                       EXPECT_TRUE(platform::files::writeFile(p + "/keep.txt", "mine"));
                       return nullptr;
                     },
                     Outcome::StartsAnew}),
    [](const ::testing::TestParamInfo<ExistingFile>& info) { return std::string(info.param.name); });

TEST_F(ChargingHistoryTest, StoredRowsAreClassifiedByTheirTimesAndStartLevel) {
  struct Case {
    const char* what;
    Dictionary row;
    int type;
    double endHour;  // the end that counts; NaN when left alone
  } cases[] = {
      {"full cycle unplugged 8 h after its end", record(7, 8, 16, 1, 0.15f), 3, 16},
      {"full cycle unplugged at 8:30", record(7, 8, 8.5, 1, 0.15f), 1, 8.5},
      {"full charge started at 0.25", record(7, 8, 8.5, 1, 0.25f), 2, 8.5},
      {"full cycle unplugged exactly 12 h after its end", record(7, 8, 20, 1, 0.15f), 1, 20},
      {"normal unplugged 8 h after its end", record(7, 8, 16, 2), 3, 16},
      {"normal unplugged exactly 24000 s after its end", record(7, 8, 8 + 24000.0 / 3600, 2), 2, 8 + 24000.0 / 3600},
      {"normal still plugged", record(7, 8, -kDay / 3600, 2), 2, 8},
      {"normal without an end, unplugged later", record(7, -kDay / 3600, 9, 2), 2, 9},
      {"normal with neither", record(7, -kDay / 3600, -kDay / 3600, 2), 2, 7 + 1.0 / 3600},
      {"unknown stored type", record(7, 8, 9, 7), 2, 8},
      {"unknown stored type with neither", record(7, -kDay / 3600, -kDay / 3600, 7), 2, 7 + 1.0 / 3600},
      {"still open", record(7, 8, 9, 0), 0, std::nan("")},
  };
  for (const Case& c : cases) {
    Date start;
    Date end = Date::fromSince1970(-1);
    EXPECT_EQ(ChargingHistory::GetChargingType(c.row, &start, &end), c.type) << c.what;
    EXPECT_EQ(start, clockAt(7)) << c.what;
    if (std::isnan(c.endHour)) {
      EXPECT_EQ(end, Date::fromSince1970(-1)) << c.what;
    } else {
      EXPECT_NEAR(end.since1970(), clockAt(c.endHour).since1970(), 1e-3) << c.what;
    }
  }
  Dictionary noLevel = record(7, 8, 8.5, 1);
  noLevel.erase("startlevel");
  EXPECT_EQ(ChargingHistory::GetChargingType(noLevel, nullptr, nullptr), 1) << "a missing start level counts as low";
}

TEST_F(ChargingHistoryTest, QueriesPickRowsByStartAndHideShortDeletedAndOpenOnes) {
  ASSERT_TRUE(history.initDatabase());
  std::int64_t morning = history.insertRecord(record(7, 8, 9, 2));
  std::int64_t midnight = history.insertRecord(record(24, 25, 26, 1, 0.1f));
  std::int64_t shortOne = history.insertRecord(record(10, 10 + 50.0 / 3600, 10 + 50.0 / 3600, 2));
  std::int64_t open = history.insertRecord(record(11, 0, 0, 0));
  std::int64_t deleted = history.insertRecord(record(12, 13, 14, 2));
  ASSERT_TRUE(history.updateRecordForId(deleted, {{"deleted", Value(1)}}));
  std::int64_t nextDay = history.insertRecord(record(30, 31, 32, 2));

  EXPECT_EQ(idsOf(history.selectRecordsOfDay(clockAt(0))), (std::vector<std::int64_t>{morning, midnight}))
      << "a charge starting exactly at the next midnight belongs to both days";
  EXPECT_EQ(idsOf(history.selectRecordsOfDay(clockAt(0), 2)),
            (std::vector<std::int64_t>{morning, midnight, shortOne, open, deleted, nextDay}));
  EXPECT_EQ(idsOf(history.unUploadRecords(0)), (std::vector<std::int64_t>{morning, midnight, shortOne, open, nextDay}));
  EXPECT_EQ(idsOf(history.unUploadRecords(static_cast<int>(open))), (std::vector<std::int64_t>{open, nextDay}));
  EXPECT_EQ(history.selectAllRecords()->size(), 6u);

  Dictionary first = (*history.selectRecordsOfDay(clockAt(0)))[0].dictionaryItems();
  EXPECT_EQ(first.size(), 10u);
  EXPECT_EQ(platform::valueFor(first, "starttime"), Value(clockAt(7))) << "times read as dates";
  EXPECT_EQ(platform::valueFor(first, "chargestar"), Value(-1));
  EXPECT_EQ((*history.selectAllRecords())[0].count(), 8u) << "the other queries leave out the score";

  EXPECT_EQ(history.getLastFullCycleChargingDate(), clockAt(24));
  std::optional<Dictionary> last = history.getLastRow();
  ASSERT_TRUE(last);
  EXPECT_EQ(platform::valueFor(*last, "id"), Value(nextDay));
  EXPECT_EQ(platform::valueFor(*last, "starttime"), Value(clockAt(30).since1970())) << "the plain row keeps numbers";
}

TEST_F(ChargingHistoryTest, UpdatesWriteOnlyKnownColumnsAndAlwaysAFreshVersion) {
  ASSERT_TRUE(history.initDatabase());
  std::int64_t id = history.insertRecord(record(7, 8, 9, 2));
  ASSERT_GT(id, 0);
  platform::testing::clock().set(1700000123);
  ASSERT_TRUE(history.updateRecordForId(id, {{"chargestar", Value(3)}}));
  Value row = sqliteToolRows(path(), "SELECT chargestar, appversion, deleted FROM history")[0];
  EXPECT_EQ(row["chargestar"], Value(3));
  EXPECT_EQ(row["appversion"], Value(ChargingHistoryUpdater::buildVersionString()));
  EXPECT_NE(row["appversion"].stringValue().find("(1700000123)"), std::string::npos) << row["appversion"].stringValue();

  EXPECT_FALSE(history.updateRecordForId(id, {{"chargestar", Value(1)}, {"deleted=1, chargestar", Value(0)}}));
  EXPECT_EQ(sqliteToolRows(path(), "SELECT chargestar, deleted FROM history")[0]["chargestar"], Value(3))
      << "a key that is no column writes nothing";

  Dictionary missing = record(7, 8, 9, 2);
  missing.erase("unpluglevel");
  EXPECT_EQ(history.insertRecord(missing), -1);
}

TEST_F(ChargingHistoryTest, TheStoreCheckLeavesOneNormalSampleOfThisMoment) {
  ASSERT_TRUE(history.initDatabase());
  platform::testing::clock().set(kDay + 3600);
  const std::int64_t id = history.test();
  ASSERT_GT(id, 0);
  const Value rows = sqliteToolRows(path(), "SELECT id, starttime, chargingtype FROM history");
  ASSERT_EQ(rows.arrayItems().size(), 1u);
  EXPECT_EQ(rows[0]["id"].integerValue(), id);
  EXPECT_EQ(rows[0]["chargingtype"], Value(ChargingHistory::kTypeNormal));
  EXPECT_DOUBLE_EQ(rows[0]["starttime"].doubleValue(), kDay + 3600);
}

TEST_F(ChargingHistoryTest, AClosedStoreWritesAndAnswersNothing) {
  EXPECT_FALSE(history.isOpen());
  EXPECT_EQ(history.test(), -1);
  EXPECT_EQ(history.insertRecord(record(7, 8, 9, 2)), -1);
  EXPECT_FALSE(history.updateRecordForId(1, {{"chargestar", Value(3)}}));
  EXPECT_FALSE(history.selectRecordsOfDay(clockAt(0)));
  EXPECT_FALSE(history.getLastRow());
  EXPECT_FALSE(history.getLastFullCycleChargingDate());
  history.clear();
  EXPECT_FALSE(platform::files::exists(path()));
}

TEST_F(ChargingHistoryTest, ClearKeepsOnlyTheChargeOfThisRun) {
  ASSERT_TRUE(history.initDatabase());
  history.insertRecord(record(7, 8, 9, 2));
  history.clear();
  EXPECT_EQ(history.selectAllRecords()->size(), 0u) << "before any charge in this run every row goes";

  battery_testing::useBatteryScript("0 0.50 unplugged\n20 0.50 charging\n200 0.52 charging\n");
  battery_testing::activateApplication();
  BatteryCharging& machine = BatteryCharging::sharedInstance();
  machine.addObserver(&ChargingHistoryUpdater::sharedInstance());
  machine.appControlWillResume(nullptr, {});
  history.insertRecord(record(7, 8, 9, 2));
  platform::RunLoop::main().runUntilDate(platform::nowSince1970() + 300);
  history.insertRecord(record(10, 11, 12, 2));
  const std::int64_t current = ChargingHistoryUpdater::sharedInstance().historyRecordId();

  history.clear();
  std::optional<Array> rows = history.selectAllRecords();
  ASSERT_EQ(rows->size(), 1u);
  const Value& kept = (*rows)[0];
  EXPECT_EQ(kept["id"], Value(current));
  EXPECT_EQ(kept["starttime"], Value(machine.getChargingEndTime()));
  EXPECT_EQ(kept["endtime"], Value(machine.getChargingEndTime()));
  EXPECT_EQ(kept["endtime"].date().since1970(), platform::nowSince1970Whole());
  EXPECT_NEAR(kept["endlevel"].doubleValue(), 0.52, 1e-6);
  EXPECT_EQ(kept["chargingtype"], Value(2));
}

// An earlier run ended with charges running. Its rows stay as it left them: the updated one is in
// the history, and the open full-cycle check of the habit evaluation, made at the next launch with
// the battery full, finds that the charge from 10 % went on to a full cycle.
TEST_F(ChargingHistoryTest, RowsLeftOpenByAnEarlierRunStayOpenForTheOpenFullCycleCheck) {
  ASSERT_TRUE(platform::files::createDirectories(platform::testing::homePath() + "/Documents"));
  makeVersion(path(), 1);
  {
    platform::SqliteDatabase earlier;
    ASSERT_TRUE(earlier.open(path()));
    const char* insert =
        "INSERT INTO history(starttime, startlevel, endtime, endlevel, unplugtime, unpluglevel, chargingtype) "
        "VALUES(?, ?, ?, ?, 0, 0, ?)";
    const Value never(Date::fromSince1970(0));
    ASSERT_TRUE(earlier.executeUpdate(insert, {Value(clockAt(4)), Value(0.4), never, Value(0), Value(0)}));
    ASSERT_TRUE(
        earlier.executeUpdate(insert, {Value(clockAt(6)), Value(0.1), Value(clockAt(8)), Value(0.6), Value(2)}));
  }
  const char* query = "SELECT id, unplugtime, unpluglevel, chargingtype, deleted FROM history ORDER BY id";
  const Value before = sqliteToolRows(path(), query);

  battery_testing::useBatteryScript("0 1.00 full\n");
  ASSERT_TRUE(history.initDatabase());
  EXPECT_EQ(sqliteToolRows(path(), query), before) << "opening the store touches no row";
  EXPECT_EQ(idsOf(history.selectRecordsOfDay(clockAt(0))), (std::vector<std::int64_t>{1, 3}))
      << "the updated charge is in the history; the one never updated is not";

  UnChargeState::sharedInstance();
  const Value after = sqliteToolRows(path(), query);
  ASSERT_EQ(after.count(), 3u);
  EXPECT_EQ(after[2]["chargingtype"], Value(1)) << "a full cycle";
  EXPECT_DOUBLE_EQ(after[2]["unpluglevel"].doubleValue(), 1.0);
  EXPECT_EQ(after[2]["unplugtime"].doubleValue(), 0) << "still open";
  EXPECT_EQ(after[1], before[1]);
}

}  // namespace
