// The console check of the filler and the clean record database.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/sqlite_database.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "tools/storage/clean_cvn.h"
#include "tools/storage/storage_cleaner_tester.h"

namespace {

using platform::testing::settle;

class TesterFillSource final : public StorageFillSource {
 public:
  explicit TesterFillSource(std::string folder) : folder_(std::move(folder)) {}
  std::uint64_t freeBytes() override { return 8ull << 30; }
  double now() override { return time_.load(); }
  void pause(double seconds) override { time_ = time_.load() + seconds; }
  std::string parentFolder() override { return folder_; }

 private:
  std::string folder_;
  std::atomic<double> time_{0};
};

TEST(StorageCleanerTesterTest, LogsTheSpaceBeforeAndAfterOneFillAndHowLongItTook) {
  const std::string folder = platform::testing::homePath() + "/testerfill";
  platform::files::createDirectories(folder);
  platform::UserDefaults::standard().setObject(platform::Value(1), StorageCleaner::kFillCapKey);
  platform::LogCapture log;
  auto tester = std::make_shared<StorageCleanerTester>();
  tester->setFillSource(std::make_shared<TesterFillSource>(folder));
  tester->kickOffTests();
  EXPECT_EQ(tester->timeBeforeCleaning(), platform::testing::clock().now());
  platform::testing::clock().advance(16.5);
  settle();
  std::vector<std::string> lines;
  for (const std::string& line : log.lines()) {
    if (line.rfind("tools: ", 0) == 0) lines.push_back(line.substr(7));
  }
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "*** kickOffTests ***");
  EXPECT_EQ(lines[1].rfind("!! total space in MB: ", 0), 0u);
  EXPECT_EQ(lines[2].rfind("!! free space in MB: ", 0), 0u);
  EXPECT_EQ(lines[3].rfind("!! timeBeforeCleaning: 1700000000.", 0), 0u) << lines[3];
  EXPECT_EQ(lines[4], "*** cleaning finished ***");
  EXPECT_EQ(lines[5].rfind("!! free space in MB: ", 0), 0u);
  EXPECT_EQ(lines[6], "!! duration: 16.500000");
}

class CleanCvnTest : public ::testing::Test {
 protected:
  std::string path() const { return platform::Sandbox::current().documentsPath() + "/" + CleanCvn::kFileName; }
};

TEST_F(CleanCvnTest, RecordsGoIntoTheKnownTablesOfTheCopiedResource) {
  CleanCvn records;
  EXPECT_EQ(records.insertTableRecord(12, "storageClean"), -1) << "not loaded";
  ASSERT_TRUE(records.loadCvn());
  ASSERT_TRUE(platform::files::exists(path()));
  const std::int64_t row = records.insertTableRecord(12, "storageClean");
  EXPECT_EQ(row, 3) << "after the resource's two rows";
  EXPECT_EQ(records.insertTableRecord(0, "storageClean"), -1) << "no megabytes, no record";
  EXPECT_EQ(records.insertTableRecord(40, "memoryClean"), 3);
  EXPECT_TRUE(records.close());
  EXPECT_EQ(records.insertTableRecord(5, "memoryClean"), -1);

  platform::SqliteDatabase db;
  ASSERT_TRUE(db.open(path(), true));
  auto rows = db.executeQuery("SELECT cleanInterval, cleanMB FROM storageClean WHERE id = 3");
  ASSERT_TRUE(rows.next());
  EXPECT_EQ(rows.columnByName("cleanInterval").integerValue(), 1700000000);
  EXPECT_EQ(rows.columnByName("cleanMB").integerValue(), 12);
}

// The resource is built by the clean record generator from cleangen/clean_rows.txt: its rows, in
// the list's order, under their tables.
TEST_F(CleanCvnTest, TheResourceHoldsTheRowsOfItsReadableList) {
  CleanCvn records;
  ASSERT_TRUE(records.loadCvn());
  ASSERT_TRUE(records.close());
  platform::SqliteDatabase db;
  ASSERT_TRUE(db.open(path(), true));
  const struct {
    const char* table;
    std::vector<std::pair<std::int64_t, std::int64_t>> rows;
  } expected[] = {{"memoryClean", {{1385856000, 86}, {1386460800, 112}}},
                  {"storageClean", {{1385942400, 312}, {1386547200, 15}}}};
  for (const auto& table : expected) {
    auto found = db.executeQuery(std::string("SELECT cleanInterval, cleanMB FROM ") + table.table + " ORDER BY id");
    std::vector<std::pair<std::int64_t, std::int64_t>> rows;
    while (found.next()) {
      rows.emplace_back(found.columnByName("cleanInterval").integerValue(), found.columnByName("cleanMB").integerValue());
    }
    EXPECT_EQ(rows, table.rows) << table.table;
  }
}

TEST_F(CleanCvnTest, ATableNameOutsideTheListMakesNoStatement) {
  CleanCvn records;
  ASSERT_TRUE(records.loadCvn());
  platform::LogCapture log;
  for (const char* name : {"storageClean(cleanInterval, cleanMB) VALUES(1, 1); DROP TABLE memoryClean; --",
                           "sqlite_master", "unknown"}) {
    EXPECT_EQ(records.insertTableRecord(9, name), -1) << name;
  }
  EXPECT_TRUE(log.contains("no clean record table named unknown"));
  EXPECT_EQ(records.insertTableRecord(9, "memoryClean"), 3) << "the other table is still there";
}

TEST_F(CleanCvnTest, AnExistingDatabaseIsKeptAndADamagedOneIsNotOpenedOrTouched) {
  ASSERT_TRUE(platform::files::writeFile(path(), "not a database"));
  CleanCvn records;
  EXPECT_FALSE(records.loadCvn());
  EXPECT_FALSE(records.isOpen());
  EXPECT_EQ(platform::files::readText(path()).value_or(""), "not a database");
}

}  // namespace
