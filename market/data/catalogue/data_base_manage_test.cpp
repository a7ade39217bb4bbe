/*
 * Runs dataBaseManage against a real SQLite file in the sandbox's Documents folder and checks both
 * what its calls answer and what reaches the disk. The schema tests leave the path empty or plant
 * a file there, then call loadData, which must end with a version 5 file whether it created,
 * upgraded or replaced what it found. The record tests start from a loaded catalogue and go
 * through writes, reads and trims by one shared object. Where the committed state or the schema
 * matters, a second connection opens the same file, so nothing held only by the first can satisfy
 * the check.
 */
#include "market/data/catalogue/data_base_manage.h"

#include <gtest/gtest.h>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

// Holds the path that each test hands to loadData, and plants or inspects the file there through
// SQLite directly, so the schema checks do not depend on the class under test.
class DataBaseManageTest : public ::testing::Test {
 protected:
  std::string path = platform::Sandbox::current().documentsPath() + "/apps.dat";

  // A file of an older schema: the apps table without the later columns, and a version row
  // unless the version is negative.
  void makeOldFile(int version, const std::vector<std::string>& laterColumns) {
    platform::SqliteDatabase db;
    ASSERT_TRUE(db.open(path));
    // These are 21 columns. A current file has 27, so the four names the cases may add through
    // laterColumns give 25 at most, and an upgrade still has columns to add.
    std::string columns = "id int NOT NULL PRIMARY KEY UNIQUE, lf varchar(50), n varchar(50), 'in' varchar(50), "
                          "g varchar(50), gn varchar(50), r varchar(50), p varchar(50), u varchar(50), sc varchar(50), "
                          "ud varchar(50), s varchar(50), ar varchar(50), v varchar(50), lic varchar(1024), "
                          "dic varchar(1024), d varchar(50), pp varchar(50), dts varchar(50), di text, nn varchar(50)";
    for (const std::string& column : laterColumns) columns += ", " + column + " varchar(50)";
    ASSERT_TRUE(db.executeUpdate("CREATE TABLE apps (" + columns + ")"));
    ASSERT_TRUE(db.executeUpdate("CREATE TABLE images (id int(10) NOT NULL, type integer NOT NULL, url varchar(1024) NOT NULL)"));
    ASSERT_TRUE(db.executeUpdate("CREATE TABLE albums (id int NOT NULL PRIMARY KEY UNIQUE, ti varchar(50), ac varchar(50), c varchar(1024), t varchar(50))"));
    // The marker row: finding app 7 after loadData tells an upgraded file from one that was
    // replaced by a new one.
    ASSERT_TRUE(db.executeUpdate("INSERT INTO apps(id, n, p) VALUES(7, 'Kept', '0')"));
    // A negative version leaves out the whole properties table, not just its row.
    if (version >= 0) {
      ASSERT_TRUE(db.executeUpdate("CREATE TABLE properties (name varchar(50) NOT NULL PRIMARY KEY UNIQUE, value int)"));
      ASSERT_TRUE(db.executeUpdate("INSERT INTO properties(name, value) VALUES('database_version', ?)", {version}));
    }
  }

  std::vector<std::string> appColumns() {
    platform::SqliteDatabase db;
    // EXPECT rather than ASSERT, since a failing ASSERT returns without a value and so compiles
    // only in a void function such as makeOldFile.
    EXPECT_TRUE(db.open(path));
    std::vector<std::string> names;
    platform::SqliteResultSet rows = db.executeQuery("PRAGMA table_info(apps)");
    while (rows.next()) names.push_back(rows.columnByName("name").text());
    return names;
  }
};

TEST_F(DataBaseManageTest, NewFileGetsFourTablesTheIndexAndVersionFive) {
  dataBaseManage manage;
  ASSERT_TRUE(manage.loadData(path));
  EXPECT_EQ(manage.getDBVersion(), 5);
  manage.close();
  platform::SqliteDatabase db;
  ASSERT_TRUE(db.open(path));
  std::vector<std::string> names;
  // The filter leaves out SQLite's own entries, such as the automatic indexes behind PRIMARY KEY
  // and UNIQUE; sorting by name makes the list comparable whatever the order of creation.
  platform::SqliteResultSet rows = db.executeQuery("select name from sqlite_master where name not like 'sqlite_%' order by name");
  while (rows.next()) names.push_back(rows.columnAtIndex(0).text());
  EXPECT_EQ(names, (std::vector<std::string>{"albums", "appid_index", "apps", "images", "properties"}));
  EXPECT_EQ(appColumns().size(), 27u);
}

TEST_F(DataBaseManageTest, OlderVersionsAreUpgradedAndUnknownOnesKeptAside) {
  struct Case {
    int version;
    std::vector<std::string> laterColumns;
    // True when the file must be upgraded in place; false when it must be moved to the ".damaged"
    // name and a new one started.
    bool keepsRecord;
  };
  // Versions 3, -1 and 4 get the same 25 columns but not the same outcome, so the version decides
  // and not the shape of the table. Upgrading adds 2 columns to version 3, 3 to version 2 and 6 to
  // version 0.
  const Case cases[] = {
      {3, {"iap", "ent", "itm", "e"}, true},
      {2, {"iap", "ent", "itm"}, true},
      {0, {}, true},
      {-1, {"iap", "ent", "itm", "e"}, false},  // no version row
      {4, {"iap", "ent", "itm", "e"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    platform::files::remove(path);
    // Empties the folder between cases. Otherwise the ".damaged" file of the -1 case would still
    // be there for the check of the version 4 case.
    for (const std::string& aside : platform::files::list(platform::Sandbox::current().documentsPath())) {
      platform::files::remove(platform::Sandbox::current().documentsPath() + "/" + aside);
    }
    makeOldFile(c.version, c.laterColumns);
    dataBaseManage manage;
    ASSERT_TRUE(manage.loadData(path));
    EXPECT_EQ(manage.getDBVersion(), 5);
    const std::vector<std::string> columns = appColumns();
    EXPECT_EQ(columns.size(), 27u);
    // No old file is given "ju", so its presence shows that the table was altered or created anew.
    EXPECT_NE(std::find(columns.begin(), columns.end(), "ju"), columns.end());
    const std::optional<Array> apps = manage.getApps(std::vector<std::string>{"7"});
    // A replaced file must still answer the read, with an empty array; an answer without a value
    // would be a failed read.
    ASSERT_TRUE(apps);
    EXPECT_EQ(apps->size(), c.keepsRecord ? 1u : 0u);
    EXPECT_EQ(platform::files::exists(path + ".damaged"), !c.keepsRecord);
  }
}

TEST_F(DataBaseManageTest, FileThatIsNoDatabaseIsKeptAsideAndReplaced) {
  // 4096 bytes of 'x' lack the header every SQLite file starts with, so SQLite cannot read the
  // file as a database. The copy put aside must hold these bytes unchanged.
  ASSERT_TRUE(platform::files::writeFile(path, std::string(4096, 'x')));
  dataBaseManage manage;
  ASSERT_TRUE(manage.loadData(path));
  EXPECT_EQ(manage.getDBVersion(), 5);
  EXPECT_EQ(platform::files::readText(path + ".damaged"), std::string(4096, 'x'));
}

}  // namespace

namespace {

// Adds a loaded catalogue to the base fixture. SetUp asserts the load, so a test body does not run
// on a catalogue that failed to open.
class CatalogueRecordsTest : public DataBaseManageTest {
 protected:
  void SetUp() override { ASSERT_TRUE(manage.loadData(path)); }

  static Value app(const std::string& id, Dictionary keys = {}) {
    // Set last, so the id argument wins over an "id" among the keys.
    keys["id"] = Value(id);
    return Value(std::move(keys));
  }

  // Answers a nil value both for an app that is not stored and for a failed read, but only the
  // failed read fails the test here.
  Value read(const std::string& id) {
    const std::optional<Array> apps = manage.getApps(std::vector<std::string>{id});
    EXPECT_TRUE(apps);
    return apps && !apps->empty() ? apps->front() : Value();
  }

  dataBaseManage manage;
};

TEST_F(CatalogueRecordsTest, UpdateKeepsUnnamedColumnsAndScreenshotsOfAnEmptyArray) {
  ASSERT_TRUE(manage.updateAppsInfo({app("11", {{"n", "Tide"}, {"p", "0.99"}, {"r", 4.5}, {"lf", 1},
                                                {"it", Value::array({"s1", "s2"})}, {"im", Value::array({"l1"})}})}));
  // Names only the price and an empty screenshot list: the other columns must survive, and the
  // empty list must not clear s1 and s2.
  ASSERT_TRUE(manage.updateAppsInfo({app("11", {{"p", "0"}, {"it", Value(Array{})}})}));
  const Value stored = read("11");
  EXPECT_EQ(stored["n"], Value("Tide"));
  EXPECT_EQ(stored["p"], Value("0"));
  EXPECT_EQ(stored["r"], Value("4.5"));
  EXPECT_EQ(stored["lf"], Value("1"));
  EXPECT_EQ(stored["id"], Value("11"));
  EXPECT_EQ(stored["it"], Value::array({"s1", "s2"}));
  EXPECT_EQ(stored["im"], Value::array({"l1"}));
  // A column that was never written reads back as nil, not as an empty text.
  EXPECT_TRUE(stored["dts"].isNil());

  // A list with entries replaces the stored one instead of adding to it, and its empty text is
  // dropped: s1, s2 become s3 alone.
  ASSERT_TRUE(manage.updateAppsInfo({app("11", {{"it", Value::array({"s3", ""})}})}));
  EXPECT_EQ(read("11")["it"], Value::array({"s3"}));
}

// A record of a stored app that names no column but its id changes nothing and the write goes on.
TEST_F(CatalogueRecordsTest, AnIdAloneForAStoredAppLeavesItAndTheRestOfTheWriteGoesOn) {
  ASSERT_TRUE(manage.updateAppsInfo({app("11", {{"n", "Tide"}})}));
  // The bare id comes first, so if it ended the write, app 13 would be missing.
  EXPECT_TRUE(manage.updateAppsInfo({app("11"), app("13", {{"n", "Moon"}})}));
  EXPECT_EQ(read("11")["n"], Value("Tide"));
  EXPECT_EQ(read("13")["n"], Value("Moon"));
}

TEST_F(CatalogueRecordsTest, AppWithoutScreenshotsReadsBackWithEmptyArrays) {
  ASSERT_TRUE(manage.updateAppsInfo({app("12", {{"n", "Plain"}})}));
  const Value stored = read("12");
  EXPECT_EQ(stored["it"], Value(Array{}));
  EXPECT_EQ(stored["im"], Value(Array{}));
}

TEST_F(CatalogueRecordsTest, HostileIdsAreStoredAndReadAsPlainValues) {
  // Pasted into a statement, the first id would match every row and the second would drop the
  // table. Bound as values, each finds its own row.
  const std::vector<std::string> ids{"1 or 1=1", "1; drop table apps", "5"};
  for (const std::string& id : ids) {
    ASSERT_TRUE(manage.updateAppsInfo({app(id, {{"n", Value("name of " + id)}, {"it", Value::array({"u"})}})}));
  }
  for (const std::string& id : ids) {
    SCOPED_TRACE(id);
    const std::optional<Array> found = manage.getApps(std::vector<std::string>{id});
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ((*found)[0]["n"], Value("name of " + id));
    EXPECT_EQ((*found)[0]["it"], Value::array({"u"}));
  }
  EXPECT_EQ(manage.getApps(std::nullopt)->size(), 3u);
}

TEST_F(CatalogueRecordsTest, IdsAreReadInBatchesOfAHundredInBatchOrder) {
  // Ids 1..250 given from the highest down: the first batch holds 250..151, the last 50..1.
  Array records;
  std::vector<std::string> ids;
  // Written in rising order but asked for in falling order, so the order of the batches cannot
  // come from the order of the rows in the file.
  for (int id = 1; id <= 250; ++id) records.push_back(app(std::to_string(id)));
  for (int id = 250; id >= 1; --id) ids.push_back(std::to_string(id));
  ASSERT_TRUE(manage.updateAppsInfo(records));
  const std::optional<Array> found = manage.getApps(ids);
  ASSERT_TRUE(found);
  ASSERT_EQ(found->size(), 250u);
  for (std::size_t i = 0; i < found->size(); ++i) {
    const int id = (*found)[i]["id"].intValue();
    const int batch = static_cast<int>(i / 100);
    // Only the batch is checked, since the order within one is left open. For i = 120 the batch is
    // 1, so the id must lie in 51..150.
    EXPECT_TRUE(id <= 250 - batch * 100 && id > 250 - (batch + 1) * 100) << i << " " << id;
  }
  // An empty list asks for no apps, whereas nullopt asks for all of them.
  EXPECT_EQ(manage.getApps(std::vector<std::string>{})->size(), 0u);
}

TEST_F(CatalogueRecordsTest, AlbumsAreWrittenAndUpdatedByTheirColumns) {
  ASSERT_TRUE(manage.updateAlbumsInfo({Value(Dictionary{{"id", 3}, {"ti", "Rainy days"}, {"t", 1}, {"c", "c.png"}})}));
  // The text "3" must reach the row written with the number 3. "mrk_type" is ignored without
  // failing the write, and the cover "c", not named here, stays.
  ASSERT_TRUE(manage.updateAlbumsInfo({Value(Dictionary{{"id", "3"}, {"ti", "Sunny days"}, {"mrk_type", 1}})}));
  EXPECT_EQ(manage.albumsIsExist("3"), std::optional<bool>(true));
  EXPECT_EQ(manage.albumsIsExist("4"), std::optional<bool>(false));
  const Value album = manage.getAlbums(std::vector<std::string>{"3"})->front();
  EXPECT_EQ(album, Value(Dictionary{{"id", "3"}, {"ti", "Sunny days"}, {"t", "1"}, {"c", "c.png"}}));
}

// Long texts fill the file long before the count does: past its bytes the apps and albums written
// longest ago go, each table by its share, an app with its screenshots; the spared app stays, and
// the freed pages are given back.
TEST_F(CatalogueRecordsTest, PastItsBytesTheOldestAppsAndAlbumsGoAndTheFileShrinks) {
  constexpr std::size_t most = 512u << 10;
  constexpr std::size_t trimmedTo = 384u << 10;
  // 40 apps of 32 KiB and 20 albums of 8 KiB make about 1440 KiB, well over twice the 512 KiB
  // bound.
  const std::string longText(32u << 10, 'x');
  Array apps;
  Array albums;
  for (int id = 1; id <= 40; ++id) {
    apps.push_back(app(std::to_string(id), {{"di", longText}, {"it", Value::array({"shot-" + std::to_string(id)})}}));
    if (id <= 20) albums.push_back(Value(Dictionary{{"id", id}, {"ti", longText.substr(0, 8u << 10)}}));
  }
  ASSERT_TRUE(manage.updateAppsInfo(apps));
  ASSERT_TRUE(manage.updateAlbumsInfo(albums));
  ASSERT_TRUE(manage.updateAppsInfo({app("2", {{"p", "0"}})}));  // written again: now among the newest
  ASSERT_GT(manage.usedBytes().value_or(0), 2 * most);
  // A bound of 2 MiB is above what is stored, so the trim must answer its default result: nothing
  // removed, not stopped.
  EXPECT_EQ(manage.trimToBytes(2u << 20, trimmedTo, {"1"}), std::optional(dataBaseManage::BytesTrim{}))
      << "within its bound";

  const std::optional<dataBaseManage::BytesTrim> trim = manage.trimToBytes(most, trimmedTo, {"1"});
  ASSERT_TRUE(trim);
  EXPECT_GT(trim->removed, 0u);
  EXPECT_FALSE(trim->stopped);
  // The fallback lies above the bound, so a failed usedBytes call fails the check instead of
  // passing it.
  EXPECT_LE(manage.usedBytes().value_or(most + 1), most);
  // App 3 is the oldest left to remove: 1 is spared, 2 was written again after the rest, and 40 is
  // among the newest.
  EXPECT_EQ(manage.existingAppIds({"1", "2", "3", "40"}), (std::set<std::string, std::less<>>{"1", "2", "40"}));
  EXPECT_EQ(manage.getAppImages(0, "3"), Array{});
  // Type 0 selects the screenshots written under "it".
  EXPECT_EQ(manage.getAppImages(0, "40"), Array{Value("shot-40")});
  EXPECT_EQ(manage.albumsIsExist("1"), std::optional<bool>(false));
  EXPECT_EQ(manage.albumsIsExist("20"), std::optional<bool>(true));
  EXPECT_LE(platform::files::fileSize(path).value_or(~0ull), 2 * most) << "the freed pages given back";
  EXPECT_EQ(manage.trimToBytes(most, trimmedTo, {"1"}), std::optional(dataBaseManage::BytesTrim{}));
}

// A file many times its bound (as an earlier version with no bound on bytes could leave) is trimmed
// in steps that each stay done: a trim asked to stop after its first step keeps that step, the
// next one goes on from there, and the file gives its free pages back only once its rows fit.
TEST_F(CatalogueRecordsTest, FarPastItsBytesATrimStoppedAfterAStepKeepsItAndTheNextGoesOn) {
  constexpr std::size_t most = 256u << 10;
  constexpr std::size_t trimmedTo = 192u << 10;
  const std::string longText(32u << 10, 'x');
  Array apps;
  for (int id = 1; id <= 64; ++id) {
    apps.push_back(app(std::to_string(id), {{"di", longText}, {"it", Value::array({"shot-" + std::to_string(id)})}}));
  }
  ASSERT_TRUE(manage.updateAppsInfo(apps));
  const std::size_t planted = manage.usedBytes().value_or(0);
  const std::uint64_t plantedFile = platform::files::fileSize(path).value_or(0);
  // The texts alone come to 64 × 32 KiB = 2 MiB, exactly 8 × most; the other columns and the page
  // overhead carry the total past it.
  ASSERT_GT(planted, 8 * most);

  std::size_t before = planted;
  // True while nothing has been removed since before was last set, so the trim is told to stop
  // once a step has lowered the used bytes. It captures by reference, so updating before readies
  // it for the next round.
  const auto untilAStepIsDone = [&] { return manage.usedBytes() == before; };
  // App 1 is spared, so the oldest removable app is 2 in the first round and 3 in the second.
  for (const char* gone : {"2", "3"}) {
    SCOPED_TRACE(gone);
    const std::optional<dataBaseManage::BytesTrim> trim = manage.trimToBytes(most, trimmedTo, {"1"}, untilAStepIsDone);
    EXPECT_EQ(trim, std::optional(dataBaseManage::BytesTrim{1, true}));
    const std::size_t used = manage.usedBytes().value_or(before);
    EXPECT_LT(used, before);
    before = used;
    dataBaseManage reader;  // what was committed, through a connection of its own
    ASSERT_TRUE(reader.loadData(path));
    EXPECT_FALSE(reader.appIsExist(gone));
    EXPECT_TRUE(reader.appIsExist("4"));
    EXPECT_EQ(reader.getAppImages(0, gone), Array{});
    // usedBytes has fallen while the file kept its size: the removed rows' pages are free but
    // still inside the file.
    EXPECT_EQ(platform::files::fileSize(path), std::optional(plantedFile)) << "no free page given back yet";
  }

  const std::optional<dataBaseManage::BytesTrim> rest = manage.trimToBytes(most, trimmedTo, {"1"});
  ASSERT_TRUE(rest);
  EXPECT_FALSE(rest->stopped);
  // 62 apps are left and no more than eight 32 KiB texts fit in 256 KiB, so at least 54 must go;
  // 40 is a loose lower limit.
  EXPECT_GT(rest->removed, 40u);
  EXPECT_LE(manage.usedBytes().value_or(before), most);
  EXPECT_EQ(manage.existingAppIds({"1", "4", "64"}), (std::set<std::string, std::less<>>{"1", "64"}));
  EXPECT_LE(platform::files::fileSize(path).value_or(plantedFile), 2 * most) << "the free pages given back at the end";
}

TEST_F(CatalogueRecordsTest, FailedWriteLeavesNothingBehind) {
  platform::SqliteDatabase other;
  ASSERT_TRUE(other.open(path));
  // The trigger is stored in the file, so it also acts on inserts made through manage's own
  // connection.
  ASSERT_TRUE(other.executeUpdate(
      "CREATE TRIGGER refuse_images BEFORE INSERT ON images BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  // App 20 has no screenshots, so the trigger does not touch it. RAISE(ABORT) undoes only the
  // failing statement, so app 20 can be absent afterwards only if the whole call is one unit that
  // is rolled back.
  EXPECT_FALSE(manage.updateAppsInfo({app("20", {{"n", "First"}}), app("21", {{"it", Value::array({"x"})}})}));
  EXPECT_EQ(manage.getApps(std::nullopt)->size(), 0u);
  ASSERT_TRUE(other.executeUpdate("DROP TRIGGER refuse_images"));
  // The same records now go in, which shows that the failed call left no open transaction or
  // partial row in the way.
  EXPECT_TRUE(manage.updateAppsInfo({app("20", {{"n", "First"}}), app("21", {{"it", Value::array({"x"})}})}));
  EXPECT_EQ(manage.getApps(std::nullopt)->size(), 2u);
}

}  // namespace
