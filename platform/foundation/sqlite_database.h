#pragma once
// A thin object wrapper over SQLite: open a database file, run a statement with bound parameters,
// read the rows of a query by column name.
//
// Parameters are always bound, never spliced into the SQL text. A value binds by its kind: nil and
// the null placeholder as NULL, bools and integers as integers, reals as reals, texts as text, data
// as a blob, and dates as seconds since 1970 (a real), which is also how dateForColumn reads them
// back. Arrays, dictionaries and objects have no column type and fail the statement.
//
// Nothing throws. Each call answers false or an empty result set on failure, and lastErrorCode(),
// lastErrorMessage() and hadError() describe the latest statement. A file that is not a database
// fails to open, with the reason; it is never deleted, truncated or written.
//
// One database and its result sets belong to one thread at a time.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace platform {

namespace sqlite_detail {
struct Connection;
}

// The rows of one query. Move-only; the statement is released when the set is closed, destroyed
// or read to its end.
class SqliteResultSet {
 public:
  // An empty set: next() answers false at once.
  SqliteResultSet();
  ~SqliteResultSet();
  SqliteResultSet(SqliteResultSet&&) noexcept;
  SqliteResultSet& operator=(SqliteResultSet&&) noexcept;

  // Steps to the next row; false at the end and on an error (which the database then reports).
  bool next();
  // The statement was prepared (a failed query answers an invalid, empty set).
  bool isValid() const;
  int columnCount() const;
  std::string columnName(int index) const;

  // The current row's value: an integer, a real, a text, data, or the null placeholder for NULL;
  // nil for a column the query does not have (names compare without regard to case).
  Value columnByName(std::string_view name) const;
  Value columnAtIndex(int index) const;
  // The value read as seconds since 1970; nothing for NULL or an unknown column.
  std::optional<Date> dateForColumn(std::string_view name) const;
  // Every column of the current row under its name, as columnAtIndex reads it.
  Dictionary resultDictionary() const;

  void close();

 private:
  friend class SqliteDatabase;
  struct Impl;
  explicit SqliteResultSet(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

class SqliteDatabase {
 public:
  SqliteDatabase();
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  // Opens the file, creating an empty database when it is missing (unless read-only). False, with
  // the reason, when it cannot be opened or what is there is not a database; what is there stays
  // as it was. Opening again first closes the database held.
  bool open(const std::string& path, bool readOnly = false);
  void close();
  bool isOpen() const;
  const std::string& path() const;

  // Runs one statement that returns no rows; true when it ran to its end.
  bool executeUpdate(std::string_view sql, const Array& parameters = {});
  // Prepares one query; its rows are read through the result set.
  SqliteResultSet executeQuery(std::string_view sql, const Array& parameters = {});
  // Runs the work inside one transaction, committed when the work answers true and rolled back
  // otherwise; true when it was committed.
  bool inTransaction(const std::function<bool()>& work);

  // The latest statement's result code (0 when it succeeded) and message.
  int lastErrorCode() const;
  std::string lastErrorMessage() const;
  bool hadError() const;
  // The row id of the latest successful insert on this connection; 0 before any.
  std::int64_t lastInsertRowId() const;
  // Rows changed by the latest insert, update or delete.
  int changes() const;

 private:
  std::shared_ptr<sqlite_detail::Connection> connection_;
  std::string path_;
};

}  // namespace platform
