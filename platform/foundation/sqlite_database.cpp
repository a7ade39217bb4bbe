/*
 * Runs SQL on a SQLite handle with bound parameters, gives rows back as Values and keeps the
 * latest outcome as a code and a message. Updates and queries both pass through prepare; an update
 * is then stepped to its end at once, while a query hands its statement to a result set that steps
 * it row by row. The database and its result sets share a Connection, and its handle closes when
 * the last of them lets go. Closing or reopening moves the database to a fresh Connection, so
 * older result sets no longer report to it.
 */
#include "platform/foundation/sqlite_database.h"

#include <sqlite3.h>

#include <cctype>
#include <utility>
#include <vector>

#include "platform/foundation/ascii.h"

namespace platform {

namespace sqlite_detail {

// The open handle and the outcome of its latest statement, shared with the result sets so that a
// step that fails while reading rows is reported by the database like any other error.
struct Connection {
  sqlite3* db = nullptr;
  int lastCode = SQLITE_OK;
  std::string lastMessage;

  ~Connection() {
    // The v2 close waits for result sets still alive to finalize their statements.
    if (db) sqlite3_close_v2(db);
  }

  void succeeded() {
    lastCode = SQLITE_OK;
    lastMessage.clear();
  }
  void failed(int code, std::string message) {
    lastCode = code;
    lastMessage = std::move(message);
  }
  // The handle's message describes its most recent failed call, so this must run before another
  // SQLite call on the handle replaces it. Without a handle only the general text for the code is
  // available.
  void failedWithHandle(int code) { failed(code, db ? sqlite3_errmsg(db) : sqlite3_errstr(code)); }
};

}  // namespace sqlite_detail

using sqlite_detail::Connection;

namespace {

// Takes what SQLite left unread after the first statement. For "SELECT 1;; " that is "; ", which
// passes; a trailing "-- note" does not, since only whitespace and semicolons count as separators.
bool onlySeparatorsLeft(std::string_view tail) {
  for (char c : tail) {
    if (!std::isspace(static_cast<unsigned char>(c)) && c != ';') return false;
  }
  return true;
}

// Returns SQLite's own code, or SQLITE_MISMATCH for kinds that no column can hold. A date is
// stored as seconds since 1970 in a real, which is the form dateForColumn reads back.
int bindValue(sqlite3_stmt* statement, int index, const Value& value) {
  switch (value.kind()) {
    case Value::Kind::Nil:
    case Value::Kind::Null:
      return sqlite3_bind_null(statement, index);
    case Value::Kind::Bool:
    case Value::Kind::Integer:
      return sqlite3_bind_int64(statement, index, value.integerValue());
    case Value::Kind::Real:
      return sqlite3_bind_double(statement, index, value.doubleValue());
    case Value::Kind::Date:
      return sqlite3_bind_double(statement, index, value.date().since1970());
    case Value::Kind::Text:
      // SQLITE_TRANSIENT makes SQLite copy the bytes now. A query is stepped only after
      // executeQuery has returned, when the caller's parameters may be gone.
      return sqlite3_bind_text64(statement, index, value.text().data(), value.text().size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    case Value::Kind::Data:
      return sqlite3_bind_blob64(statement, index, value.data().data(), value.data().size(), SQLITE_TRANSIENT);
    case Value::Kind::Array:
    case Value::Kind::Dictionary:
    case Value::Kind::Object:
      break;
  }
  return SQLITE_MISMATCH;
}

// Prepares the one statement of the text and binds the parameters; null, with the connection's
// error set, when anything is wrong.
sqlite3_stmt* prepare(Connection* connection, std::string_view sql, const Array& parameters) {
  if (!connection || !connection->db) {
    if (connection) connection->failed(SQLITE_MISUSE, "the database is not open");
    return nullptr;
  }
  sqlite3_stmt* statement = nullptr;
  const char* tail = nullptr;
  // The length is passed along because a string_view need not end in a zero byte.
  int rc = sqlite3_prepare_v2(connection->db, sql.data(), static_cast<int>(sql.size()), &statement, &tail);
  if (rc != SQLITE_OK) {
    connection->failedWithHandle(rc);
    return nullptr;
  }
  // Empty text, or text holding just a comment, prepares without an error but yields no statement.
  if (!statement) {
    connection->failed(SQLITE_MISUSE, "the SQL text holds no statement");
    return nullptr;
  }
  std::string problem;
  // The tail points into the caller's text, so its distance from the start is where the rest
  // begins: 9 for "SELECT 1;SELECT 2", leaving "SELECT 2".
  std::string_view rest = tail ? sql.substr(static_cast<std::size_t>(tail - sql.data())) : std::string_view();
  if (!onlySeparatorsLeft(rest)) {
    problem = "the SQL text holds more than one statement";
  } else if (sqlite3_bind_parameter_count(statement) != static_cast<int>(parameters.size())) {
    problem = "the statement takes " + std::to_string(sqlite3_bind_parameter_count(statement)) + " parameters, " +
              std::to_string(parameters.size()) + " given";
  }
  // A problem found above skips the binding altogether, and the first bad parameter ends it.
  // SQLite numbers parameters from 1, so parameters[0] binds at index 1.
  for (std::size_t i = 0; problem.empty() && i < parameters.size(); ++i) {
    rc = bindValue(statement, static_cast<int>(i) + 1, parameters[i]);
    if (rc == SQLITE_MISMATCH) {
      problem = "parameter " + std::to_string(i + 1) + " has no column type";
    } else if (rc != SQLITE_OK) {
      // The message is read before the finalize. Each failing path finalizes the statement itself,
      // as the caller gets null and has nothing to release.
      connection->failedWithHandle(rc);
      sqlite3_finalize(statement);
      return nullptr;
    }
  }
  if (!problem.empty()) {
    connection->failed(SQLITE_MISUSE, problem);
    sqlite3_finalize(statement);
    return nullptr;
  }
  return statement;
}

}  // namespace

// --- Result set ---------------------------------------------------------------------------------

struct SqliteResultSet::Impl {
  // Keeps the handle open for as long as the statement needs it: the destructor's body finalizes
  // the statement before this reference is released.
  std::shared_ptr<Connection> connection;
  sqlite3_stmt* statement = nullptr;
  // True only from a step that gave a row until the statement is finalized. Reading column values
  // is allowed only in that span, so the readers check it first.
  bool onRow = false;
  mutable std::vector<std::string> lowercaseNames;  // filled on the first lookup by name

  ~Impl() { finalize(); }

  // Can be called repeatedly: the cleared pointer keeps close(), the end of the rows and the
  // destructor from finalizing the same statement twice.
  void finalize() {
    if (statement) sqlite3_finalize(statement);
    statement = nullptr;
    onRow = false;
  }

  // Compares names without regard to ASCII case. When two columns share a name the first wins, and
  // -1 stands for no match, which columnAtIndex turns into an empty Value.
  int indexOf(std::string_view name) const {
    if (!statement) return -1;
    int count = sqlite3_column_count(statement);
    if (lowercaseNames.empty()) {
      for (int i = 0; i < count; ++i) lowercaseNames.push_back(asciiLowercase(sqlite3_column_name(statement, i)));
    }
    std::string wanted = asciiLowercase(name);
    for (int i = 0; i < count; ++i) {
      if (lowercaseNames[static_cast<std::size_t>(i)] == wanted) return i;
    }
    return -1;
  }
};

SqliteResultSet::SqliteResultSet() = default;
SqliteResultSet::SqliteResultSet(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SqliteResultSet::~SqliteResultSet() = default;
SqliteResultSet::SqliteResultSet(SqliteResultSet&&) noexcept = default;
SqliteResultSet& SqliteResultSet::operator=(SqliteResultSet&&) noexcept = default;

// Both the end of the rows and an error answer false; the connection's last code tells them apart.
// Either way the statement is finalized at once, so further calls keep answering false and leave
// the recorded outcome alone.
bool SqliteResultSet::next() {
  if (!impl_ || !impl_->statement) return false;
  int rc = sqlite3_step(impl_->statement);
  if (rc == SQLITE_ROW) {
    impl_->onRow = true;
    return true;
  }
  if (rc == SQLITE_DONE) {
    impl_->connection->succeeded();
  } else {
    // Recorded before the finalize below, while the handle still holds this step's message.
    impl_->connection->failedWithHandle(rc);
  }
  impl_->finalize();
  return false;
}

bool SqliteResultSet::isValid() const { return impl_ && impl_->statement; }

int SqliteResultSet::columnCount() const { return isValid() ? sqlite3_column_count(impl_->statement) : 0; }

std::string SqliteResultSet::columnName(int index) const {
  if (index < 0 || index >= columnCount()) return {};
  return sqlite3_column_name(impl_->statement, index);
}

// An empty Value means there is no such column or no current row, whereas a stored NULL comes back
// as Value::null().
Value SqliteResultSet::columnAtIndex(int index) const {
  if (!impl_ || !impl_->onRow || index < 0 || index >= columnCount()) return {};
  sqlite3_stmt* statement = impl_->statement;
  switch (sqlite3_column_type(statement, index)) {
    case SQLITE_INTEGER:
      return Value(static_cast<long long>(sqlite3_column_int64(statement, index)));
    case SQLITE_FLOAT:
      return Value(sqlite3_column_double(statement, index));
    case SQLITE_TEXT: {
      // The text is fetched before its byte count, so the count belongs to the UTF-8 form.
      // Building the string from that count keeps any zero bytes inside the text.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
      return Value(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, index))));
    }
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, index));
      return Value(Data(bytes, bytes + sqlite3_column_bytes(statement, index)));
    }
    default:
      return Value::null();
  }
}

Value SqliteResultSet::columnByName(std::string_view name) const {
  return impl_ ? columnAtIndex(impl_->indexOf(name)) : Value();
}

// SQLite converts the column to a double, so an integer column works too: a stored 60 gives the
// date one minute after the start of 1970. NULL and an unknown name give nullopt.
std::optional<Date> SqliteResultSet::dateForColumn(std::string_view name) const {
  if (!impl_ || !impl_->onRow) return std::nullopt;
  int index = impl_->indexOf(name);
  if (index < 0 || sqlite3_column_type(impl_->statement, index) == SQLITE_NULL) return std::nullopt;
  return Date::fromSince1970(sqlite3_column_double(impl_->statement, index));
}

// Keys keep the spelling SQLite reports. With a repeated name the later column overwrites the
// earlier one, while columnByName finds the first: for "SELECT 1 AS a, 2 AS a" the dictionary
// holds 2 and columnByName("a") gives 1.
Dictionary SqliteResultSet::resultDictionary() const {
  Dictionary row;
  if (!impl_ || !impl_->onRow) return row;
  for (int i = 0; i < columnCount(); ++i) row[columnName(i)] = columnAtIndex(i);
  return row;
}

void SqliteResultSet::close() {
  if (impl_) impl_->finalize();
}

// --- Database -----------------------------------------------------------------------------------

SqliteDatabase::SqliteDatabase() : connection_(std::make_shared<Connection>()) {}

SqliteDatabase::~SqliteDatabase() = default;

// Lets go of any earlier database first, even if the new one then fails to open. A missing file is
// created unless readOnly is set, in which case opening it fails.
bool SqliteDatabase::open(const std::string& path, bool readOnly) {
  close();
  path_ = path;
  int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  // Stored before the result is checked: SQLite usually hands out a handle even when opening
  // fails, and it both carries the message and has to be closed.
  connection_->db = db;
  if (rc != SQLITE_OK) {
    connection_->failedWithHandle(rc);
    close();
    return false;
  }
  // SQLite opens any file lazily; reading the schema is what tells a database from other bytes.
  // It only reads, so a file that turns out not to be a database is left exactly as it was.
  SqliteResultSet probe = executeQuery("SELECT count(*) FROM sqlite_master");
  // A count gives one row even when the schema is empty, so a new database passes; no row means
  // the schema could not be read.
  bool readable = probe.next();
  probe.close();
  if (!readable) {
    int code = connection_->lastCode;
    std::string message = connection_->lastMessage;
    close();
    connection_->failed(code, message);
    return false;
  }
  connection_->succeeded();
  return true;
}

// The last code and message move to the new connection, so a caller can still ask why open failed
// after the handle was dropped.
void SqliteDatabase::close() {
  int code = connection_->lastCode;
  std::string message = connection_->lastMessage;
  // Result sets still reading keep the old connection alive until they finish.
  connection_ = std::make_shared<Connection>();
  connection_->failed(code, message);
}

bool SqliteDatabase::isOpen() const { return connection_->db != nullptr; }

const std::string& SqliteDatabase::path() const { return path_; }

bool SqliteDatabase::executeUpdate(std::string_view sql, const Array& parameters) {
  sqlite3_stmt* statement = prepare(connection_.get(), sql, parameters);
  if (!statement) return false;
  // Starting from SQLITE_ROW makes the loop step at least once. Rows the statement produces are
  // passed over, so it runs to its end instead of stopping at the first.
  int rc = SQLITE_ROW;
  while (rc == SQLITE_ROW) rc = sqlite3_step(statement);
  if (rc == SQLITE_DONE) {
    connection_->succeeded();
  } else {
    connection_->failedWithHandle(rc);
  }
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE;
}

// Success here means only that the statement was prepared; it first runs at next(), and its errors
// appear then. On failure the returned set has no statement, so isValid() and next() answer false.
SqliteResultSet SqliteDatabase::executeQuery(std::string_view sql, const Array& parameters) {
  sqlite3_stmt* statement = prepare(connection_.get(), sql, parameters);
  if (!statement) return {};
  connection_->succeeded();
  auto impl = std::make_unique<SqliteResultSet::Impl>();
  impl->connection = connection_;
  impl->statement = statement;
  return SqliteResultSet(std::move(impl));
}

// The work has to use this same database to be part of the transaction. If BEGIN fails, as it does
// inside another transaction, the work is not called; an empty function leads straight to the
// rollback.
bool SqliteDatabase::inTransaction(const std::function<bool()>& work) {
  if (!executeUpdate("BEGIN TRANSACTION")) return false;
  if (work && work()) return executeUpdate("COMMIT TRANSACTION");
  // Saved first because the rollback below records its own outcome over it. If the work returned
  // false with no SQL error, the rollback's outcome is what remains.
  int code = connection_->lastCode;
  std::string message = connection_->lastMessage;
  executeUpdate("ROLLBACK TRANSACTION");
  // The work's own failure is the one worth reporting, not the rollback's success.
  if (code != SQLITE_OK) connection_->failed(code, message);
  return false;
}

int SqliteDatabase::lastErrorCode() const { return connection_->lastCode; }

std::string SqliteDatabase::lastErrorMessage() const { return connection_->lastMessage; }

bool SqliteDatabase::hadError() const { return connection_->lastCode != SQLITE_OK; }

// Gives 0 when no database is open, the same as SQLite gives before the connection's first insert.
std::int64_t SqliteDatabase::lastInsertRowId() const {
  return isOpen() ? sqlite3_last_insert_rowid(connection_->db) : 0;
}

int SqliteDatabase::changes() const { return isOpen() ? sqlite3_changes(connection_->db) : 0; }

}  // namespace platform
