/*
 * Packs named byte strings, or the contents of a folder, into a deflated zip archive through
 * minizip. zipFolder walks the tree, sorts the paths, loads the regular files and hands the
 * finished list to writeZip, which stamps every entry with one UTC time and adds them in turn. The
 * archive grows under its own name plus ".partial" and is renamed to the final path only after a
 * successful close, so a failed run leaves an earlier archive in place. Failures come back as
 * false, with the reason in the optional error string.
 */
#include "platform/codec/zip_writer.h"

#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <optional>

#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"

namespace platform::codec {

namespace {

// The largest file put into an archive; the whole file is held in memory while it is written.
constexpr std::size_t kZippedFileMaximumBytes = 64u << 20;

namespace fs = std::filesystem;

// "Version made by": the upper byte names the system whose attributes the entry carries (3 is
// Unix), the lower one the format version (2.0).
constexpr uLong kMadeByUnix = (3 << 8) | 20;
constexpr uLong kDosFolderAttribute = 0x10;

// Returns false in every case, so a caller can record the reason and fail in one statement; error
// may be null.
bool failZipWriting(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

bool isFolderName(const std::string& name) { return !name.empty() && name.back() == '/'; }

zip_fileinfo entryInfo(const ZipEntry& entry, const std::tm& now) {
  zip_fileinfo info{};
  info.tmz_date.tm_sec = static_cast<uInt>(now.tm_sec);
  info.tmz_date.tm_min = static_cast<uInt>(now.tm_min);
  info.tmz_date.tm_hour = static_cast<uInt>(now.tm_hour);
  info.tmz_date.tm_mday = static_cast<uInt>(now.tm_mday);
  info.tmz_date.tm_mon = static_cast<uInt>(now.tm_mon);
  // std::tm counts years from 1900 and minizip takes the calendar year, so 125 becomes 2025.
  // Months are zero-based in both and pass unchanged.
  info.tmz_date.tm_year = static_cast<uInt>(now.tm_year + 1900);
  std::uint32_t mode = entry.unixMode;
  // The trailing slash alone makes an entry a folder here, whatever unixMode the caller set.
  if (isFolderName(entry.name)) mode = S_IFDIR | 0755;
  // The Unix mode fills the upper 16 bits and the DOS attributes the low byte: 0100644 is 0x81A4
  // and gives 0x81A40000, while a folder's 040755 gives 0x41ED0010.
  info.external_fa = (static_cast<uLong>(mode) << 16) | (S_ISDIR(mode) ? kDosFolderAttribute : 0);
  return info;
}

bool addEntry(zipFile archive, const ZipEntry& entry, const std::tm& now, std::string* error) {
  const zip_fileinfo info = entryInfo(entry, now);
  // Sizes from 0xffffffff up do not fit the 32-bit size fields, and the choice must be made before
  // the entry's header is written.
  const int zip64 = entry.contents.size() >= 0xffffffffu ? 1 : 0;
  if (zipOpenNewFileInZip4_64(archive, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, kMadeByUnix,
                              0, zip64) != ZIP_OK) {
    return failZipWriting(error, "the entry " + entry.name + " cannot be added");
  }
  std::size_t written = 0;
  bool ok = true;
  while (ok && written < entry.contents.size()) {
    // minizip takes the length as an unsigned int, so contents go in pieces of at most 1 GiB: 2.5
    // GiB takes three rounds. Empty contents skip the loop.
    const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(entry.contents.size() - written, 1u << 30));
    ok = zipWriteInFileInZip(archive, entry.contents.data() + written, chunk) == ZIP_OK;
    written += chunk;
  }
  // The close stands first in the expression so that it runs even after a failed write; "&& ok"
  // keeps that earlier failure.
  ok = zipCloseFileInZip(archive) == ZIP_OK && ok;
  return ok || failZipWriting(error, "the entry " + entry.name + " cannot be written");
}

std::tm nowInUtc() {
  const std::time_t seconds = static_cast<std::time_t>(nowSince1970Whole());
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  return parts;
}

}  // namespace

bool writeZip(const std::string& archivePath, const std::vector<ZipEntry>& entries, std::string* error) {
  const std::string temporary = archivePath + ".partial";
  zipFile archive = zipOpen64(temporary.c_str(), APPEND_STATUS_CREATE);
  if (!archive) return failZipWriting(error, "the archive " + archivePath + " cannot be created");
  const std::tm now = nowInUtc();
  bool ok = true;
  for (const ZipEntry& entry : entries) {
    ok = addEntry(archive, entry, now, error);
    if (!ok) break;
  }
  // Closing also releases the handle, so it happens after a failed entry too. Its own failure is
  // reported only when no entry failed, which keeps the first reason.
  if (zipClose(archive, nullptr) != ZIP_OK && ok) ok = failZipWriting(error, "the archive " + archivePath + " cannot be closed");
  std::error_code code;
  if (ok) {
    fs::rename(temporary, archivePath, code);
    if (!code) return true;
    failZipWriting(error, "the archive " + archivePath + " cannot be put in place: " + code.message());
  }
  // This reuses code, so the rename's message has to be built before it.
  fs::remove(temporary, code);
  return false;
}

bool zipFolder(const std::string& folder, const std::string& archivePath, std::string* error) {
  std::error_code code;
  std::vector<fs::path> paths;
  // A failed increment also moves the iterator to the end, so only code tells a complete walk from
  // a broken one.
  for (fs::recursive_directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
    paths.push_back(it->path());
  }
  if (code) return failZipWriting(error, "the folder " + folder + " cannot be read: " + code.message());
  // Directory iteration has no defined order. Sorting makes it repeatable and puts a folder ahead
  // of what it contains.
  std::sort(paths.begin(), paths.end());

  std::vector<ZipEntry> entries;
  for (const fs::path& path : paths) {
    // Does not follow links, so a symbolic link is neither a directory nor a regular file below
    // and is passed over.
    const fs::file_status status = fs::symlink_status(path, code);
    const std::string name = path.lexically_relative(folder).generic_string();
    if (fs::is_directory(status)) {
      entries.push_back({name + "/", "", 040755});
    } else if (fs::is_regular_file(status)) {
      // The limit applies to one file, but the contents of all files stay in memory together until
      // writeZip has run.
      std::optional<std::string> contents = files::readText(path.string(), kZippedFileMaximumBytes);
      if (!contents) return failZipWriting(error, "the file " + path.string() + " cannot be read");
      entries.push_back({name, std::move(*contents), 0100644});
    }
  }
  return writeZip(archivePath, entries, error);
}

}  // namespace platform::codec
