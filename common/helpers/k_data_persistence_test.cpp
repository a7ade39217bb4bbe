#include "common/helpers/k_data_persistence.h"

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <optional>

#include "common/helpers/cvn_dbg_log.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/time_zone.h"
#include "platform/testing/command_output.h"
#include "platform/testing/test_environment.h"

namespace {

using platform::Value;

std::string folderPath() { return platform::Sandbox::current().documentsPath() + "/.data"; }
std::string filePath() { return folderPath() + "/data.plist"; }

// Where the file system keeps user attributes, the mark must be there.
void expectExcludedFromBackup(const std::string& path) {
  char value[8] = {};
  ssize_t got = ::getxattr(path.c_str(), platform::files::kExcludeFromBackupAttribute, value, sizeof value);
  if (got < 0 && errno == ENOTSUP) return;
  EXPECT_EQ(std::string(value, got > 0 ? got : 0), "1") << path;
}

std::string runPython(const std::string& script) {
  std::string command = "python3 -c '" + script + "' 2>&1";
  std::optional<platform::testing::CommandOutput> output = platform::testing::runCommand(command);
  return output ? output->out : "cannot run python3";
}

TEST(KDataPersistenceTest, FreshInstallStoresAndFlushesAPlistOthersCanRead) {
  auto store = KDataPersistence::defaultPersistence();
  EXPECT_EQ(store, KDataPersistence::defaultPersistence());
  bool isDirectory = false;
  ASSERT_TRUE(platform::files::exists(folderPath(), &isDirectory));
  EXPECT_TRUE(isDirectory);
  expectExcludedFromBackup(folderPath());
  EXPECT_TRUE(store->valueForKey("anything").isNil());
  EXPECT_FALSE(platform::files::exists(filePath()));

  store->setValue("v", "text");
  store->setValue(Value::dictionary({{"a", 5}, {"b", Value::array({1.5, true})}}), "dict");
  store->setValue("gone", "removed");
  store->setValue(Value(), "removed");
  store->setValue("gone too", "removed2");
  store->removeValueForKey("removed2");
  ASSERT_TRUE(store->flush());
  expectExcludedFromBackup(filePath());

  std::string dump = runPython("import plistlib,json; print(json.dumps(plistlib.load(open(\"" + filePath() +
                               "\",\"rb\")), sort_keys=True))");
  EXPECT_EQ(dump, "{\"dict\": {\"a\": 5, \"b\": [1.5, true]}, \"text\": \"v\"}\n");

  auto reloaded = KDataPersistence::resetDefaultPersistence();
  EXPECT_NE(reloaded, store);
  EXPECT_EQ(reloaded->valueForKey("text"), Value("v"));
  EXPECT_EQ(reloaded->valueForKey("dict")["a"], Value(5));
}

TEST(KDataPersistenceTest, UnflushedChangesAreLostOnReset) {
  auto store = KDataPersistence::defaultPersistence();
  store->setValue(1, "kept");
  ASSERT_TRUE(store->flush());
  store->setValue(2, "unflushed");
  auto reloaded = KDataPersistence::resetDefaultPersistence();
  EXPECT_EQ(reloaded->valueForKey("kept"), Value(1));
  EXPECT_TRUE(reloaded->valueForKey("unflushed").isNil());
}

TEST(KDataPersistenceTest, FailedWriteLeavesThePreviousFileWhole) {
  auto store = KDataPersistence::defaultPersistence();
  store->setValue("first", "k");
  ASSERT_TRUE(store->flush());
  auto before = platform::files::readText(filePath());

  // A property list holds no null placeholder, so this write fails before anything is replaced.
  store->setValue(Value::array({1, Value::null()}), "bad");
  store->setValue("second", "k");
  EXPECT_FALSE(store->flush());
  EXPECT_EQ(platform::files::readText(filePath()), before);
  EXPECT_EQ(platform::files::list(folderPath()), std::vector<std::string>{"data.plist"});
  EXPECT_EQ(KDataPersistence::resetDefaultPersistence()->valueForKey("k"), Value("first"));
}

TEST(KDataPersistenceTest, DamagedFileIsNeverWrittenOver) {
  const std::string damaged[] = {"garbage", "<?xml version=\"1.0\"?><plist><dict><key>a</key>",
                                 "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"};
  for (const std::string& bytes : damaged) {
    ASSERT_TRUE(platform::files::createDirectories(folderPath()));
    ASSERT_TRUE(platform::files::writeFile(filePath(), bytes));
    auto store = KDataPersistence::resetDefaultPersistence();
    store->setValue(1, "k");
    EXPECT_TRUE(store->valueForKey("k").isNil()) << bytes;
    EXPECT_FALSE(store->flush()) << bytes;
    EXPECT_FALSE(store->checkSumForKey("k")) << bytes;
    EXPECT_EQ(platform::files::readText(filePath()), bytes);
  }
}

TEST(KDataPersistenceTest, FolderThatCannotBeMadeFailsTheFlush) {
  ASSERT_TRUE(platform::files::writeFile(folderPath(), "a file where the folder belongs"));
  auto store = KDataPersistence::resetDefaultPersistence();
  store->setValue(1, "k");
  EXPECT_EQ(store->valueForKey("k"), Value(1));
  EXPECT_FALSE(store->flush());
}

TEST(KDataPersistenceTest, CheckSumVerifiesTheWrappedSumOfTheOtherEntries) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const std::uint64_t wrapped = 3 * static_cast<std::uint64_t>(kMax) + 10;  // past 2^64, wraps
  struct Case {
    const char* name;
    Value entry;
    bool passes;
  } cases[] = {
      {"sum matches", Value::dictionary({{"a", 5}, {"b", 7}, {"persistence.checksum", 12}}), true},
      {"sum differs", Value::dictionary({{"a", 5}, {"b", 7}, {"persistence.checksum", 13}}), false},
      {"only the check value 0", Value::dictionary({{"persistence.checksum", 0}}), true},
      {"only the check value 1", Value::dictionary({{"persistence.checksum", 1}}), false},
      {"no check value", Value::dictionary({{"a", 5}}), false},
      {"wrapped sum",
       Value::dictionary({{"a", kMax}, {"b", kMax}, {"c", kMax}, {"d", 10}, {"persistence.checksum", wrapped}}), true},
      {"check value beyond 64 bits",
       Value::dictionary({{"a", kMax}, {"b", kMax}, {"persistence.checksum", 2.0 * static_cast<double>(kMax)}}), false},
      {"negative counts by its bits", Value::dictionary({{"a", -1}, {"b", 1}, {"persistence.checksum", 0}}), true},
      {"reals are truncated", Value::dictionary({{"a", 2.9}, {"b", true}, {"persistence.checksum", 3}}), true},
      {"text entry", Value::dictionary({{"a", "5"}, {"persistence.checksum", 5}}), false},
      {"text check value", Value::dictionary({{"a", 5}, {"persistence.checksum", "5"}}), false},
      {"not a dictionary", Value::array({5, 5}), false},
  };
  auto store = KDataPersistence::defaultPersistence();
  for (const Case& c : cases) {
    store->setValue(c.entry, "entry");
    EXPECT_EQ(store->checkSumForKey("entry"), c.passes) << c.name;
  }
  EXPECT_FALSE(store->checkSumForKey("missing"));
}

TEST(CvnDbgLogTest, AppendsOneStampedLinePerCall) {
  platform::TimeZone::setDefault(*platform::TimeZone::named("Asia/Shanghai"));
  platform::Locale::setCurrent("en_US_POSIX");
  CvnDbgLog& log = CvnDbgLog::sharedInstance();
  EXPECT_EQ(log.getLogFilePath(), platform::Sandbox::current().documentsPath() + "/cvndbg.log");
  log.WriteLogNS("level %d%%", {80});
  platform::testing::clock().advance(3600);
  log.WriteLogNS("中文 %@", {"text"});
  EXPECT_EQ(platform::files::readText(log.getLogFilePath()),
            "2023-11-15 06:13 +0800\tlevel 80%\n2023-11-15 07:13 +0800\t中文 text\n");
}

}  // namespace
