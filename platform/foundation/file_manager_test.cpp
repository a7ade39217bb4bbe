#include "platform/foundation/file_manager.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/test_environment.h"

namespace platform::files {
namespace {

class FileManagerTest : public ::testing::Test {
 protected:
  std::string path(const std::string& relative) const { return platform::testing::homePath() + "/" + relative; }
  void put(const std::string& relative, std::string_view bytes) const {
    ASSERT_TRUE(createDirectories(std::filesystem::path(path(relative)).parent_path().string()));
    ASSERT_TRUE(writeFile(path(relative), bytes));
  }
  std::string contents(const std::string& relative) const { return readText(path(relative)).value_or("<missing>"); }
};

TEST_F(FileManagerTest, ExistsTellsFilesFromFolders) {
  put("file", "x");
  ASSERT_TRUE(createDirectories(path("a/b/c")));
  struct Case {
    const char* relative;
    bool exists;
    bool folder;
  } cases[] = {{"file", true, false}, {"a/b/c", true, true}, {"a", true, true}, {"missing", false, false}};
  for (const Case& c : cases) {
    bool folder = !c.folder;
    EXPECT_EQ(exists(path(c.relative), &folder), c.exists) << c.relative;
    EXPECT_EQ(folder, c.folder) << c.relative;
  }
  EXPECT_TRUE(createDirectories(path("a/b/c"))) << "an existing folder is success";
  EXPECT_FALSE(createDirectories(path("file/sub"))) << "a file in the way";
}

TEST_F(FileManagerTest, ReadAndWriteWholeFiles) {
  std::string bytes("bin\0ary\xff", 8);
  put("f", bytes);
  EXPECT_EQ(contents("f"), bytes);
  EXPECT_EQ(readFile(path("f")), Data(bytes.begin(), bytes.end()));
  put("f", "short");
  EXPECT_EQ(contents("f"), "short") << "writing replaces the old contents whole";
  EXPECT_EQ(fileSize(path("f")), 5u);
  put("empty", "");
  EXPECT_EQ(readText(path("empty")), "");
  EXPECT_FALSE(readText(path("missing")));
  EXPECT_FALSE(readFile(platform::testing::homePath())) << "a folder is not a file";
  EXPECT_FALSE(fileSize(path("missing")));
  EXPECT_FALSE(writeFile(path("no/such/folder/f"), "x"));
}

TEST_F(FileManagerTest, WholeFileReadsHonourTheLimitAndRefuseWhatIsNoRegularFile) {
  put("ten", "0123456789");
  EXPECT_EQ(readText(path("ten"), 10), "0123456789");
  EXPECT_FALSE(readText(path("ten"), 9));
  EXPECT_FALSE(readFile(path("ten"), 0));
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  EXPECT_FALSE(readText(path("fifo"))) << "a FIFO without a writer would block";
  EXPECT_FALSE(readFile("/dev/zero")) << "a device never ends";
  EXPECT_TRUE(readText("/proc/self/stat", 1 << 16)) << "files under /proc announce no size yet are read";
}

TEST_F(FileManagerTest, MoveAsideKeepsEveryEarlierCopy) {
  for (const char* version : {"first", "second", "third"}) {
    put("store.plist", version);
    std::string kept = moveAside(path("store.plist"));
    EXPECT_FALSE(exists(path("store.plist")));
    EXPECT_EQ(readText(kept), version);
  }
  EXPECT_EQ(contents("store.plist.damaged"), "first");
  EXPECT_EQ(contents("store.plist.damaged.1"), "second");
  EXPECT_EQ(contents("store.plist.damaged.2"), "third");
  EXPECT_EQ(moveAside(path("store.plist")), "") << "nothing to move";
}

TEST_F(FileManagerTest, MoveNeverReplacesAnExistingTarget) {
  put("from", "new");
  put("taken", "old");
  EXPECT_FALSE(move(path("from"), path("taken")));
  EXPECT_EQ(contents("taken"), "old");
  EXPECT_EQ(contents("from"), "new");
  EXPECT_TRUE(move(path("from"), path("to")));
  EXPECT_EQ(contents("to"), "new");
  EXPECT_FALSE(exists(path("from")));
  EXPECT_FALSE(move(path("from"), path("again"))) << "the source is gone";

  put("tree/sub/leaf", "1");
  EXPECT_TRUE(move(path("tree"), path("moved")));
  EXPECT_EQ(contents("moved/sub/leaf"), "1");
}

TEST_F(FileManagerTest, CopyHandlesFilesAndTreesAndKeepsTargets) {
  put("tree/one", "1");
  put("tree/sub/two", "2");
  ASSERT_TRUE(createDirectories(path("tree/empty")));
  EXPECT_TRUE(copy(path("tree"), path("copy")));
  EXPECT_EQ(contents("copy/one"), "1");
  EXPECT_EQ(contents("copy/sub/two"), "2");
  EXPECT_EQ(list(path("copy")), (std::vector<std::string>{"empty", "one", "sub"}));
  EXPECT_EQ(contents("tree/one"), "1") << "the source stays";

  EXPECT_TRUE(copy(path("tree/one"), path("single")));
  EXPECT_EQ(contents("single"), "1");
  EXPECT_FALSE(copy(path("tree/sub/two"), path("single")));
  EXPECT_EQ(contents("single"), "1");
  EXPECT_FALSE(copy(path("missing"), path("other")));
  EXPECT_FALSE(exists(path("other")));
}

TEST_F(FileManagerTest, RemoveTakesFilesAndTrees) {
  put("f", "x");
  put("tree/a/b", "x");
  EXPECT_TRUE(remove(path("f")));
  EXPECT_TRUE(remove(path("tree")));
  EXPECT_FALSE(exists(path("f")));
  EXPECT_FALSE(exists(path("tree")));
  EXPECT_FALSE(remove(path("tree"))) << "nothing left to remove";
  EXPECT_FALSE(remove(""));
}

TEST_F(FileManagerTest, ListIsSortedAndEmptyForMissingFolders) {
  for (const char* name : {"b", "a", "C", ".hidden", "a2", "10", "9"}) put(std::string("dir/") + name, "");
  EXPECT_EQ(list(path("dir")), (std::vector<std::string>{".hidden", "10", "9", "C", "a", "a2", "b"}));
  EXPECT_TRUE(list(path("missing")).empty());
  EXPECT_TRUE(list(path("dir/a")).empty()) << "a file has no entries";
}

TEST_F(FileManagerTest, AtomicWriteReplacesAndLeavesNoTemporary) {
  ASSERT_TRUE(writeAtomically(path("data.plist"), "first"));
  ASSERT_TRUE(writeAtomically(path("data.plist"), "second"));
  EXPECT_EQ(contents("data.plist"), "second");
  EXPECT_EQ(list(platform::testing::homePath()), std::vector<std::string>{"data.plist"});
}

// A kill between a write's temporary file and its rename leaves the temporary for good; the next
// launch removes such files by their exact name, and nothing a link leads to.
TEST_F(FileManagerTest, LeftoverTemporaryFilesAreRemovedByTheirOwnNameOnly) {
  namespace fs = std::filesystem;
  ASSERT_TRUE(createDirectories(path("store/deep")));
  ASSERT_TRUE(createDirectories(path("outside")));
  const std::vector<std::string> leftovers = {
      writeTemporaryFile(path("store"), ".messagescfg.plist", std::string(4096, 'x'), 0644),
      writeTemporaryFile(path("store"), ".medalEvironment.plist", "", 0644),
      writeTemporaryFile(path("store/deep"), "keychain.plist", "k", 0600, nullptr, Durability::Replaceable)};
  for (const std::string& leftover : leftovers) ASSERT_FALSE(leftover.empty());
  const std::vector<std::string> kept = {"store/.hidden.plist", "store/plain.abcdef", "store/.x.abc-ef",
                                         "store/.x.abcdefg", "store/..abcde", "outside/.linked.abcdef"};
  for (const std::string& name : kept) put(name, "kept");
  ASSERT_TRUE(createDirectories(path("store/.folder.abcdef")));
  fs::create_symlink(path("outside/.linked.abcdef"), path("store/.link.abcdef"));
  fs::create_symlink(path("outside"), path("store/linked-folder"));

  EXPECT_EQ(removeLeftoverTemporaryFiles(path("store")), leftovers.size());
  for (const std::string& leftover : leftovers) EXPECT_FALSE(exists(leftover)) << leftover;
  for (const std::string& name : kept) EXPECT_EQ(contents(name), "kept") << name;
  EXPECT_TRUE(exists(path("store/.folder.abcdef")));
  EXPECT_TRUE(fs::is_symlink(path("store/.link.abcdef")));
  EXPECT_EQ(removeLeftoverTemporaryFiles(path("missing")), 0u);
  EXPECT_EQ(removeLeftoverTemporaryFiles(path("store/.hidden.plist")), 0u) << "a file is no folder";
  // Sub-folders deeper than asked are not entered.
  const std::string deeper = writeTemporaryFile(path("store/deep"), "data.plist", "d", 0644);
  EXPECT_EQ(removeLeftoverTemporaryFiles(path("store"), 0), 0u);
  EXPECT_TRUE(exists(deeper));
  EXPECT_EQ(removeLeftoverTemporaryFiles(path("store"), 1), 1u);
}

// A cache or marker written without the flushes is still put in place whole by a rename, with its
// mode, and a failed write still leaves the old file and no temporary.
TEST_F(FileManagerTest, ReplaceableWritesAreAtomicWithoutTheFlushes) {
  for (Durability durability : {Durability::Durable, Durability::Replaceable}) {
    SCOPED_TRACE(durability == Durability::Durable ? "durable" : "replaceable");
    ASSERT_TRUE(createDirectories(path("cache")));
    ASSERT_TRUE(writeAtomically(path("cache/marker"), "first", nullptr, 0644, durability));
    ASSERT_TRUE(writeAtomically(path("cache/marker"), "second", nullptr, 0600, durability));
    EXPECT_EQ(contents("cache/marker"), "second");
    struct stat info {};
    ASSERT_EQ(::stat(path("cache/marker").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    put("cache/folder/inside", "kept");
    std::string error;
    EXPECT_FALSE(writeAtomically(path("cache/folder"), "new", &error, 0644, durability));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(contents("cache/folder/inside"), "kept");
    EXPECT_EQ(list(path("cache")), (std::vector<std::string>{"folder", "marker"})) << "no temporary is left behind";
    ASSERT_TRUE(remove(path("cache")));
  }
}

// A path built from a missing home comes out relative; writing it would drop files into whatever
// folder the program was started from.
TEST_F(FileManagerTest, WritesToRelativePathsAreRefused) {
  put("source", "bytes");
  const std::string relative = "bc-relative-write-check";
  EXPECT_FALSE(writeFile(relative, "x"));
  EXPECT_FALSE(writeAtomically(relative, "x"));
  EXPECT_FALSE(writeAtOffset(relative, 4, "x"));
  EXPECT_FALSE(createDirectories(relative + "/inner"));
  EXPECT_FALSE(copy(path("source"), relative));
  EXPECT_FALSE(move(path("source"), relative));
  EXPECT_TRUE(writeTemporaryFile("", "stem", "x", 0600).empty());
  EXPECT_FALSE(std::filesystem::exists(relative));
  EXPECT_EQ(contents("source"), "bytes");
}

TEST_F(FileManagerTest, MarkersAreMadeOnceAndNeverThroughALink) {
  EXPECT_TRUE(createMarkerFile(path("marker")));
  EXPECT_FALSE(createMarkerFile(path("marker")));
  const std::string outside = platform::testing::makeTemporaryFolder();
  std::filesystem::create_symlink(outside + "/planted", path("linked-marker"));
  EXPECT_FALSE(createMarkerFile(path("linked-marker")));
  EXPECT_FALSE(std::filesystem::exists(outside + "/planted"));
  std::filesystem::remove_all(outside);
}

TEST_F(FileManagerTest, FailedAtomicWriteKeepsTheOldFileWhole) {
  put("plain", "a regular file");
  ASSERT_TRUE(createDirectories(path("busy/full")));
  put("busy/full/inside", "kept");
  struct Case {
    const char* target;
    const char* why;
  } cases[] = {{"plain/child", "the parent is a regular file"},
               {"busy/full", "the target is a folder that holds files"},
               {"missing/child", "the parent is missing"}};
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(writeAtomically(path(c.target), "new", &error)) << c.why;
    EXPECT_FALSE(error.empty()) << c.why;
  }
  EXPECT_EQ(contents("plain"), "a regular file");
  EXPECT_EQ(contents("busy/full/inside"), "kept");
  EXPECT_EQ(list(path("busy")), std::vector<std::string>{"full"}) << "no temporary is left behind";
}

TEST_F(FileManagerTest, WrittenFilesHaveTheModeAskedFor) {
  auto modeOf = [](const std::string& file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info.st_mode & 07777;
  };
  put("secret", "old");
  ASSERT_EQ(::chmod(path("secret").c_str(), 0644), 0);
  ASSERT_TRUE(writeAtomically(path("secret"), "new", nullptr, 0600));
  EXPECT_EQ(modeOf(path("secret")), 0600u);
  EXPECT_EQ(contents("secret"), "new");

  std::string error;
  const std::string temporary = writeTemporaryFile(platform::testing::homePath(), "photo", "bytes", 0640, &error);
  ASSERT_FALSE(temporary.empty()) << error;
  EXPECT_TRUE(temporary.starts_with(path(".photo."))) << temporary;
  EXPECT_EQ(modeOf(temporary), 0640u);
  EXPECT_EQ(readText(temporary), "bytes");

  EXPECT_TRUE(writeTemporaryFile(path("missing"), "photo", "bytes", 0640, &error).empty());
  EXPECT_NE(error.find("create temporary file in " + path("missing")), std::string::npos) << error;
}

TEST_F(FileManagerTest, WriteAtOffsetCreatesAndExtendsSparseFiles) {
  EXPECT_TRUE(writeAtOffset(path("f"), 3, "xy"));
  EXPECT_EQ(contents("f"), std::string("\0\0\0xy", 5));
  EXPECT_TRUE(writeAtOffset(path("f"), 1, "A"));
  EXPECT_EQ(contents("f"), std::string("\0A\0xy", 5)) << "writing inside keeps the rest";

  const std::uint64_t beyond4GiB = (std::uint64_t{1} << 32) + 10;
  ASSERT_TRUE(writeAtOffset(path("sparse"), beyond4GiB, "end"));
  EXPECT_EQ(fileSize(path("sparse")), beyond4GiB + 3);
  EXPECT_FALSE(writeAtOffset(path("no/folder"), 0, "x"));
}

TEST_F(FileManagerTest, WriteAtOffsetWritesNothingForNoBytesAndAnswersFalseWhenTheWriteFails) {
  EXPECT_TRUE(writeAtOffset(path("made"), 100, ""));
  EXPECT_EQ(fileSize(path("made")), 0u) << "created empty, not made to reach the offset";
  put("short", "abcd");
  EXPECT_TRUE(writeAtOffset(path("short"), 100, ""));
  EXPECT_EQ(contents("short"), "abcd");
  EXPECT_TRUE(writeAtOffset(path("short"), 2, ""));
  EXPECT_EQ(contents("short"), "abcd");

  // The device that is always full: it opens for writing, and every write fails for want of space.
  ASSERT_TRUE(std::filesystem::exists("/dev/full"));
  EXPECT_FALSE(writeAtOffset("/dev/full", 0, "x"));
}

TEST_F(FileManagerTest, ModificationDateVolumeSpaceAndBackupAttribute) {
  put("f", "x");
  struct timespec times[2] = {{1600000000, 0}, {1600000000, 500000000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path("f").c_str(), times, 0), 0);
  ASSERT_TRUE(modificationDate(path("f")));
  EXPECT_DOUBLE_EQ(modificationDate(path("f"))->since1970(), 1600000000.5);
  EXPECT_FALSE(modificationDate(path("missing")));

  auto space = volumeSpace(platform::testing::homePath());
  ASSERT_TRUE(space);
  EXPECT_GT(space->totalBytes, 0u);
  EXPECT_LE(space->freeBytes, space->totalBytes);
  EXPECT_FALSE(volumeSpace(path("missing")));

  EXPECT_TRUE(setExcludedFromBackup(path("f")));
  char value[8] = {};
  ssize_t got = ::getxattr(path("f").c_str(), kExcludeFromBackupAttribute, value, sizeof value);
  if (got >= 0 || errno != ENOTSUP) {
    EXPECT_EQ(std::string(value, got > 0 ? got : 0), "1");
  }
  EXPECT_FALSE(setExcludedFromBackup(path("missing")));
}

}  // namespace
}  // namespace platform::files
