/*
 * Keeps the clean record database open behind one handle and appends rows to it. loadCvn puts a
 * usable file in Documents and opens it; insertTableRecord needs that open handle and gives -1
 * without it, and close drops it, so a later insert needs another loadCvn first.
 */
#include "tools/storage/clean_cvn.h"

#include <algorithm>
#include <string>

#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/sqlite_database.h"

namespace {
// The database with the journals SQLite keeps beside it.
const platform::KeptPlace cleanRecordsKept([] { return platform::Sandbox::current().documentsPath() + "/" + CleanCvn::kFileName; },
                                           {"", "-journal", "-wal", "-shm"});
}  // namespace

CleanCvn::CleanCvn() = default;

// Defined here, where SqliteDatabase is a complete type, because the header only declares it and
// the unique_ptr has to delete it.
CleanCvn::~CleanCvn() { close(); }

bool CleanCvn::loadCvn() {
  const std::string path = platform::Sandbox::current().documentsPath() + "/" + kFileName;
  // The resource is copied only when there is no file yet, so rows already recorded survive later
  // loads.
  if (!platform::files::exists(path)) {
    const std::string resource = platform::Resources::pathForResource("cleanData", "dat");
    if (resource.empty() || !platform::files::copy(resource, path)) return false;
  }
  auto db = std::make_unique<platform::SqliteDatabase>();
  if (!db->open(path)) return false;
  // The handle is taken over only after a successful open, so a failed load leaves db_ as it was.
  db_ = std::move(db);
  return true;
}

std::int64_t CleanCvn::insertTableRecord(std::int32_t megabytes, std::string_view tableName) {
  if (!db_ || megabytes == 0) return -1;
  if (std::find(kCleanTables.begin(), kCleanTables.end(), tableName) == kCleanTables.end()) {
    platform::log("tools", "no clean record table named " + std::string(tableName));
    return -1;
  }
  // SQL cannot bind a table name as a parameter, so it is joined into the text; the check against
  // kCleanTables has to come first.
  const std::string sql = "INSERT INTO " + std::string(tableName) + "(cleanInterval, cleanMB) VALUES(?, ?)";
  const platform::Array values{platform::Value(static_cast<std::int64_t>(platform::nowSince1970Whole())),
                               platform::Value(megabytes)};
  if (!db_->executeUpdate(sql, values)) {
    platform::log("tools", "clean record not written (" + std::to_string(db_->lastErrorCode()) + " " +
                               db_->lastErrorMessage() + "): " + sql);
    return -1;
  }
  return db_->lastInsertRowId();
}

bool CleanCvn::close() {
  if (db_) db_->close();
  db_.reset();
  return true;
}

bool CleanCvn::isOpen() const { return db_ && db_->isOpen(); }
