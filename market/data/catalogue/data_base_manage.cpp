/*
 * Keeps app and album records, with the apps' screenshot addresses, in an SQLite file. loadData
 * has to succeed before anything else is called: it opens, upgrades or replaces the file behind
 * the shared connection. Record writes first move the named rows behind the rest, then upsert
 * their columns, all in one transaction, so rowid order doubles as age. The trims rely on that
 * order and delete from the lowest rowid up, either by row count or by bytes in use. Reads go
 * through selectBatches, which turns rows back into text records and, for apps, adds the
 * screenshot lists.
 */
#include "market/data/catalogue/data_base_manage.h"

#include <algorithm>
#include <limits>
#include <map>
#include <span>

#include "market/data/catalogue/market_app_record.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"

namespace {

using platform::Array;
using platform::Value;

constexpr const char* kCatalogueLog = "market";
// Names the row of the properties table that holds the schema version; getDBVersion and
// setCurrentVersion2DB have to agree on it.
constexpr const char* kVersionName = "database_version";

// Declaring id as "int" rather than "INTEGER" keeps it apart from SQLite's rowid, which moveToEnd
// and the trims need as a separate measure of age. The column in is quoted because IN is an SQL
// keyword. The table already has the columns the upgrades add (iap, ent, itm, e, f, ju), so a new
// file needs no upgrade.
constexpr const char* kCreateAppsTable =
    "CREATE TABLE IF NOT EXISTS apps (    id int NOT NULL PRIMARY KEY UNIQUE,    lf varchar(50),    "
    "n varchar(50),    'in' varchar(50),    g varchar(50),    gn varchar(50),    r varchar(50),    "
    "p varchar(50),    u varchar(50),    sc varchar(50),    ud varchar(50),    s varchar(50),    "
    "ar varchar(50),    v varchar(50),    lic varchar(1024),    dic varchar(1024),    d varchar(50),    "
    "pp varchar(50),    dts varchar(50),    di  text,    nn varchar(50),    ent varchar(50),    "
    "iap varchar(50),    itm varchar(50),    e   varchar(50),    f   varchar(50),    ju   varchar(50)    );";
// No column is unique here, so inserting a list twice would store it twice; writeScreenshots
// therefore deletes an app's rows of a type before inserting new ones.
constexpr const char* kCreateImagesTable =
    "CREATE TABLE IF NOT EXISTS images (    id int(10) NOT NULL,    type integer NOT NULL,    "
    "url varchar(1024) NOT NULL)";
constexpr const char* kCreateImagesIndex = "CREATE INDEX IF NOT EXISTS appid_index ON images (id)";
constexpr const char* kCreateAlbumsTable =
    "CREATE TABLE IF NOT EXISTS albums    (id int NOT NULL PRIMARY KEY UNIQUE,    ti varchar(50),    "
    "ac varchar(50),    c varchar(1024),    t varchar(50)    )";
constexpr const char* kCreatePropertiesTable =
    "CREATE TABLE IF NOT EXISTS properties                        (name varchar(50) NOT NULL PRIMARY KEY "
    "UNIQUE,                        value int                        )";

// SQLite takes at most 32766 bound values in one statement; rows of a multi-row statement stay
// well below that.
constexpr std::size_t kCatalogueMaxBoundValues = 30000;
// Decides the statement size for rows of up to 60 values (30000 / 60 = 500); wider rows are
// limited by the bound values instead.
constexpr std::size_t kCatalogueMaxRowsPerStatement = 500;
// Also sizes the id lists of moveToEnd and existingAppIds, and caps the rows that one step of the
// bytes' trim removes.
constexpr std::size_t kCatalogueIdsPerDelete = 500;

// Needed for column names that are SQL keywords, such as in. A quote inside the name is not
// doubled, so the name must not contain one.
std::string quoted(std::string_view column) { return "\"" + std::string(column) + "\""; }

// SQL for the bytes a row's values of the columns hold, NULL counting none.
template <std::size_t N>
std::string bytesOfColumns(const std::array<std::string_view, N>& columns) {
  std::string sum;
  for (std::string_view column : columns) {
    // The cast makes length count bytes instead of characters: "é" in UTF-8 counts 2, not 1.
    // Without ifnull a single NULL column would turn the whole sum into NULL.
    sum += (sum.empty() ? "ifnull(length(CAST(" : " + ifnull(length(CAST(") + quoted(column) + " AS BLOB)), 0)";
  }
  return sum;
}

// A count of 3 gives "?,?,?". A count of 0 gives an empty text, so callers that build a VALUES row
// or an IN list pass at least 1.
std::string placeholders(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += i == 0 ? "?" : ",?";
  return text;
}

// The columns of the list that the record carries (the id excluded), in list order.
template <std::size_t N>
std::vector<std::string_view> presentColumns(const Value& record, const std::array<std::string_view, N>& columns) {
  std::vector<std::string_view> present;
  for (std::string_view column : columns) {
    // The id is left out because upsertStatement puts it first itself. A nil column is left out so
    // that an update keeps the value already stored instead of overwriting it with NULL.
    if (column != "id" && !record[column].isNil()) present.push_back(column);
  }
  return present;
}

// INSERT of the rows, or for an id already stored an update of the named columns only.
std::string upsertStatement(std::string_view table, const std::vector<std::string_view>& columns, std::size_t rows,
                            bool assignId) {
  // For table apps, columns n and v and two rows this builds INSERT INTO apps("id","n","v")
  // VALUES(?,?,?),(?,?,?) ON CONFLICT(id) DO UPDATE SET "n"=excluded."n","v"=excluded."v". The
  // word excluded stands for the row that could not be inserted.
  std::string names = "\"id\"";
  for (std::string_view column : columns) names += "," + quoted(column);
  std::string sql = "INSERT INTO " + std::string(table) + "(" + names + ") VALUES";
  const std::string row = "(" + placeholders(columns.size() + 1) + ")";
  for (std::size_t i = 0; i < rows; ++i) sql += (i == 0 ? "" : ",") + row;
  std::string assignments = assignId ? "\"id\"=excluded.\"id\"" : "";
  for (std::string_view column : columns) {
    if (!assignments.empty()) assignments += ",";
    assignments += quoted(column) + "=excluded." + quoted(column);
  }
  // A record with nothing but an id leaves no assignments, and an empty SET would be a syntax
  // error. Such a record still creates its row when the id is new.
  sql += assignments.empty() ? " ON CONFLICT(id) DO NOTHING" : " ON CONFLICT(id) DO UPDATE SET " + assignments;
  return sql;
}

// Writes records that carry the same columns, as few statements as the bound-value limit allows.
bool upsertGroup(platform::SqliteDatabase& db, std::string_view table, const std::vector<std::string_view>& columns,
                 std::span<const Value* const> records, bool assignId) {
  // One more than the columns, for the id that leads each row.
  const std::size_t perRow = columns.size() + 1;
  // With 100 values a row this gives min(500, 300) = 300 rows. The lower bound of 1 keeps the loop
  // below advancing even if a row had more values than the limit.
  const std::size_t rowsPerStatement =
      std::max<std::size_t>(1, std::min(kCatalogueMaxRowsPerStatement, kCatalogueMaxBoundValues / perRow));
  for (std::size_t start = 0; start < records.size(); start += rowsPerStatement) {
    const auto chunk = records.subspan(start, std::min(rowsPerStatement, records.size() - start));
    Array values;
    values.reserve(chunk.size() * perRow);
    for (const Value* record : chunk) {
      // The values have to follow the order of the names in upsertStatement: the id first, then
      // the columns in list order.
      values.emplace_back(market_record::idText((*record)["id"]));
      for (std::string_view column : columns) values.push_back(market_record::storedForm((*record)[column]));
    }
    if (!db.executeUpdate(upsertStatement(table, columns, chunk.size(), assignId), values)) return false;
  }
  return true;
}

// Runs of consecutive records with the same columns go out together.
template <std::size_t N>
bool upsertRecords(platform::SqliteDatabase& db, std::string_view table, const Array& records,
                   const std::array<std::string_view, N>& columnList, bool assignId) {
  // Points into the caller's array, so the records must stay in place until the run has been
  // written.
  std::vector<const Value*> run;
  std::vector<std::string_view> runColumns;
  for (const Value& record : records) {
    if (market_record::idText(record["id"]).empty()) continue;
    std::vector<std::string_view> columns = presentColumns(record, columnList);
    // One statement has one column list, so a change of columns ends the run: records with columns
    // A, A, B, A go out as three groups. Joining the two A groups would change the order in which
    // new rows get their rowids, and which of two records with the same id is written last.
    if (!run.empty() && columns != runColumns) {
      if (!upsertGroup(db, table, runColumns, run, assignId)) return false;
      run.clear();
    }
    runColumns = std::move(columns);
    run.push_back(&record);
  }
  // Writes the last run, which no change of columns has ended. A list without usable records
  // succeeds without running a statement.
  return run.empty() || upsertGroup(db, table, runColumns, run, assignId);
}

// The ids of the records, as the catalogue writes them; records without one are passed over.
std::vector<std::string> recordIds(const Array& records) {
  std::vector<std::string> ids;
  ids.reserve(records.size());
  for (const Value& record : records) {
    std::string id = market_record::idText(record["id"]);
    if (!id.empty()) ids.push_back(std::move(id));
  }
  return ids;
}

// A row as the catalogue hands it out: every column that is not NULL, as text.
Value rowRecord(const platform::SqliteResultSet& rows) {
  platform::Dictionary record;
  for (int i = 0; i < rows.columnCount(); ++i) {
    const Value value = rows.columnAtIndex(i);
    // Numbers become text too, so an id stored as a number comes out as the text attachScreenshots
    // looks up. A NULL column leaves no key in the record.
    if (value.isText()) {
      record[rows.columnName(i)] = value;
    } else if (value.isNumber()) {
      record[rows.columnName(i)] = Value(value.description());
    }
  }
  return Value(std::move(record));
}

}  // namespace

bool dataBaseManage::loadData(const std::string& path) {
  bool isDirectory = false;
  const bool existed = platform::files::exists(path, &isDirectory);
  // A directory in the file's place cannot be opened as a database, so it is removed instead of
  // being moved aside.
  if (existed && isDirectory) {
    platform::files::remove(path);
    return openNew(path);
  }
  if (!existed) return openNew(path);
  if (db_.open(path) && upgradeDB()) return true;
  // The connection has to let go of the file before it is moved, and openNew then uses the same
  // db_ for the replacement.
  db_.close();
  const std::string aside = platform::files::moveAside(path);
  platform::log(kCatalogueLog, "apps.dat is no catalogue of a known version; kept as " + aside);
  // An empty name is taken as a failed move. Stopping there keeps openNew from working on the old
  // file that is still at the path.
  return !aside.empty() && openNew(path);
}

bool dataBaseManage::openNew(const std::string& path) {
  if (!db_.open(path)) return false;
  // A file whose tables cannot be made is closed again, so that a false answer leaves no open
  // connection to a half-built schema.
  if (!createTables()) {
    db_.close();
    return false;
  }
  // Comes after createTables because the row goes into the properties table. The file has no such
  // row yet, hence the insert form.
  setCurrentVersion2DB(false);
  return true;
}

bool dataBaseManage::createTables() {
  // The order matters for the index, which can only be created once the images table exists.
  for (const char* statement : {kCreateAppsTable, kCreateImagesTable, kCreateImagesIndex, kCreateAlbumsTable,
                                kCreatePropertiesTable}) {
    if (!db_.executeUpdate(statement)) return false;
  }
  return true;
}

bool dataBaseManage::close() {
  db_.close();
  return true;
}

int dataBaseManage::getDBVersion() {
  platform::SqliteResultSet rows = db_.executeQuery("select value from properties where name = ?", {kVersionName});
  if (!rows.next()) return -1;
  const Value value = rows.columnAtIndex(0);
  // A NULL value counts as no version, so upgradeDB refuses the file just as it does when the row
  // is missing.
  return value.isNumber() || value.isText() ? value.intValue() : -1;
}

void dataBaseManage::setCurrentVersion2DB(bool exists) {
  // The name is the primary key of properties: inserting over an existing row would fail, and
  // updating a missing one would change nothing. The caller has to know which case it has.
  if (exists) {
    db_.executeUpdate("UPDATE properties SET value=? WHERE name=?", {kCurrentVersion, kVersionName});
  } else {
    db_.executeUpdate("INSERT INTO properties(name,value) VALUES(?, ?)", {kVersionName, kCurrentVersion});
  }
}

// ALTER TABLE takes part in the transaction, so if one column cannot be added, for example because
// it already exists, the ones added before it are taken back as well.
bool dataBaseManage::addColumns(const std::vector<const char*>& columns) {
  return db_.inTransaction([&] {
    for (const char* column : columns) {
      if (!db_.executeUpdate("ALTER TABLE  apps ADD  " + quoted(column) + " varchar(50);")) return false;
    }
    return true;
  });
}

bool dataBaseManage::upgradeFromOld(int from, int to) {
  // Going from 0 adds the three columns and then the same e that a version 2 file lacks, so both
  // paths arrive at the same set of columns for version 3.
  if (from == 0 && to == 3) return addColumns({"iap", "ent", "itm"}) && addColumns({"e"});
  if (from == 2 && to == 3) return addColumns({"e"});
  if (from == 3 && to == 5) return addColumns({"f", "ju"});
  return false;
}

bool dataBaseManage::upgradeDB() {
  const int version = getDBVersion();
  if (version == kCurrentVersion) return true;
  if (version != 0 && version != 2 && version != 3) return false;
  // Upgrades run through version 3: a file at 0 goes 0 to 3 to 5, one at 2 goes 2 to 3 to 5, and
  // one at 3 skips this step.
  if (version != 3 && !upgradeFromOld(version, 3)) return false;
  if (!upgradeFromOld(3, kCurrentVersion)) return false;
  setCurrentVersion2DB(true);
  // setCurrentVersion2DB reports no result, so reading the version back is what shows whether the
  // update reached the file.
  return getDBVersion() == kCurrentVersion;
}

bool dataBaseManage::updateAppsInfo(const Array& records) {
  return db_.inTransaction([&] {
    // The move copies whole rows, so columns the new records do not carry survive it. The upsert
    // then updates the moved rows in place and appends the new ones behind them. False from one of
    // the calls skips the rest and rolls the transaction back.
    return moveToEnd("apps", recordIds(records)) && writeAppRows(records) && writeScreenshots(records, 0) &&
           writeScreenshots(records, 1);
  });
}

bool dataBaseManage::writeAppRows(const Array& records) {
  return upsertRecords(db_, "apps", records, market_record::kAppColumns, false);
}

// The screenshots of one type of every record that brings a list with an address in it: the stored
// ones are deleted, the new ones inserted in list order. A list without one keeps them.
bool dataBaseManage::writeScreenshots(const Array& records, int type) {
  const std::string_view key = type == 0 ? market_record::kSmallScreenshots : market_record::kLargeScreenshots;
  std::vector<std::string> ids;
  // A flat list of id and address in turn: two apps with 2 and 1 addresses give 6 values. The type
  // is not among them, as it is written into the SQL text.
  Array rows;
  for (const Value& record : records) {
    const std::string id = market_record::idText(record["id"]);
    const Value urls = market_record::storedScreenshots(record[key]);
    // A nil list means the record brings no address of this type. Its id must stay out of ids, or
    // the delete below would remove the stored screenshots.
    if (id.empty() || urls.isNil()) continue;
    ids.push_back(id);
    for (const Value& url : urls.arrayItems()) {
      rows.emplace_back(id);
      rows.push_back(url);
    }
  }
  const std::string typeText = std::to_string(type);
  // All deletes run before the first insert; a delete after it could remove addresses that were
  // just written.
  for (std::size_t start = 0; start < ids.size(); start += kCatalogueIdsPerDelete) {
    const std::size_t count = std::min(kCatalogueIdsPerDelete, ids.size() - start);
    Array bound(ids.begin() + static_cast<std::ptrdiff_t>(start),
                ids.begin() + static_cast<std::ptrdiff_t>(start + count));
    if (!db_.executeUpdate("delete from images where type = " + typeText + " and id in (" + placeholders(count) + ")",
                           bound)) {
      return false;
    }
  }
  const std::size_t valuesPerStatement = kCatalogueMaxBoundValues;  // an even count: two per row
  for (std::size_t start = 0; start < rows.size(); start += valuesPerStatement) {
    const std::size_t count = std::min(valuesPerStatement, rows.size() - start);
    std::string sql = "INSERT INTO images(id,type,url) VALUES";
    // Four values of type 1 give VALUES(?,1,?),(?,1,?). At the limit of 30000 values a statement
    // inserts 15000 rows.
    for (std::size_t i = 0; i < count / 2; ++i) sql += (i == 0 ? "(?," : ",(?,") + typeText + ",?)";
    Array bound(rows.begin() + static_cast<std::ptrdiff_t>(start),
                rows.begin() + static_cast<std::ptrdiff_t>(start + count));
    if (!db_.executeUpdate(sql, bound)) return false;
  }
  return true;
}

// --- The bound --------------------------------------------------------------------------------------
// A table's rowids follow the order in which its ids were last written: a write moves the rows it
// names behind every other row (through a copy, as an update keeps a row's place), so the bound
// removes what the market showed longest ago.

bool dataBaseManage::moveToEnd(const char* table, const std::vector<std::string>& ids) {
  const std::string source(table);
  // A temporary table lives as long as the connection, so later calls find it again and IF NOT
  // EXISTS leaves it as it is.
  const std::string copy = "temp.moved_" + source;
  if (ids.empty()) return true;
  // WHERE 0 matches no row and takes over just the columns and their order. The SELECT * inserts
  // below match columns by position, so the source table must not gain columns once its copy
  // exists; the upgrades run earlier, in loadData.
  if (!db_.executeUpdate("CREATE TEMP TABLE IF NOT EXISTS moved_" + source + " AS SELECT * FROM " + source +
                         " WHERE 0")) {
    return false;
  }
  for (std::size_t start = 0; start < ids.size(); start += kCatalogueIdsPerDelete) {
    const std::size_t count = std::min(kCatalogueIdsPerDelete, ids.size() - start);
    const Array bound(ids.begin() + static_cast<std::ptrdiff_t>(start),
                      ids.begin() + static_cast<std::ptrdiff_t>(start + count));
    const std::string named = " WHERE id IN (" + placeholders(count) + ")";
    // Clears the previous batch, copies the named rows, deletes them and inserts them again, where
    // SQLite gives each the highest rowid plus one. With ids a to e at rowids 1 to 5, moving b and
    // d leaves a, c and e at 1, 3 and 5 and puts b at 6 and d at 7. Without the first DELETE, a
    // second batch would insert the first batch's rows again and break the primary key.
    if (!db_.executeUpdate("DELETE FROM " + copy) ||
        !db_.executeUpdate("INSERT INTO " + copy + " SELECT * FROM " + source + named + " ORDER BY rowid", bound) ||
        !db_.executeUpdate("DELETE FROM " + source + named, bound) ||
        !db_.executeUpdate("INSERT INTO " + source + " SELECT * FROM " + copy + " ORDER BY rowid")) {
      return false;
    }
  }
  return true;
}

std::optional<std::size_t> dataBaseManage::trimApps(std::size_t most, const std::set<std::string, std::less<>>& spared) {
  return trimTable("apps", most, spared, true);
}

// Passes false because the images table belongs to the apps: an album's id may equal an app's,
// whose screenshots must stay.
std::optional<std::size_t> dataBaseManage::trimAlbums(std::size_t most,
                                                      const std::set<std::string, std::less<>>& spared) {
  return trimTable("albums", most, spared, false);
}

std::optional<std::size_t> dataBaseManage::trimTable(const char* table, std::size_t most,
                                                     const std::set<std::string, std::less<>>& spared,
                                                     bool withScreenshots) {
  const std::optional<std::size_t> stored = rowCount(table);
  if (!stored) return std::nullopt;
  // Also guards the subtraction below, which is unsigned and would wrap around for a table under
  // its limit.
  if (*stored <= most) return 0;
  // With 1200 rows stored and a limit of 1000 this asks for the 200 oldest. Spared rows can leave
  // fewer to choose from, so the table may stay above the limit and the answer be smaller than the
  // excess.
  const std::optional<std::vector<std::string>> doomed = oldestIds(table, *stored - most, spared);
  if (!doomed) return std::nullopt;
  const bool removed = db_.inTransaction(
      [&] { return deleteIds(table, *doomed) && (!withScreenshots || deleteIds("images", *doomed)); });
  if (!removed) return std::nullopt;
  return doomed->size();
}

std::optional<std::size_t> dataBaseManage::pragmaNumber(const char* name) {
  platform::SqliteResultSet rows = db_.executeQuery(std::string("PRAGMA ") + name);
  if (!rows.next() || db_.hadError()) return std::nullopt;
  return static_cast<std::size_t>(std::max<std::int64_t>(0, rows.columnAtIndex(0).integerValue()));
}

std::optional<std::size_t> dataBaseManage::usedBytes() {
  const std::optional<std::size_t> pages = pragmaNumber("page_count");
  const std::optional<std::size_t> free = pragmaNumber("freelist_count");
  const std::optional<std::size_t> pageSize = pragmaNumber("page_size");
  if (!pages || !free || !pageSize) return std::nullopt;
  // With 1000 pages, 200 of them free, and 4096 bytes a page, this gives 800 * 4096 = 3276800. The
  // three numbers come from separate statements, so min keeps the unsigned subtraction from
  // wrapping around.
  return (*pages - std::min(*pages, *free)) * *pageSize;
}

// Each table gives up the same share of the bytes its rows hold, its oldest rows first: the pages
// in use shrink with the values in them. A file far past its bound (an earlier version's, with no
// bound on bytes) takes many steps; each one kept, a trim ended with the program goes on at the
// next call instead of rolling everything back.
std::optional<dataBaseManage::BytesTrim> dataBaseManage::trimToBytes(
    std::size_t most, std::size_t trimmedTo, const std::set<std::string, std::less<>>& sparedApps,
    const std::function<bool()>& goOn) {
  const std::optional<std::size_t> used = usedBytes();
  if (!used) return std::nullopt;
  BytesTrim trim;
  if (*used > most) {
    // With 40 MiB in use and a target of 30 MiB the share is 1 - 30/40 = 0.25. The min keeps it
    // from going negative when the target lies above what is in use, and used is above most here,
    // so it is not zero.
    const double share = 1.0 - static_cast<double>(std::min(trimmedTo, *used)) / static_cast<double>(*used);
    // Both tables are measured before the first row goes, so a stop while measuring leaves the
    // file unchanged.
    const std::optional<std::vector<MeasuredRow>> apps = oldestRowsHolding("apps", share, sparedApps, goOn, trim);
    const std::optional<std::vector<MeasuredRow>> albums =
        apps ? oldestRowsHolding("albums", share, {}, goOn, trim) : std::nullopt;
    // An empty result stands for a stop as well as for an error; trim.stopped tells them apart.
    if (!apps || !albums) return trim.stopped ? std::optional(trim) : std::nullopt;
    // At least 1, because with 0 removeInSteps would put no row into a step and loop without end.
    const std::size_t stepBytes = std::max<std::size_t>(1, most / 8);
    // removeInSteps also answers true when it was stopped, so the flag has to be checked before
    // the albums get their turn.
    if (!removeInSteps("apps", *apps, stepBytes, goOn, trim) ||
        (!trim.stopped && !removeInSteps("albums", *albums, stepBytes, goOn, trim))) {
      return std::nullopt;
    }
    if (trim.stopped) return trim;
  }
  // Freed pages are reused by later writes; past the bound they are given back, so that a file
  // that had grown large shrinks once, after its last step.
  if (usedBytes().value_or(most + 1) <= most) giveBackFreePages(most);
  return trim;
}

void dataBaseManage::giveBackFreePages(std::size_t most) {
  const std::optional<std::size_t> free = pragmaNumber("freelist_count");
  const std::optional<std::size_t> pageSize = pragmaNumber("page_size");
  // With a limit of 32 MiB and pages of 4096 bytes this needs more than 8192 free pages. VACUUM
  // rewrites the whole file, fails inside a transaction and may change rowids, so it has to come
  // after the steps that delete by rowid.
  if (free && pageSize && *free * *pageSize > most) db_.executeUpdate("VACUUM");
}

bool dataBaseManage::removeInSteps(const char* table, const std::vector<MeasuredRow>& rows, std::size_t stepBytes,
                                   const std::function<bool()>& goOn, BytesTrim& trim) {
  std::size_t start = 0;
  while (start < rows.size()) {
    // Asked between transactions, so whatever happens during the call cannot fall into a half-done
    // step. Stopping is no error, hence the true answer.
    if (!goOn()) {
      trim.stopped = true;
      return true;
    }
    std::size_t end = start;
    std::size_t bytes = 0;
    // A step ends with the row that reaches stepBytes: at 100, rows of 60, 50 and 30 bytes give
    // one step of 110 and one of 30. A single larger row forms a step of its own, and the row cap
    // keeps many tiny rows within one statement.
    while (end < rows.size() && end - start < kCatalogueIdsPerDelete && bytes < stepBytes) {
      bytes += rows[end++].bytes;
    }
    const std::span<const MeasuredRow> step(rows.data() + start, end - start);
    if (!db_.inTransaction([&] { return removeRows(table, step); })) return false;
    trim.removed += step.size();
    start = end;
  }
  return true;
}

// By rowid: a row written again between two steps has moved to a new rowid behind the rest, so it
// stays. A rowid goes back into use only past the table's highest, which the oldest-first steps
// remove last, if at all.
bool dataBaseManage::removeRows(const char* table, std::span<const MeasuredRow> rows) {
  Array rowids;
  Array ids;
  for (const MeasuredRow& row : rows) {
    rowids.emplace_back(row.rowid);
    ids.emplace_back(row.id);
  }
  const std::string named = placeholders(rows.size());
  // The apps have to go before their images, because the second delete checks which apps are still
  // there.
  if (!db_.executeUpdate("delete from " + std::string(table) + " where rowid in (" + named + ")", rowids)) return false;
  if (std::string_view(table) != "apps") return true;
  // An app written again since it was measured still exists under a new rowid, and the condition
  // keeps its screenshots.
  return db_.executeUpdate("delete from images where id in (" + named +
                               ") and not exists (select 1 from apps where apps.id = images.id)",
                           ids);
}

std::optional<std::vector<dataBaseManage::MeasuredRow>> dataBaseManage::oldestRowsHolding(
    const char* table, double share, const std::set<std::string, std::less<>>& spared,
    const std::function<bool()>& goOn, BytesTrim& trim) {
  std::optional<std::vector<MeasuredRow>> rows = measuredRows(table, goOn, trim);
  if (!rows) return std::nullopt;
  std::size_t total = 0;
  // Spared rows count towards the total, so the other rows make up for them.
  for (const MeasuredRow& row : *rows) total += row.bytes;
  const double wanted = share * static_cast<double>(total);
  std::vector<MeasuredRow> oldest;
  double freed = 0;
  for (MeasuredRow& row : *rows) {
    // With rows of 10, 20, 30 and 40 bytes and a share of 0.25, 25 bytes are wanted: 10 and 20 are
    // taken, freeing 30. If the first row is spared, 20 and 30 go instead. A share of 0 takes
    // nothing.
    if (freed >= wanted) break;
    if (spared.contains(row.id)) continue;
    freed += static_cast<double>(row.bytes);
    oldest.push_back(std::move(row));
  }
  return oldest;
}

// A few rows a statement: a row may hold a whole answer's megabyte, and goOn may let the file's
// other users in between two statements.
std::optional<std::vector<dataBaseManage::MeasuredRow>> dataBaseManage::measuredRows(
    const char* table, const std::function<bool()>& goOn, BytesTrim& trim) {
  constexpr std::int64_t kRowsMeasuredAtOnce = 64;
  const bool apps = std::string_view(table) == "apps";
  std::string sum = apps ? bytesOfColumns(market_record::kAppColumns) : bytesOfColumns(market_record::kAlbumColumns);
  // An app's screenshots are deleted with it, so their bytes count towards its row.
  if (apps) sum += " + (select ifnull(sum(length(CAST(url AS BLOB))), 0) from images where images.id = apps.id)";
  // Each statement resumes behind the last rowid read, so no query stays open while goOn runs, and
  // rows deleted in the meantime do not shift the position as an OFFSET would.
  const std::string query = "select rowid, id, " + sum + " from " + std::string(table) +
                            " where rowid > ? order by rowid limit " + std::to_string(kRowsMeasuredAtOnce);
  std::vector<MeasuredRow> found;
  // Starts at the lowest number rather than 0 because SQLite allows negative rowids.
  std::int64_t after = std::numeric_limits<std::int64_t>::min();
  for (bool more = true; more;) {
    if (!goOn()) {
      trim.stopped = true;
      return std::nullopt;
    }
    platform::SqliteResultSet rows = db_.executeQuery(query, {Value(after)});
    if (!rows.isValid()) return std::nullopt;
    std::int64_t read = 0;
    while (rows.next()) {
      after = rows.columnAtIndex(0).integerValue();
      found.push_back({after, market_record::idText(rows.columnAtIndex(1)),
                       static_cast<std::size_t>(std::max<std::int64_t>(0, rows.columnAtIndex(2).integerValue()))});
      ++read;
    }
    // next() answers false at the end of the rows and after an error alike, so a partial list has
    // to be ruled out here.
    if (db_.hadError()) return std::nullopt;
    // A batch that is not full is the last: 130 rows are read as 64, 64 and 2. For 128 rows a
    // third, empty batch ends the loop.
    more = read == kRowsMeasuredAtOnce;
  }
  return found;
}

std::optional<std::size_t> dataBaseManage::rowCount(const char* table) {
  platform::SqliteResultSet rows = db_.executeQuery("select count(*) from " + std::string(table));
  // count(*) gives one row even for an empty table, so having no row means the query failed.
  if (!rows.next() || db_.hadError()) return std::nullopt;
  return static_cast<std::size_t>(std::max<std::int64_t>(0, rows.columnAtIndex(0).integerValue()));
}

// The ids of the `count` rows written longest ago, passing over the spared ones.
std::optional<std::vector<std::string>> dataBaseManage::oldestIds(
    const char* table, std::size_t count, const std::set<std::string, std::less<>>& spared) {
  // The limit leaves room for every spared id being among the oldest: for 200 rows and 5 spared
  // ids, 205 are read. The loop stops as soon as it has enough.
  platform::SqliteResultSet rows =
      db_.executeQuery("select id from " + std::string(table) + " order by rowid limit ?",
                       {Value(static_cast<std::int64_t>(count + spared.size()))});
  if (!rows.isValid()) return std::nullopt;
  std::vector<std::string> ids;
  while (ids.size() < count && rows.next()) {
    std::string id = market_record::idText(rows.columnAtIndex(0));
    if (!spared.contains(id)) ids.push_back(std::move(id));
  }
  if (db_.hadError()) return std::nullopt;
  return ids;
}

// Several batches may run, so the caller has to hold a transaction if they are to succeed or fail
// together. An empty list runs no statement.
bool dataBaseManage::deleteIds(const char* table, const std::vector<std::string>& ids) {
  for (std::size_t start = 0; start < ids.size(); start += kCatalogueIdsPerDelete) {
    const std::size_t count = std::min(kCatalogueIdsPerDelete, ids.size() - start);
    Array bound(ids.begin() + static_cast<std::ptrdiff_t>(start),
                ids.begin() + static_cast<std::ptrdiff_t>(start + count));
    if (!db_.executeUpdate("delete from " + std::string(table) + " where id in (" + placeholders(count) + ")", bound)) {
      return false;
    }
  }
  return true;
}

bool dataBaseManage::updateImageListTable(int type, const Array& urls, const std::string& id) {
  // Wraps the addresses in a single record with the key writeScreenshots reads for this type, so
  // both ways of writing share the same code.
  Array record{Value(platform::Dictionary{
      {"id", Value(id)}, {std::string(type == 0 ? market_record::kSmallScreenshots : market_record::kLargeScreenshots),
                          Value(urls)}})};
  // writeScreenshots keeps the stored rows when a list has no address, so clearing an app's
  // screenshots needs a delete of its own.
  if (urls.empty()) {
    return db_.executeUpdate("delete from images where id = ? and type = " + std::to_string(type), {id});
  }
  return writeScreenshots(record, type);
}

bool dataBaseManage::appIsExist(const std::string& id) {
  platform::SqliteResultSet rows = db_.executeQuery("select id from apps where id = ?", {id});
  // A failed query answers false just like a missing app; albumsIsExist is the one that tells the
  // two apart.
  return rows.next() && !db_.hadError();
}

std::set<std::string, std::less<>> dataBaseManage::existingAppIds(const std::vector<std::string>& ids) {
  // The ids pass through idText on the way in, so they can be compared with the texts recordIds
  // produces. An id given twice appears once.
  std::set<std::string, std::less<>> found;
  for (std::size_t start = 0; start < ids.size(); start += kCatalogueIdsPerDelete) {
    const std::size_t count = std::min(kCatalogueIdsPerDelete, ids.size() - start);
    platform::SqliteResultSet rows = db_.executeQuery(
        "select id from apps where id in (" + placeholders(count) + ")",
        Array(ids.begin() + static_cast<std::ptrdiff_t>(start), ids.begin() + static_cast<std::ptrdiff_t>(start + count)));
    while (rows.next()) found.insert(market_record::idText(rows.columnAtIndex(0)));
  }
  return found;
}

// Rowid order is list order here, because writeScreenshots inserts the addresses in that order. An
// app without screenshots gives an empty array, as distinct from nothing on an error.
std::optional<Array> dataBaseManage::getAppImages(int type, const std::string& id) {
  platform::SqliteResultSet rows = db_.executeQuery(
      "select url from images where id = ? and type = " + std::to_string(type) + " order by rowid", {id});
  if (!rows.isValid()) return std::nullopt;
  Array urls;
  while (rows.next()) {
    const Value url = rows.columnAtIndex(0);
    if (url.isText() && !url.text().empty()) urls.push_back(url);
  }
  if (db_.hadError()) return std::nullopt;
  return urls;
}

std::optional<Array> dataBaseManage::getApps(const std::optional<std::vector<std::string>>& ids) {
  return selectBatches(ids, "apps", true);
}

std::optional<bool> dataBaseManage::albumsIsExist(const std::string& id) {
  platform::SqliteResultSet rows = db_.executeQuery("select id from albums where id = ?", {id});
  if (!rows.isValid()) return std::nullopt;
  // The row is fetched before hadError is asked, because a query can still fail while it is being
  // stepped.
  const bool found = rows.next();
  if (db_.hadError()) return std::nullopt;
  return found;
}

bool dataBaseManage::updateAlbumsInfo(const Array& records) {
  return db_.inTransaction([&] { return moveToEnd("albums", recordIds(records)) && writeAlbumRows(records); });
}

bool dataBaseManage::writeAlbumRows(const Array& records) {
  // An album's update names its id among the columns, as the album writer always did.
  return upsertRecords(db_, "albums", records, market_record::kAlbumColumns, true);
}

std::optional<Array> dataBaseManage::getAlbums(const std::optional<std::vector<std::string>>& ids) {
  return selectBatches(ids, "albums", false);
}

std::optional<Array> dataBaseManage::selectBatches(const std::optional<std::vector<std::string>>& ids,
                                                   const char* table, bool withScreenshots) {
  if (!db_.isOpen()) return std::nullopt;
  Array result;
  // Without ids the loop runs once and reads the whole table with no WHERE. An empty id list gives
  // 0, so no query runs and the answer is an empty array; 250 ids make batches of 100, 100 and 50.
  const std::size_t total = ids ? ids->size() : 1;
  for (std::size_t start = 0; start < total; start += kMaxQueryAppsCount) {
    std::string sql = "select * from " + std::string(table);
    Array bound;
    std::vector<std::string> batchIds;
    if (ids) {
      const std::size_t count = std::min(kMaxQueryAppsCount, total - start);
      batchIds.assign(ids->begin() + static_cast<std::ptrdiff_t>(start),
                      ids->begin() + static_cast<std::ptrdiff_t>(start + count));
      sql += " where ";
      // Three ids give "id = ? or id = ? or id = ? ". Unknown ids yield no row, and an id repeated
      // within a batch yields one, so the result can be shorter than the list and cannot be
      // matched to it by position.
      for (std::size_t i = 0; i < count; ++i) sql += i + 1 < count ? "id = ? or " : "id = ? ";
      bound.assign(batchIds.begin(), batchIds.end());
    }
    platform::SqliteResultSet rows = db_.executeQuery(sql, bound);
    if (!rows.isValid()) return std::nullopt;
    Array batch;
    while (rows.next()) batch.push_back(rowRecord(rows));
    if (db_.hadError()) return std::nullopt;
    // The whole-table case passes no ids, so that all screenshots are read at once instead of
    // through one huge id list.
    if (withScreenshots && !attachScreenshots(batch, ids ? &batchIds : nullptr)) return std::nullopt;
    std::move(batch.begin(), batch.end(), std::back_inserter(result));
  }
  return result;
}

// Sets "it" and "im" of every row, empty arrays for an app without screenshots: one query for the
// rows' ids (for all screenshots when the rows are the whole table), in the order they were written.
bool dataBaseManage::attachScreenshots(Array& rows, const std::vector<std::string>* ids) {
  // Maps an app's id to its small (first) and large (second) addresses, so one pass over the
  // images serves all rows.
  std::map<std::string, std::pair<Array, Array>, std::less<>> byId;
  // Skips the query when there is nothing to attach to.
  if (!rows.empty()) {
    std::string sql = "select id, type, url from images";
    if (ids) sql += " where id in (" + placeholders(ids->size()) + ")";
    sql += " order by rowid";
    platform::SqliteResultSet images = db_.executeQuery(sql, ids ? Array(ids->begin(), ids->end()) : Array{});
    if (!images.isValid()) return false;
    while (images.next()) {
      const Value url = images.columnAtIndex(2);
      if (!url.isText() || url.text().empty()) continue;
      auto& lists = byId[market_record::idText(images.columnAtIndex(0))];
      (images.columnAtIndex(1).intValue() == 0 ? lists.first : lists.second).push_back(url);
    }
    if (db_.hadError()) return false;
  }
  for (Value& row : rows) {
    // Finds the lists only if the row's id has the same text form as the keys, which is why
    // rowRecord turns numbers into text.
    auto found = byId.find(row["id"].text());
    row.set(market_record::kSmallScreenshots, found == byId.end() ? Array{} : found->second.first);
    row.set(market_record::kLargeScreenshots, found == byId.end() ? Array{} : found->second.second);
  }
  return true;
}
