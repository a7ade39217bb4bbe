#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/codec/zip_reader.h"
#include "platform/codec/zip_writer.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/value.h"
#include "platform/testing/test_environment.h"

namespace platform::codec {
namespace {

namespace fs = std::filesystem;
using Snapshot = std::map<std::string, std::string>;

void writeText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  files::writeFile(path.string(), text);
}

std::string readText(const fs::path& path) { return files::readText(path.string()).value_or(""); }

// Every path under a folder with its contents, so that "unchanged" can be checked in one go.
Snapshot snapshot(const fs::path& folder) {
  Snapshot result;
  if (!fs::exists(folder)) return result;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).generic_string();
    if (entry.is_symlink()) {
      result[name] = "<link>";
    } else if (entry.is_directory()) {
      result[name] = "<folder>";
    } else {
      result[name] = readText(entry.path());
    }
  }
  return result;
}

class ZipTest : public ::testing::Test {
 protected:
  fs::path home = platform::testing::homePath();
  std::string archive = (home / "package.zip").string();
  fs::path destination = home / "out";

  void makeArchive(const std::vector<ZipEntry>& entries) {
    std::string error;
    ASSERT_TRUE(writeZip(archive, entries, &error)) << error;
  }

  // The destination with a file and a folder in it, to see that failures leave them alone.
  Snapshot prepareDestination() {
    writeText(destination / "old.txt", "old");
    writeText(destination / "dir" / "kept.txt", "kept");
    return snapshot(destination);
  }

  // Nothing beside the archive and the destination: no unpacking folder left behind, nothing
  // written outside the destination.
  void expectNothingElseInHome() {
    Snapshot top;
    for (const fs::directory_entry& entry : fs::directory_iterator(home)) top[entry.path().filename()] = "";
    EXPECT_EQ(top, (Snapshot{{"out", ""}, {"package.zip", ""}}));
  }

  Data archiveBytes() { return files::readFile(archive).value_or(Data()); }
  void saveArchive(const Data& bytes) {
    files::writeFile(archive, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
};

TEST_F(ZipTest, UnpacksFoldersAndFilesIntoANewDestination) {
  makeArchive({{"top.txt", "T"},
               {"dir/", ""},
               {"dir/a.txt", "A"},
               {"dir/sub/inner.txt", "inner"},
               {"./dot.txt", "dot"},
               {"empty.txt", ""},
               {"\xE7\x94\xB5.txt", std::string("\x01\x00\x02", 3)}});
  const UnzipResult result = extractZip(archive, destination.string());
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(snapshot(destination), (Snapshot{{"top.txt", "T"},
                                            {"dir", "<folder>"},
                                            {"dir/a.txt", "A"},
                                            {"dir/sub", "<folder>"},
                                            {"dir/sub/inner.txt", "inner"},
                                            {"dot.txt", "dot"},
                                            {"empty.txt", ""},
                                            {"\xE7\x94\xB5.txt", std::string("\x01\x00\x02", 3)}}));
  expectNothingElseInHome();
}

TEST_F(ZipTest, ArchiveFilesReplaceTheirNamesakesAndOtherFilesStay) {
  prepareDestination();
  writeText(destination / "clash" / "inside.txt", "a folder where the archive has a file");
  makeArchive({{"old.txt", "new"}, {"dir/added.txt", "added"}, {"clash", "now a file"}});
  const UnzipResult result = extractZip(archive, destination.string() + "/");
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(snapshot(destination), (Snapshot{{"old.txt", "new"},
                                            {"dir", "<folder>"},
                                            {"dir/kept.txt", "kept"},
                                            {"dir/added.txt", "added"},
                                            {"clash", "now a file"}}));
  expectNothingElseInHome();
}

TEST_F(ZipTest, UnsafeEntriesRefuseTheWholeArchive) {
  const ZipEntry cases[] = {
      {"../evil", "x"},
      {"/abs", "x"},
      {"a/../../b", "x"},
      {"a/../b", "x"},
      {"..\\evil", "x"},
      {"C:/evil", "x"},
      {"link", "/etc/passwd", S_IFLNK | 0777},
      {"device", "", S_IFCHR | 0644},
      {"pipe", "", S_IFIFO | 0644},
  };
  for (const ZipEntry& unsafe : cases) {
    SCOPED_TRACE(unsafe.name);
    const Snapshot before = prepareDestination();
    makeArchive({{"fine.txt", "fine"}, unsafe, {"later.txt", "later"}});
    const UnzipResult result = extractZip(archive, destination.string());
    EXPECT_EQ(result.status, UnzipStatus::UnsafeEntry);
    EXPECT_NE(result.error.find(unsafe.name), std::string::npos) << result.error;
    EXPECT_EQ(snapshot(destination), before);
    expectNothingElseInHome();
  }
}

TEST_F(ZipTest, LimitsRefuseTheWholeArchive) {
  const std::vector<ZipEntry> entries = {{"a", std::string(600, 'a')}, {"b", std::string(600, 'b')}, {"c/", ""}};
  struct Case {
    const char* name;
    UnzipLimits limits;
    UnzipStatus expected;
  };
  const Case cases[] = {
      {"too many entries", {1 << 20, 2}, UnzipStatus::TooLarge},
      {"too many bytes", {1199, 3}, UnzipStatus::TooLarge},
      {"exactly at both limits", {1200, 3}, UnzipStatus::Success},
  };
  makeArchive(entries);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Snapshot before = prepareDestination();
    const UnzipResult result = extractZip(archive, destination.string(), c.limits);
    EXPECT_EQ(result.status, c.expected) << result.error;
    if (c.expected != UnzipStatus::Success) {
      EXPECT_EQ(snapshot(destination), before);
    }
    expectNothingElseInHome();
  }
  EXPECT_EQ(readText(destination / "b"), std::string(600, 'b'));
}

// A folder costs no bytes, so the folders an archive makes count as entries, those its names imply
// included, and a name's depth and length are bounded: a few small entries of deep names would
// otherwise make folders without end.
TEST_F(ZipTest, EveryFolderAnArchiveMakesCountsAndNamesAreBoundedInDepthAndLength) {
  std::string deepChain;
  for (int i = 0; i < 33; ++i) deepChain += "d" + std::to_string(i) + "/";
  std::string longName;  // folders of 200 bytes, each within what a file system takes for one name
  while (longName.size() < 1025) longName += std::string(200, 'n') + "/";
  struct Case {
    const char* name;
    std::vector<ZipEntry> entries;
    UnzipLimits limits;
    UnzipStatus expected;
  };
  const Case cases[] = {
      {"implied folders past the entry limit", {{"a/b/c/x", "x"}, {"a/b/d/y", "y"}}, {1 << 20, 5}, UnzipStatus::TooLarge},
      {"implied folders at the entry limit", {{"a/b/c/x", "x"}, {"a/b/d/y", "y"}}, {1 << 20, 6}, UnzipStatus::Success},
      {"folder entries and the folders they imply count once", {{"a/", ""}, {"a/b/", ""}, {"a/b/x", "x"}},
       {1 << 20, 3}, UnzipStatus::Success},
      {"one chain of folder entries", {{"p/q/r/s/", ""}}, {1 << 20, 3}, UnzipStatus::TooLarge},
      {"a folder deeper than the bound", {{deepChain, ""}}, {}, UnzipStatus::TooLarge},
      {"a file 32 folders deep", {{deepChain.substr(0, deepChain.rfind("d32/")) + "f", "f"}}, {}, UnzipStatus::Success},
      {"a name longer than the bound", {{longName.substr(0, 1025), "n"}}, {}, UnzipStatus::TooLarge},
      {"a name at the bound", {{longName.substr(0, 1024), "m"}}, {}, UnzipStatus::Success},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Snapshot before = prepareDestination();
    makeArchive(c.entries);
    const UnzipResult result = extractZip(archive, destination.string(), c.limits);
    EXPECT_EQ(result.status, c.expected) << result.error;
    if (c.expected != UnzipStatus::Success) {
      EXPECT_EQ(snapshot(destination), before);
    }
    expectNothingElseInHome();
    fs::remove_all(destination);
  }
}

std::size_t offsetOf(const Data& bytes, std::string_view signature) {
  return static_cast<std::size_t>(std::search(bytes.begin(), bytes.end(), signature.begin(), signature.end()) -
                                  bytes.begin());
}

constexpr std::string_view kCentralHeader("PK\x01\x02", 4);

TEST_F(ZipTest, ArchivesThatDoNotOpen) {
  makeArchive({{"a.txt", std::string(2000, 'a')}, {"b.txt", "b"}});
  const Data good = archiveBytes();
  Data badDirectory = good;
  badDirectory[offsetOf(good, kCentralHeader) + 3] = 9;
  const std::pair<const char*, Data> cases[] = {
      {"empty file", {}},
      {"not a zip", Data(300, 'z')},
      {"cut in half", Data(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
      {"end record cut short", Data(good.begin(), good.end() - 10)},
      {"damaged directory", badDirectory},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    const Snapshot before = prepareDestination();
    saveArchive(bytes);
    const UnzipResult result = extractZip(archive, destination.string());
    EXPECT_EQ(result.status, UnzipStatus::DoesNotOpen);
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(snapshot(destination), before);
    expectNothingElseInHome();
  }
  fs::remove(archive);
  EXPECT_EQ(extractZip(archive, destination.string()).status, UnzipStatus::DoesNotOpen);
}

TEST_F(ZipTest, DamagedEntriesFailToUnpack) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + " of the first entry\n";
  makeArchive({{"first.txt", text}, {"second.txt", "second"}});
  const Data good = archiveBytes();
  const std::size_t central = offsetOf(good, kCentralHeader);
  const std::size_t dataStart = 30 + good[26] + (good[27] << 8) + good[28] + (good[29] << 8);
  // The checksum is kept in the entry's local header and again in the directory.
  Data wrongChecksum = good;
  wrongChecksum[14] ^= 0xff;
  wrongChecksum[central + 16] ^= 0xff;
  Data damagedData = good;
  damagedData[dataStart + 40] ^= 0xff;
  Data unknownMethod = good;
  unknownMethod[8] = 99;
  unknownMethod[central + 10] = 99;
  const std::pair<const char*, Data> cases[] = {
      {"wrong checksum", wrongChecksum},
      {"damaged data", damagedData},
      {"unknown method", unknownMethod},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    const Snapshot before = prepareDestination();
    saveArchive(bytes);
    const UnzipResult result = extractZip(archive, destination.string());
    EXPECT_EQ(result.status, UnzipStatus::FailsToUnpack) << result.error;
    EXPECT_NE(result.error.find("first.txt"), std::string::npos) << result.error;
    EXPECT_EQ(snapshot(destination), before);
    expectNothingElseInHome();
  }
}

TEST_F(ZipTest, ZippedFolderUnpacksToTheSameTreeAndPythonReadsIt) {
  const fs::path source = home / "source";
  writeText(source / "a.txt", "A");
  writeText(source / "nested" / "deeper" / "b.bin", std::string("\x00\xff\x10", 3));
  fs::create_directories(source / "empty");
  fs::create_symlink("a.txt", source / "link");
  std::string error;
  ASSERT_TRUE(zipFolder(source.string(), archive, &error)) << error;
  const UnzipResult result = extractZip(archive, destination.string());
  ASSERT_TRUE(result.ok()) << result.error;
  Snapshot expected = snapshot(source);
  expected.erase("link");
  EXPECT_EQ(snapshot(destination), expected);

  if (std::system("python3 -c pass 2>/dev/null") != 0) GTEST_SKIP() << "python3 is not installed";
  const std::string check =
      "python3 -c 'import sys,zipfile; z=zipfile.ZipFile(sys.argv[1]); "
      "sys.exit(z.testzip() is not None or sorted(z.namelist())!=[\"a.txt\",\"empty/\",\"nested/\",\"nested/deeper/\",\"nested/deeper/b.bin\"])' " +
      archive;
  EXPECT_EQ(std::system(check.c_str()), 0);
}

}  // namespace
}  // namespace platform::codec
