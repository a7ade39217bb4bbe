#pragma once
// The clean record database "cleanData.dat" in Documents: one row per clean with its time (whole
// seconds since 1970, "cleanInterval") and the megabytes it gained ("cleanMB"), in one table per
// kind of clean. A missing database starts as a copy of the resource "cleanData.dat".
//
// Table names come only from kCleanTables; any other name is refused before SQL is made, and the
// values are bound. Main thread; nothing in the application writes records yet.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace platform {
class SqliteDatabase;
}

class CleanCvn {
 public:
  static constexpr const char* kFileName = "cleanData.dat";
  // The tables the resource database holds, each (cleanInterval INTEGER, cleanMB INTEGER).
  static constexpr std::array<std::string_view, 2> kCleanTables = {"memoryClean", "storageClean"};

  CleanCvn();
  ~CleanCvn();
  CleanCvn(const CleanCvn&) = delete;
  CleanCvn& operator=(const CleanCvn&) = delete;

  // Opens the database, copying the resource first when Documents has none; false when the copy or
  // the opening fails.
  bool loadCvn();
  // The new row's id; -1 with no open database, no megabytes, a table not in kCleanTables or a
  // failed statement (logged with its code and message).
  std::int64_t insertTableRecord(std::int32_t megabytes, std::string_view tableName);
  bool close();
  bool isOpen() const;

 private:
  std::unique_ptr<platform::SqliteDatabase> db_;
};
