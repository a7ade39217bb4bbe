// The clean record generator program that the build runs: writes the clean record database
// "cleanData.dat" (tables memoryClean and storageClean, one row per clean) into a folder, from the
// readable list of its rows.
//
//   bc_cleangen <rows clean_rows.txt> <output folder>
//
// The database is built beside its place and renamed over it, so a reader never finds half of it.

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/sqlite_database.h"

namespace {

struct CleanRow {
  std::string table;
  long long cleanInterval = 0;
  long long cleanMB = 0;
};

constexpr const char* kCleanTables[] = {"memoryClean", "storageClean"};

bool isCleanTable(const std::string& name) {
  for (const char* table : kCleanTables) {
    if (name == table) return true;
  }
  return false;
}

// The rows of the list, in its order; nothing when a line is not a row of a known table.
std::optional<std::vector<CleanRow>> readRows(const char* path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::vector<CleanRow> rows;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    CleanRow row;
    std::string rest;
    if (!(fields >> row.table >> row.cleanInterval >> row.cleanMB) || (fields >> rest) || !isCleanTable(row.table)) {
      std::fprintf(stderr, "%s:%d: not a row: %s\n", path, number, line.c_str());
      return std::nullopt;
    }
    rows.push_back(row);
  }
  return rows;
}

bool writeDatabase(const std::vector<CleanRow>& rows, const std::string& path) {
  platform::files::remove(path);
  platform::SqliteDatabase db;
  if (!db.open(path)) return false;
  for (const char* table : kCleanTables) {
    const std::string create = std::string("CREATE TABLE ") + table +
                               " (id INTEGER PRIMARY KEY AUTOINCREMENT, cleanInterval INTEGER NOT NULL, "
                               "cleanMB INTEGER NOT NULL)";
    if (!db.executeUpdate(create)) return false;
  }
  const bool written = db.inTransaction([&db, &rows] {
    for (const CleanRow& row : rows) {
      const std::string insert = "INSERT INTO " + row.table + "(cleanInterval, cleanMB) VALUES(?, ?)";
      if (!db.executeUpdate(insert, {platform::Value(row.cleanInterval), platform::Value(row.cleanMB)})) return false;
    }
    return true;
  });
  db.close();
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <clean_rows.txt> <output folder>\n", argv[0]);
    return 2;
  }
  const std::optional<std::vector<CleanRow>> rows = readRows(argv[1]);
  if (!rows) {
    std::fprintf(stderr, "%s: the rows in %s could not be read\n", argv[0], argv[1]);
    return 1;
  }
  const std::string target = std::string(argv[2]) + "/cleanData.dat";
  const std::string building = target + ".building";
  if (!writeDatabase(*rows, building) || std::rename(building.c_str(), target.c_str()) != 0) {
    platform::files::remove(building);
    std::fprintf(stderr, "%s: %s could not be written\n", argv[0], target.c_str());
    return 1;
  }
  return 0;
}
