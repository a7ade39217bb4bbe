// Zip archives are downloaded; extracting one must never write outside its destination, leave a
// link or a special file, or leave its temporary folder behind, whatever the archive claims.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/codec/zip_reader.h"
#include "platform/codec/zip_writer.h"
#include "platform/testing/fuzz_folder.h"
#include "platform/testing/fuzz_seeds.h"

namespace {

namespace fs = std::filesystem;

// A folder of this process: <root>/archive.zip, and the destination two levels down, so that an
// entry climbing out of it still lands inside the root where it is seen.
struct ZipFuzzFolders {
  fs::path root;
  fs::path archive;
  fs::path destination;
};

const ZipFuzzFolders& zipFuzzFolders() {
  static const ZipFuzzFolders folders = [] {
    fs::path root = platform::testing::fuzzFolder("bc-zip-fuzz");
    fs::create_directories(root / "a" / "b");
    return ZipFuzzFolders{root, root / "archive.zip", root / "a" / "b" / "out"};
  }();
  return folders;
}

// Every path under the root, other than the archive and its folders, lies inside the destination
// and is a plain file or folder.
void checkNothingEscaped(const ZipFuzzFolders& folders) {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folders.root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path& path = it->path();
    if (path == folders.archive || path == folders.root / "a" || path == folders.root / "a" / "b") continue;
    auto [end, rest] = std::mismatch(folders.destination.begin(), folders.destination.end(), path.begin(), path.end());
    (void)rest;
    if (end != folders.destination.end()) {
      std::fprintf(stderr, "written outside the destination: %s\n", path.c_str());
      __builtin_trap();
    }
    fs::file_status status = fs::symlink_status(path, ec);
    if (!fs::is_regular_file(status) && !fs::is_directory(status)) {
      std::fprintf(stderr, "a link or special file: %s\n", path.c_str());
      __builtin_trap();
    }
  }
}

std::string zipFuzzSeed(const std::vector<platform::codec::ZipEntry>& entries) {
  std::string path = (zipFuzzFolders().root / "seed.zip").string();
  if (!platform::codec::writeZip(path, entries)) return {};
  std::FILE* file = std::fopen(path.c_str(), "rb");
  std::string bytes;
  char buffer[4096];
  for (std::size_t got; file && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, got);
  if (file) std::fclose(file);
  fs::remove(path);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::testing::writeFuzzSeedsWhenAsked({
      zipFuzzSeed({{"skin/", ""}, {"skin/info.json", R"({"name": "blue"})"}, {"skin/a.txt", std::string(300, 'a')}}),
      zipFuzzSeed({{"one.txt", "one"}}),
      zipFuzzSeed({}),
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ZipFuzzFolders& folders = zipFuzzFolders();
  std::FILE* file = std::fopen(folders.archive.c_str(), "wb");
  if (!file) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  platform::codec::UnzipLimits limits;
  limits.maximumTotalSize = 4 << 20;
  limits.maximumEntries = 200;
  platform::codec::extractZip(folders.archive.string(), folders.destination.string(), limits);
  checkNothingEscaped(folders);
  std::error_code ec;
  fs::remove_all(folders.destination, ec);
  return 0;
}
