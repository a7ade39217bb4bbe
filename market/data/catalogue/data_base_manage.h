#pragma once
// The one object that touches the market catalogue "apps.dat": it makes the schema of a new file,
// brings an older file up to schema version 5, writes market app and album records
// (market_app_record.h) and reads them back by id.
//
// Only the write-back cache (dataBaseWrapper) makes and calls it, always under that cache's lock,
// so it needs no lock of its own; one thread at a time. The bytes' trim asks its go-on question with
// no statement open, where the cache lets go of its lock between steps.
//
// Every value is bound, ids included, and column names come only from the fixed column lists, so
// no text of a record ever becomes SQL. A write is one transaction that is rolled back when any of
// its statements fails, so a failed write leaves the file as it was and the caller keeps the
// records for a later attempt.
//
// A file that is not a database, whose schema version is not one we can upgrade (none, or other
// than 0, 2, 3 and 5), or whose upgrade fails, is moved aside (kept as "apps.dat.damaged...") and
// a new database is made in its place, so the catalogue never runs without one.

#include <functional>
#include <optional>
#include <span>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/sqlite_database.h"
#include "platform/foundation/value.h"

class dataBaseManage {
 public:
  static constexpr int kCurrentVersion = 5;
  // Ids read in one statement.
  static constexpr std::size_t kMaxQueryAppsCount = 100;

  dataBaseManage() = default;
  dataBaseManage(const dataBaseManage&) = delete;
  dataBaseManage& operator=(const dataBaseManage&) = delete;

  // Opens or makes the file; false only when no database can be had at the path.
  bool loadData(const std::string& path);
  bool close();

  // The stored schema version; -1 without a version row or a properties table.
  int getDBVersion();
  // One step of (0, 3), (2, 3) or (3, 5); any other pair answers false and changes nothing.
  bool upgradeFromOld(int from, int to);

  // Writes every record with an id in one transaction; false (and nothing written) when any
  // statement fails.
  bool updateAppsInfo(const platform::Array& records);
  bool appIsExist(const std::string& id);
  // The ids of the list that the file holds (as the catalogue writes ids: texts of their values).
  std::set<std::string, std::less<>> existingAppIds(const std::vector<std::string>& ids);
  // Replaces one type (0 small, 1 large) of an app's screenshots with the non-empty texts given.
  bool updateImageListTable(int type, const platform::Array& urls, const std::string& id);
  // The screenshots of one type in the order written; nothing on a query error.
  std::optional<platform::Array> getAppImages(int type, const std::string& id);
  // The records of the ids in batches of kMaxQueryAppsCount, batch after batch (within a batch in
  // the database's order); every record of the file with no ids. Nothing on a query error.
  std::optional<platform::Array> getApps(const std::optional<std::vector<std::string>>& ids);

  // Past `most` rows, removes the ones written longest ago, except the spared ids; an app goes with its
  // screenshots. One transaction: on a failure nothing goes and nothing is answered. Answers how
  // many rows went.
  std::optional<std::size_t> trimApps(std::size_t most, const std::set<std::string, std::less<>>& spared);
  std::optional<std::size_t> trimAlbums(std::size_t most, const std::set<std::string, std::less<>>& spared);
  // The bytes of the file's pages that hold something (its free pages left out); nothing on an error.
  std::optional<std::size_t> usedBytes();
  // What a trim past the bytes did: the rows it removed, and whether it ended before it was done.
  struct BytesTrim {
    std::size_t removed = 0;
    bool stopped = false;
    bool operator==(const BytesTrim&) const = default;
  };
  // Past `most` bytes in use, removes the apps (with their screenshots) and albums written longest
  // ago, except the spared apps, each table by its share of the bytes its rows hold, until about
  // `trimmedTo` are in use. The rows are chosen once, then removed oldest first in steps of about an
  // eighth of `most` (4 MiB at the catalogue's bound), each its own transaction, so that what a step
  // removed stays removed; `goOn` is
  // asked with no statement open between the statements that measure the rows and before each step,
  // and false ends the trim there (stopped), for a later call to go on with. Once the bytes in use
  // are within `most` and the free pages come to more than `most`, gives those back to the file
  // system. Nothing answered on an error (the steps done stay done).
  std::optional<BytesTrim> trimToBytes(std::size_t most, std::size_t trimmedTo,
                                       const std::set<std::string, std::less<>>& sparedApps,
                                       const std::function<bool()>& goOn = [] { return true; });

  // Whether the album is stored; nothing on a query error.
  std::optional<bool> albumsIsExist(const std::string& id);
  bool updateAlbumsInfo(const platform::Array& records);
  std::optional<platform::Array> getAlbums(const std::optional<std::vector<std::string>>& ids);

 private:
  bool openNew(const std::string& path);
  bool createTables();
  bool upgradeDB();
  bool addColumns(const std::vector<const char*>& columns);
  void setCurrentVersion2DB(bool exists);
  bool writeAppRows(const platform::Array& records);
  bool writeScreenshots(const platform::Array& records, int type);
  bool writeAlbumRows(const platform::Array& records);
  std::optional<platform::Array> selectBatches(const std::optional<std::vector<std::string>>& ids,
                                               const char* table, bool withScreenshots);
  bool attachScreenshots(platform::Array& rows, const std::vector<std::string>* ids);
  bool moveToEnd(const char* table, const std::vector<std::string>& ids);
  std::optional<std::size_t> trimTable(const char* table, std::size_t most,
                                       const std::set<std::string, std::less<>>& spared, bool withScreenshots);
  std::optional<std::size_t> rowCount(const char* table);
  std::optional<std::vector<std::string>> oldestIds(const char* table, std::size_t count,
                                                         const std::set<std::string, std::less<>>& spared);
  bool deleteIds(const char* table, const std::vector<std::string>& ids);
  std::optional<std::size_t> pragmaNumber(const char* name);
  // A row as the bytes' trim measures it: the bytes of its values (and of an app's screenshot
  // addresses).
  struct MeasuredRow {
    std::int64_t rowid = 0;
    std::string id;
    std::size_t bytes = 0;
  };
  // The table's oldest rows, spared ones passed over, that hold `share` of its bytes, oldest first;
  // nothing on an error, or when goOn answers false (and the trim is then stopped).
  std::optional<std::vector<MeasuredRow>> oldestRowsHolding(const char* table, double share,
                                                            const std::set<std::string, std::less<>>& spared,
                                                            const std::function<bool()>& goOn, BytesTrim& trim);
  // Every row of the table, oldest first, read a few rows a statement with goOn asked between.
  std::optional<std::vector<MeasuredRow>> measuredRows(const char* table, const std::function<bool()>& goOn,
                                                       BytesTrim& trim);
  // Removes the rows in steps, counting them into the trim; false on an error. The trim is stopped
  // when goOn ends it first.
  bool removeInSteps(const char* table, const std::vector<MeasuredRow>& rows, std::size_t stepBytes,
                     const std::function<bool()>& goOn, BytesTrim& trim);
  bool removeRows(const char* table, std::span<const MeasuredRow> rows);
  // Gives the free pages back when they come to more than `most`.
  void giveBackFreePages(std::size_t most);

  platform::SqliteDatabase db_;
};
