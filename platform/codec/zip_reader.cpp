#include "platform/codec/zip_reader.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unzip.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <iterator>
#include <optional>
#include <set>
#include <vector>

namespace platform::codec {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLongestName = 0xffff;
constexpr std::size_t kReadChunk = 64 * 1024;

UnzipResult outcome(UnzipStatus status, std::string error = {}) { return UnzipResult{status, std::move(error)}; }

struct PlannedEntry {
  fs::path relative;  // empty for an entry that names the archive's root, which is skipped
  bool folder = false;
  std::uint64_t declaredSize = 0;
};

// A path inside the destination, or nothing with the reason when the name could reach outside it.
std::optional<fs::path> safeRelativePath(std::string name, std::string& reason) {
  if (name.empty() || name.find('\0') != std::string::npos) {
    reason = "has no usable name";
    return std::nullopt;
  }
  for (char& c : name) c = c == '\\' ? '/' : c;  // archivers on some systems separate with backslashes
  const bool driveLetter = name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
  if (name[0] == '/' || driveLetter) {
    reason = "is absolute";
    return std::nullopt;
  }
  fs::path relative;
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string component = name.substr(start, end - start);
    start = end + 1;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      reason = "climbs out of its folder with \"..\"";
      return std::nullopt;
    }
    relative /= component;
  }
  return relative;
}

// The Unix file type sits in the upper half of the external attributes. Only regular files and
// folders are unpacked: a link could make a later entry, or the application, write elsewhere.
const char* refusedFileType(std::uint32_t unixMode) {
  switch (unixMode & S_IFMT) {
    case S_IFLNK:
      return "is a symbolic link";
    case S_IFCHR:
    case S_IFBLK:
    case S_IFIFO:
    case S_IFSOCK:
      return "is a special file";
    default:
      return nullptr;
  }
}

struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

class Unzipper {
 public:
  Unzipper(const std::string& archivePath, const UnzipLimits& limits)
      : archivePath_(archivePath), limits_(limits), archive_(unzOpen64(archivePath.c_str())) {}
  ~Unzipper() {
    if (archive_) unzClose(archive_);
  }
  Unzipper(const Unzipper&) = delete;
  Unzipper& operator=(const Unzipper&) = delete;

  // Reads the whole directory and checks every entry before anything is written.
  UnzipResult survey() {
    unz_global_info64 global{};
    if (!archive_ || unzGetGlobalInfo64(archive_, &global) != UNZ_OK) {
      return outcome(UnzipStatus::DoesNotOpen, archivePath_ + " does not open as a zip archive");
    }
    if (global.number_entry > limits_.maximumEntries) return tooManyEntries();
    if (global.number_entry == 0) return outcome(UnzipStatus::Success);
    std::uint64_t total = 0;
    for (int code = unzGoToFirstFile(archive_); code != UNZ_END_OF_LIST_OF_FILE; code = unzGoToNextFile(archive_)) {
      if (code != UNZ_OK) return damagedDirectory();
      if (plan_.size() == limits_.maximumEntries) return tooManyEntries();
      std::string name;
      unz_file_info64 info{};
      if (!currentEntry(info, name)) return damagedDirectory();
      std::string reason;
      std::optional<fs::path> relative = safeRelativePath(name, reason);
      const std::uint32_t unixMode = static_cast<std::uint32_t>(info.external_fa >> 16);
      if (const char* refused = refusedFileType(unixMode)) reason = refused;
      if (!relative || !reason.empty()) {
        return outcome(UnzipStatus::UnsafeEntry, "the entry \"" + name + "\" " + reason);
      }
      const bool folder = name.back() == '/' || name.back() == '\\' || (unixMode & S_IFMT) == S_IFDIR;
      if (UnzipResult counted = countMade(*relative, folder); !counted.ok()) return counted;
      plan_.push_back({*relative, folder, info.uncompressed_size});
      const std::uint64_t size = folder ? 0 : info.uncompressed_size;
      if (size > limits_.maximumTotalSize - total) return tooLarge();
      total += size;
    }
    return outcome(UnzipStatus::Success);
  }

  UnzipResult unpackInto(const fs::path& folder) {
    if (plan_.empty()) return outcome(UnzipStatus::Success);
    std::size_t index = 0;
    for (int code = unzGoToFirstFile(archive_); code == UNZ_OK && index < plan_.size();
         code = unzGoToNextFile(archive_), ++index) {
      const PlannedEntry& entry = plan_[index];
      if (entry.relative.empty()) continue;
      UnzipResult result = entry.folder ? makeFolder(folder / entry.relative) : unpackFile(entry, folder);
      if (!result.ok()) return result;
    }
    if (index != plan_.size()) return damagedDirectory();
    return outcome(UnzipStatus::Success);
  }

 private:
  // Checks the entry's name against the depth and length bounds and counts what unpacking it
  // makes: the file, and every folder along its name that no earlier entry made.
  UnzipResult countMade(const fs::path& relative, bool folder) {
    if (relative.empty()) return outcome(UnzipStatus::Success);
    const std::string name = relative.generic_string();
    if (name.size() > limits_.maximumNameLength) {
      return outcome(UnzipStatus::TooLarge, archivePath_ + " names an entry longer than " +
                                                std::to_string(limits_.maximumNameLength) + " bytes");
    }
    const std::size_t components = static_cast<std::size_t>(std::distance(relative.begin(), relative.end()));
    if (components - (folder ? 0 : 1) > limits_.maximumDepth) {
      return outcome(UnzipStatus::TooLarge, archivePath_ + " names an entry more than " +
                                                std::to_string(limits_.maximumDepth) + " folders deep");
    }
    if (!folder) ++files_;
    for (fs::path along = folder ? relative : relative.parent_path(); !along.empty(); along = along.parent_path()) {
      if (!folders_.insert(along).second) break;
    }
    return files_ + folders_.size() > limits_.maximumEntries ? tooManyEntries() : outcome(UnzipStatus::Success);
  }

  bool currentEntry(unz_file_info64& info, std::string& name) {
    name.resize(kLongestName + 1);
    if (unzGetCurrentFileInfo64(archive_, &info, name.data(), name.size(), nullptr, 0, nullptr, 0) != UNZ_OK) {
      return false;
    }
    name.resize(std::min<std::size_t>(info.size_filename, kLongestName));
    return true;
  }

  UnzipResult makeFolder(const fs::path& path) {
    std::error_code code;
    fs::create_directories(path, code);
    if (code) return outcome(UnzipStatus::CannotWrite, "the folder " + path.string() + ": " + code.message());
    return outcome(UnzipStatus::Success);
  }

  UnzipResult unpackFile(const PlannedEntry& entry, const fs::path& folder) {
    const fs::path path = folder / entry.relative;
    if (UnzipResult made = makeFolder(path.parent_path()); !made.ok()) return made;
    const std::string name = entry.relative.generic_string();
    if (unzOpenCurrentFile(archive_) != UNZ_OK) {
      return outcome(UnzipStatus::FailsToUnpack, "the entry " + name + " does not open (encrypted or unknown method)");
    }
    UnzipResult copied = copyCurrentFile(path, name);
    const int closed = unzCloseCurrentFile(archive_);
    if (!copied.ok()) return copied;
    if (closed == UNZ_CRCERROR) return outcome(UnzipStatus::FailsToUnpack, "the entry " + name + " fails its checksum");
    if (closed != UNZ_OK) return outcome(UnzipStatus::FailsToUnpack, "the entry " + name + " is damaged");
    if (copied_ != entry.declaredSize) {
      return outcome(UnzipStatus::FailsToUnpack, "the entry " + name + " ends before its declared size");
    }
    return copied;
  }

  UnzipResult copyCurrentFile(const fs::path& path, const std::string& name) {
    std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "wb"));
    if (!file) return outcome(UnzipStatus::CannotWrite, "the file " + path.string() + " cannot be created");
    std::vector<char> buffer(kReadChunk);
    copied_ = 0;
    for (;;) {
      const int read = unzReadCurrentFile(archive_, buffer.data(), static_cast<unsigned>(buffer.size()));
      if (read < 0) return outcome(UnzipStatus::FailsToUnpack, "the entry " + name + " is damaged");
      if (read == 0) break;
      copied_ += static_cast<std::uint64_t>(read);
      written_ += static_cast<std::uint64_t>(read);
      if (written_ > limits_.maximumTotalSize) return tooLarge();
      if (std::fwrite(buffer.data(), 1, static_cast<std::size_t>(read), file.get()) != static_cast<std::size_t>(read)) {
        return outcome(UnzipStatus::CannotWrite, "the file " + path.string() + " cannot be written");
      }
    }
    if (std::fclose(file.release()) != 0) {
      return outcome(UnzipStatus::CannotWrite, "the file " + path.string() + " cannot be written");
    }
    return outcome(UnzipStatus::Success);
  }

  UnzipResult damagedDirectory() const {
    return outcome(UnzipStatus::DoesNotOpen, "the directory of " + archivePath_ + " is damaged");
  }
  UnzipResult tooManyEntries() const {
    return outcome(UnzipStatus::TooLarge, archivePath_ + " makes more than " + std::to_string(limits_.maximumEntries) +
                                              " files and folders");
  }
  UnzipResult tooLarge() const {
    return outcome(UnzipStatus::TooLarge, archivePath_ + " unpacks to more than " +
                                              std::to_string(limits_.maximumTotalSize) + " bytes");
  }

  std::string archivePath_;
  UnzipLimits limits_;
  unzFile archive_;
  std::vector<PlannedEntry> plan_;
  std::set<fs::path> folders_;  // every folder the plan makes, implied ones included
  std::size_t files_ = 0;
  std::uint64_t copied_ = 0;
  std::uint64_t written_ = 0;
};

// Moves what lies in from into to, replacing what is in the way. Folders present on both sides
// are merged; a link in the destination is replaced, never followed.
bool moveInto(const fs::path& from, const fs::path& to, std::error_code& code) {
  for (fs::directory_iterator it(from, code), end; !code && it != end; it.increment(code)) {
    const fs::path target = to / it->path().filename();
    const bool incomingFolder = it->is_directory(code);
    if (code) return false;
    const fs::file_status existing = fs::symlink_status(target, code);
    code.clear();
    if (incomingFolder && fs::is_directory(existing)) {
      if (!moveInto(it->path(), target, code)) return false;
      continue;
    }
    const bool fileOverFile = !incomingFolder && fs::is_regular_file(existing);
    if (fs::exists(existing) && !fileOverFile) {
      fs::remove_all(target, code);
      if (code) return false;
    }
    fs::rename(it->path(), target, code);  // replaces a file in one step
    if (code) return false;
  }
  return !code;
}

class StagingFolder {
 public:
  explicit StagingFolder(const fs::path& destination) {
    std::string pattern =
        (destination.parent_path() / ("." + destination.filename().string() + ".unzip-XXXXXX")).string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~StagingFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

fs::path normalisedDestination(const std::string& destination) {
  std::error_code ignored;
  fs::path path = fs::absolute(fs::path(destination), ignored).lexically_normal();
  if (!path.has_filename() && path.has_parent_path() && path != path.root_path()) path = path.parent_path();
  return path;
}

}  // namespace

UnzipResult extractZip(const std::string& archivePath, const std::string& destination, const UnzipLimits& limits) {
  Unzipper unzipper(archivePath, limits);
  if (UnzipResult surveyed = unzipper.survey(); !surveyed.ok()) return surveyed;

  const fs::path target = normalisedDestination(destination);
  std::error_code code;
  const fs::file_status existing = fs::symlink_status(target, code);
  if (fs::exists(existing) && !fs::is_directory(existing)) {
    return outcome(UnzipStatus::CannotWrite, "the destination " + target.string() + " is not a folder");
  }
  fs::create_directories(target.parent_path(), code);
  StagingFolder staging(target);
  if (staging.path().empty()) {
    return outcome(UnzipStatus::CannotWrite, "no folder can be made beside " + target.string());
  }
  if (UnzipResult unpacked = unzipper.unpackInto(staging.path()); !unpacked.ok()) return unpacked;

  if (!fs::exists(existing)) {
    fs::rename(staging.path(), target, code);
  } else {
    moveInto(staging.path(), target, code);
  }
  if (code) return outcome(UnzipStatus::CannotWrite, "the unpacked files cannot be moved into " + target.string() +
                                                         ": " + code.message());
  return outcome(UnzipStatus::Success);
}

}  // namespace platform::codec
