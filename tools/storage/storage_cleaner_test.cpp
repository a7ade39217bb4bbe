// The storage filler in a folder of the test's own, with a fake free space and a clock its pauses
// move: it writes real blocks within its cap, runs its time, removes only what it made and reports
// once, also when it cannot make its file. And the shown megabytes, which are the measured gain.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "platform/device/device.h"
#include "platform/device/device_profile.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "tools/storage/storage_cleaner.h"
#include "tools/storage/storage_helper.h"

namespace {

using platform::testing::settle;

constexpr std::uint64_t kFillMiB = 1ull << 20;

class FakeFillSource final : public StorageFillSource {
 public:
  FakeFillSource(std::string folder, std::uint64_t free) : folder_(std::move(folder)), free_(free) {}
  std::uint64_t freeBytes() override {
    const std::uint64_t now = free_;
    free_ -= std::min(othersWritePerRead, free_);
    return now;
  }
  // Bytes other writers take from the volume between two readings of the fill.
  std::uint64_t othersWritePerRead = 0;
  double now() override { return time_.load(); }
  void pause(double seconds) override {
    time_ = time_.load() + seconds;
    pauses.fetch_add(1);
  }
  std::string parentFolder() override { return folder_; }
  std::atomic<int> pauses{0};

 private:
  std::string folder_;
  std::uint64_t free_;
  std::atomic<double> time_{1000};
};

class FillListener final : public StorageCleanerDelegate {
 public:
  void cleaningFinished(const StorageFillResult& result) override { results.push_back(result); }
  std::vector<StorageFillResult> results;
};

class StorageCleanerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = platform::testing::homePath() + "/filltest";
    platform::files::createDirectories(folder_);
    platform::UserDefaults::standard().setObject(platform::Value(1), StorageCleaner::kFillCapKey);
  }
  std::vector<StorageFillResult> runFill(std::shared_ptr<FakeFillSource> source) {
    auto cleaner = std::make_shared<StorageCleaner>();
    auto listener = std::make_shared<FillListener>();
    cleaner->setDelegate(listener);
    cleaner->setFillSource(source);
    cleaner->kickOffCleaning();
    settle();
    return listener->results;
  }
  std::size_t entriesIn(const std::string& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
  }
  std::string folder_;
};

TEST_F(StorageCleanerTest, AFillWritesWithinItsCapRunsItsTimeAndLeavesNothing) {
  auto source = std::make_shared<FakeFillSource>(folder_, 8ull << 30);
  platform::files::writeFile(folder_ + "/keep.txt", "mine");
  std::vector<StorageFillResult> results = runFill(source);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].opened);
  EXPECT_EQ(results[0].bytesWritten, kFillMiB) << "the cap of 1 MiB";
  EXPECT_GE(source->now(), 1000 + StorageCleaner::kRunningLimit + StorageCleaner::kClosingPause);
  EXPECT_EQ(entriesIn(folder_), 1u) << "only the fill's own folder and file went";
  EXPECT_TRUE(platform::files::exists(folder_ + "/keep.txt"));
  EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("scFirstInstalled"));
}

// The default cap stands for a cap that is not a count of MiB whose bytes a 64-bit count holds.
TEST_F(StorageCleanerTest, TheCapIsTheStoredCountOfMiBOrTheDefault) {
  const struct {
    platform::Value stored;
    std::uint64_t mebibytes;
  } cases[] = {{platform::Value(), 512},
               {platform::Value(64), 64},
               {platform::Value(std::int64_t{1} << 50), 512},
               {platform::Value(-3), 512},
               {platform::Value(1e300), 512}};
  for (const auto& c : cases) {
    platform::UserDefaults::standard().setObject(c.stored, StorageCleaner::kFillCapKey);
    EXPECT_EQ(StorageCleaner().fillCapBytes(), c.mebibytes * kFillMiB) << c.stored.description();
  }
}

TEST_F(StorageCleanerTest, LowSpaceWritesNothingAndAFillThatCannotMakeItsFileStillReportsOnce) {
  auto low = std::make_shared<FakeFillSource>(folder_, 20 * kFillMiB);
  std::vector<StorageFillResult> results = runFill(low);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].opened);
  EXPECT_EQ(results[0].bytesWritten, 0u);

  auto blocked = std::make_shared<FakeFillSource>(folder_ + "/missing", 8ull << 30);
  results = runFill(blocked);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].opened) << "reported as a failure, not as a clean";
}

TEST_F(StorageCleanerTest, TheFloorHoldsWhileOthersFillTheVolumeDuringTheFill) {
  platform::UserDefaults::standard().setObject(platform::Value(64), StorageCleaner::kFillCapKey);
  auto source = std::make_shared<FakeFillSource>(folder_, StorageCleaner::kFreeSpaceFloor + 64 * kFillMiB);
  source->othersWritePerRead = 8 * kFillMiB;
  std::vector<StorageFillResult> results = runFill(source);
  ASSERT_EQ(results.size(), 1u);
  // Read before each 1 MiB chunk: 48, 40, ..., 8 MiB above the floor, then at the floor.
  EXPECT_EQ(results[0].bytesWritten, 6 * kFillMiB);
  EXPECT_EQ(entriesIn(folder_), 0u);
}

TEST_F(StorageCleanerTest, FillsLeftByAnInterruptedCleanGoAtTheNextLaunch) {
  const std::string outside = platform::testing::homePath() + "/outside";
  platform::files::createDirectories(outside);
  platform::files::writeFile(outside + "/sc.dump", "not the filler's");
  for (const char* name : {"storageclean.a1B2c3", "storageclean.Zz9999"}) {
    platform::files::createDirectories(folder_ + "/" + name);
    platform::files::writeFile(folder_ + "/" + name + "/sc.dump", std::string(4096, '\0'));
  }
  platform::files::createDirectories(folder_ + "/storageclean.other");
  std::filesystem::create_directory_symlink(outside, folder_ + "/storageclean.link01");
  platform::files::writeFile(folder_ + "/keep.txt", "mine");

  EXPECT_EQ(StorageCleaner::removeLeftoverFills(folder_), 2u);
  EXPECT_FALSE(platform::files::exists(folder_ + "/storageclean.a1B2c3"));
  EXPECT_FALSE(platform::files::exists(folder_ + "/storageclean.Zz9999"));
  EXPECT_TRUE(platform::files::exists(folder_ + "/storageclean.other")) << "not a name the filler makes";
  EXPECT_TRUE(platform::files::exists(outside + "/sc.dump")) << "a link is never followed";
  EXPECT_TRUE(platform::files::exists(folder_ + "/keep.txt"));
  EXPECT_EQ(StorageCleaner::removeLeftoverFills(folder_ + "/missing"), 0u);
}

TEST(StorageFillRulesTest, UnitsBudgetsAndShownMegabytes) {
  struct Unit {
    std::uint64_t free;
    std::uint64_t unit;
  };
  for (Unit c : {Unit{301 * kFillMiB, 300 * kFillMiB}, Unit{300 * kFillMiB, 100 * kFillMiB}, Unit{100 * kFillMiB, 50 * kFillMiB},
                 Unit{50 * kFillMiB, 20 * kFillMiB}, Unit{21 * kFillMiB, 20 * kFillMiB}, Unit{20 * kFillMiB, 0}}) {
    EXPECT_EQ(StorageCleaner::unitForFreeSpace(c.free), c.unit) << (c.free >> 20);
  }
  EXPECT_EQ(StorageCleaner::fillBudget(10ull << 30, 512 * kFillMiB), 512 * kFillMiB);
  EXPECT_EQ(StorageCleaner::fillBudget((2ull << 30) + 100 * kFillMiB, 512 * kFillMiB), 100 * kFillMiB)
      << "never below 2 GiB free";
  EXPECT_EQ(StorageCleaner::fillBudget(1ull << 30, 512 * kFillMiB), 0u);
  StorageCleaner cleaner;
  EXPECT_EQ(cleaner.getRunningLimit(), 17);
  cleaner.setRunningLimit(7);
  EXPECT_EQ(cleaner.getRunningLimit(), 10) << "a running limit of 7 gives the percentage run 10 s";
  cleaner.setRunningLimit(StorageCleaner::kRunningLimit);
  EXPECT_EQ(cleaner.getRunningLimit(), 17);
  for (auto [bytes, shown] : std::vector<std::pair<std::uint64_t, int>>{
           {0, 0}, {1048575, 0}, {1048576, 1}, {10485759, 9}, {10485760, 10}, {1536ull << 20, 1536}}) {
    EXPECT_EQ(StorageHelper::getSpaceCleanedInMB(bytes), shown) << bytes;
  }
}

TEST(StorageHelperTest, IsOS7FromVersionSevenOn) {
  struct Case {
    const char* version;
    bool seven;
  } cases[] = {{"6.1.3", false}, {"7.0", true}, {"7.0.4", true}, {"8.1", true}, {"10.2", true}};
  for (const Case& c : cases) {
    platform::DeviceProfile profile;
    profile.systemVersion = c.version;
    platform::Device::setProfile(profile);
    EXPECT_EQ(StorageHelper::isOS7(), c.seven) << c.version;
  }
}

}  // namespace
