// The disk caches' trim: the files written longest ago go first, by age, by bytes and by number,
// and a walk asked to stop stops.

#include "platform/net/disk_trim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/file_manager.h"
#include "platform/net/net_test_support.h"
#include "platform/testing/test_environment.h"

namespace platform::testing {
namespace {

class DiskTrimTest : public ::testing::Test {
 protected:
  // Ten files of 100 bytes, "f1" written longest ago (10 s before now) and "f10" last, beside a
  // folder of kept pictures and a download still being written, neither of which counts.
  void SetUp() override {
    ASSERT_TRUE(files::createDirectories(folder + "/kept"));
    plantFile(folder + "/kept/k", 100, 100);
    plantFile(folder + "/d.part", 100, 100);
    for (int i = 1; i <= 10; ++i) plantFile(folder + "/f" + std::to_string(i), 100, 11 - i);
  }
  // The names of the numbered files left, oldest first.
  std::vector<std::string> left() const {
    std::vector<std::string> names;
    for (int i = 1; i <= 10; ++i) {
      if (files::exists(folder + "/f" + std::to_string(i))) names.push_back("f" + std::to_string(i));
    }
    return names;
  }

  const std::string folder = makeTemporaryFolder();
  const std::function<bool(const std::string&)> downloads = [](const std::string& name) { return name.ends_with(".part"); };
};

TEST_F(DiskTrimTest, TheFilesWrittenLongestAgoGoByAgeBytesAndNumber) {
  struct Case {
    const char* what;
    DiskTrimBounds bounds;
    std::vector<std::string> left;
    std::size_t removed;
    std::size_t expired;
  };
  const double now = clock().now();
  const Case cases[] = {
      {"within every bound", {.bytes = 1000, .files = 10}, {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10"}, 0, 0},
      {"past the count", {.bytes = 1000, .files = 4}, {"f7", "f8", "f9", "f10"}, 6, 0},
      {"the bytes bind first", {.bytes = 300, .files = 4}, {"f8", "f9", "f10"}, 7, 0},
      {"the count binds first", {.bytes = 700, .files = 2}, {"f9", "f10"}, 8, 0},
      {"old files go whatever the bounds", {.files = 8, .writtenBefore = now - 7.5}, {"f4", "f5", "f6", "f7", "f8", "f9", "f10"}, 0, 3},
      {"then the count", {.files = 5, .writtenBefore = now - 8.5}, {"f6", "f7", "f8", "f9", "f10"}, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const DiskTrim trim = trimOldestFirst(folder, c.bounds, downloads);
    EXPECT_EQ(left(), c.left);
    EXPECT_EQ(trim.removed, c.removed);
    EXPECT_EQ(trim.expired, c.expired);
    EXPECT_EQ(trim.filesLeft, c.left.size());
    EXPECT_EQ(trim.bytesLeft, 100 * c.left.size());
    EXPECT_FALSE(trim.stopped);
    EXPECT_TRUE(files::exists(folder + "/kept/k"));
    EXPECT_TRUE(files::exists(folder + "/d.part"));
  }
}

// A worker's walk asked to finish (the program's end) stops at once, whatever it has yet to look at.
TEST_F(DiskTrimTest, AWalkAskedToStopStops) {
  int asked = 0;
  const DiskTrim stoppedInTheWalk = trimOldestFirst(folder, {.files = 1}, downloads, [&asked] { return ++asked <= 3; });
  EXPECT_TRUE(stoppedInTheWalk.stopped);
  EXPECT_EQ(asked, 4);
  EXPECT_LE(stoppedInTheWalk.filesLeft, 3u);
  EXPECT_GE(left().size(), 8u) << "at most the files seen, less one, went";

  const DiskTrim whole = trimOldestFirst(folder, {.files = 1}, downloads);
  EXPECT_FALSE(whole.stopped);
  EXPECT_EQ(left(), std::vector<std::string>{"f10"});
}

}  // namespace
}  // namespace platform::testing
