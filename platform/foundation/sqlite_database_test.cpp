/*
 * Exercises the SQLite wrapper against real files under the test home path. Tests that need a
 * table call openWithTable() first, then insert, query and compare; attempts to open unusable
 * files go through separate database objects. The error state describes the latest statement, so
 * several checks depend on order: an error has to be read before rowCount() runs, because that is
 * a statement too and its success clears the error.
 */
#include "platform/foundation/sqlite_database.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/file_manager.h"
#include "platform/testing/test_environment.h"

namespace platform {
namespace {

class SqliteDatabaseTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return testing::homePath() + "/" + name; }

  void openWithTable() {
    ASSERT_TRUE(db.open(path("t.db"))) << db.lastErrorMessage();
    // Column v has no declared type, so SQLite keeps a value in the kind it was bound as. DATETIME
    // gives d numeric affinity, which turns a whole real into an integer but leaves one with a
    // fraction alone.
    ASSERT_TRUE(db.executeUpdate("CREATE TABLE t(id INTEGER PRIMARY KEY AUTOINCREMENT, v, d DATETIME)"));
  }

  // Answers -1 when the query yields no row, which no real count can equal, so a failed query is
  // not mistaken for an empty table.
  int rowCount() {
    SqliteResultSet rows = db.executeQuery("SELECT count(*) AS n FROM t");
    return rows.next() ? rows.columnByName("n").intValue() : -1;
  }

  SqliteDatabase db;
};

TEST_F(SqliteDatabaseTest, ValuesRoundTripByKindAndAreNeverSplicedIntoTheText) {
  openWithTable();
  // Spliced into the INSERT, this text would close the literal, end the statement and drop the
  // table.
  const std::string hostile = "x'); DROP TABLE t; --";
  // The bound and read values differ where SQLite has no matching type: a bool comes back as the
  // integer 1, a date as its real seconds, nil as the null placeholder.
  struct Case {
    const char* what;
    Value bound;
    Value read;
  } cases[] = {
      {"integer", Value(42), Value(42)},
      {"64-bit integer", Value(1LL << 40), Value(1LL << 40)},
      {"bool", Value(true), Value(1)},
      {"real", Value(0.25), Value(0.25)},
      {"text", Value(hostile), Value(hostile)},
      {"data with a zero byte", Value(Data{0, 1, 255}), Value(Data{0, 1, 255})},
      {"nil", Value(), Value::null()},
      {"null", Value::null(), Value::null()},
      {"date", Value(Date::fromSince1970(1700000000.5)), Value(1700000000.5)},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(db.executeUpdate("INSERT INTO t(v) VALUES(?)", {c.bound})) << c.what << ": " << db.lastErrorMessage();
    SqliteResultSet rows = db.executeQuery("SELECT v FROM t WHERE id = ?", {Value(db.lastInsertRowId())});
    ASSERT_TRUE(rows.next()) << c.what;
    EXPECT_EQ(rows.columnByName("v"), c.read) << c.what;
    // The kind is compared separately so that the check does not rest on how equality treats
    // numbers of different kinds.
    EXPECT_EQ(rows.columnByName("v").kind(), c.read.kind()) << c.what;
    EXPECT_FALSE(rows.next()) << c.what;
  }
  EXPECT_EQ(rowCount(), 9) << "the hostile text went in as a value, the table is whole";
}

TEST_F(SqliteDatabaseTest, DatesAreSecondsSince1970AndNullReadsAsNone) {
  openWithTable();
  // The quarter second matters: with a fraction the value stays a real under the column's numeric
  // affinity, which typeof(d) confirms below.
  Date when = Date::fromSince1970(1700003600.25);
  ASSERT_TRUE(db.executeUpdate("INSERT INTO t(d) VALUES(?)", {Value(when)}));
  ASSERT_TRUE(db.executeUpdate("INSERT INTO t(d) VALUES(NULL)"));
  SqliteResultSet rows = db.executeQuery("SELECT id, d AS Stamp, typeof(d) AS kind FROM t ORDER BY id");
  ASSERT_TRUE(rows.next());
  EXPECT_EQ(rows.dateForColumn("stamp"), when) << "names compare without regard to case";
  EXPECT_EQ(rows.columnByName("kind"), Value("real"));
  EXPECT_EQ(rows.columnByName("missing"), Value()) << "an unknown column is nil";
  EXPECT_FALSE(rows.dateForColumn("missing"));
  // Three selected columns give three entries, and the alias keeps its spelling as the key.
  Dictionary row = rows.resultDictionary();
  EXPECT_EQ(row.size(), 3u);
  EXPECT_EQ(valueFor(row, "Stamp"), Value(1700003600.25));
  ASSERT_TRUE(rows.next());
  EXPECT_FALSE(rows.dateForColumn("stamp"));
  EXPECT_FALSE(rows.next());
}

TEST_F(SqliteDatabaseTest, StatementErrorsAreReportedAndClearedByTheNextSuccess) {
  openWithTable();
  // The parameter count must match exactly. SQLite by itself would read an unbound parameter as
  // NULL, so the second case would otherwise insert a row.
  struct Case {
    const char* what;
    const char* sql;
    Array parameters;
    const char* fragment;
  } cases[] = {
      {"syntax", "INSERT INTO nowhere VALUES(?)", {Value(1)}, "no such table"},
      {"too few parameters", "INSERT INTO t(v, d) VALUES(?, ?)", {Value(1)}, "takes 2 parameters, 1 given"},
      {"too many parameters", "INSERT INTO t(v) VALUES(?)", {Value(1), Value(2)}, "takes 1 parameters, 2 given"},
      {"unbindable kind", "INSERT INTO t(v) VALUES(?)", {Value::array({Value(1)})}, "has no column type"},
      {"a second statement", "INSERT INTO t(v) VALUES(1); DROP TABLE t", {}, "more than one statement"},
      {"no statement", "  -- nothing", {}, "no statement"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(db.executeUpdate(c.sql, c.parameters)) << c.what;
    EXPECT_TRUE(db.hadError()) << c.what;
    EXPECT_NE(db.lastErrorCode(), 0) << c.what;
    EXPECT_NE(db.lastErrorMessage().find(c.fragment), std::string::npos) << c.what << ": " << db.lastErrorMessage();
    // The same statement goes through the query path, which must refuse it at preparation, before
    // any row is asked for.
    EXPECT_FALSE(db.executeQuery(c.sql, c.parameters).isValid()) << c.what;
  }
  // Also shows that the valid INSERT in front of the second statement did not run, since it would
  // have left one row.
  EXPECT_EQ(rowCount(), 0) << "nothing of a refused statement ran";
  // Relies on the successful count just above to have replaced the last refused statement's error.
  EXPECT_FALSE(db.hadError());
  EXPECT_EQ(db.lastErrorMessage(), "");
}

TEST_F(SqliteDatabaseTest, RowIdsChangesAndTransactions) {
  openWithTable();
  ASSERT_TRUE(db.executeUpdate("INSERT INTO t(v) VALUES(?)", {Value(1)}));
  ASSERT_TRUE(db.executeUpdate("INSERT INTO t(v) VALUES(?)", {Value(2)}));
  // Ids in a new table start at 1, so the second insert has row id 2.
  EXPECT_EQ(db.lastInsertRowId(), 2);
  ASSERT_TRUE(db.executeUpdate("UPDATE t SET v = v + 10"));
  EXPECT_EQ(db.changes(), 2);

  EXPECT_TRUE(db.inTransaction([&] { return db.executeUpdate("DELETE FROM t WHERE id = 1"); }));
  EXPECT_EQ(rowCount(), 1);
  // The DELETE succeeds and empties the table; the failing INSERT then makes the work answer
  // false, so the rollback has to bring the remaining row back.
  EXPECT_FALSE(db.inTransaction([&] {
    db.executeUpdate("DELETE FROM t");
    return db.executeUpdate("INSERT INTO nowhere VALUES(1)");
  }));
  // Must come before rowCount(), whose success would clear the error. It also requires that the
  // rollback does not replace the work's error with its own result.
  EXPECT_TRUE(db.hadError()) << "the work's failure is what is reported";
  EXPECT_EQ(rowCount(), 1) << "rolled back";
}

TEST_F(SqliteDatabaseTest, WhatIsNotADatabaseFailsToOpenAndIsKept) {
  const std::string garbage = "this is a note, not a database, and must survive";
  ASSERT_TRUE(files::writeFile(path("note.db"), garbage));
  ASSERT_TRUE(files::createDirectories(path("folder.db/inside")));
  struct Case {
    const char* what;
    std::string file;
    bool readOnly;
  } cases[] = {{"text file", "note.db", false},
               {"text file read-only", "note.db", true},
               {"folder", "folder.db", false},
               {"missing, read-only", "missing.db", true}};
  for (const Case& c : cases) {
    SqliteDatabase other;
    EXPECT_FALSE(other.open(path(c.file), c.readOnly)) << c.what;
    EXPECT_FALSE(other.isOpen()) << c.what;
    EXPECT_TRUE(other.hadError()) << c.what;
    EXPECT_FALSE(other.lastErrorMessage().empty()) << c.what;
    // Replaces the reason open() gave with "not open", so that reason is checked first.
    EXPECT_FALSE(other.executeUpdate("CREATE TABLE x(a)")) << c.what;
    EXPECT_NE(other.lastErrorMessage().find("not open"), std::string::npos) << c.what;
  }
  EXPECT_EQ(files::readText(path("note.db")), garbage);
  EXPECT_TRUE(files::exists(path("folder.db/inside")));
  // A read-only open must not create the missing file.
  EXPECT_FALSE(files::exists(path("missing.db")));

  SqliteDatabase note;
  // SQLite reads a file's header on first access rather than when the handle is opened, so getting
  // this error here requires open() to touch the contents.
  note.open(path("note.db"));
  EXPECT_NE(note.lastErrorMessage().find("not a database"), std::string::npos) << note.lastErrorMessage();
}

TEST_F(SqliteDatabaseTest, ATruncatedDatabaseFailsToOpenAndIsKept) {
  openWithTable();
  ASSERT_TRUE(db.inTransaction([&] {
    // About 200,000 bytes of text spread the table over many pages, so cutting the file in half
    // loses whole pages while the header at its start survives.
    for (int i = 0; i < 2000; ++i) {
      if (!db.executeUpdate("INSERT INTO t(v) VALUES(?)", {Value(std::string(100, 'x'))})) return false;
    }
    return true;
  }));
  // Closed before the cut, so that the file is complete on disk and no connection still holds it.
  db.close();
  auto size = files::fileSize(path("t.db"));
  ASSERT_TRUE(size);
  std::filesystem::resize_file(path("t.db"), *size / 2);

  SqliteDatabase damaged;
  EXPECT_FALSE(damaged.open(path("t.db")));
  EXPECT_NE(damaged.lastErrorMessage().find("malformed"), std::string::npos) << damaged.lastErrorMessage();
  EXPECT_FALSE(damaged.executeQuery("SELECT v FROM t").next());
  EXPECT_EQ(files::fileSize(path("t.db")), *size / 2) << "nothing was written to the damaged file";
}

}  // namespace
}  // namespace platform
