#pragma once
// Whole-file and folder operations on plain paths. Every call reports failure through its result;
// nothing throws. Files holding user data go through writeAtomically so that a crash or a full disk
// never leaves a half-written file behind.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/value.h"

namespace platform::files {

// Whether anything exists at the path; isDirectory, when given, tells folders from files.
bool exists(const std::string& path, bool* isDirectory = nullptr);
// Makes the folder and any missing parents; true when the folder exists afterwards.
bool createDirectories(const std::string& path);
// Moves a file or folder; fails when anything already exists at the target.
bool move(const std::string& from, const std::string& to);
// Copies a file or a whole tree; fails when anything already exists at the target.
bool copy(const std::string& from, const std::string& to);
// Moves a damaged file aside under the first free name of "<path>.damaged", "<path>.damaged.1",
// "<path>.damaged.2", ..., so that an older damaged copy is never replaced. The name it was kept
// under, or empty when it could not be moved.
std::string moveAside(const std::string& path);
// Removes a file or a whole tree; false when nothing was there or it could not be removed.
bool remove(const std::string& path);
// The names in a folder, sorted, so that callers see the same order on every file system.
std::vector<std::string> list(const std::string& folder);

// The most a whole-file read takes in when its caller names no smaller limit.
inline constexpr std::size_t kDefaultReadLimit = 64u << 20;

// The whole file's bytes. Nothing when the path is missing or is not a regular file (a folder, a
// FIFO, a device such as /dev/zero, which would block or never end), or when the file holds more
// than maxBytes: callers pass the most that any sound file of their kind holds.
std::optional<Data> readFile(const std::string& path, std::size_t maxBytes = kDefaultReadLimit);
// The file's bytes as they are (no decoding), under the same rules as readFile.
std::optional<std::string> readText(const std::string& path, std::size_t maxBytes = kDefaultReadLimit);
// Replaces the file in place; use writeAtomically for anything a crash must not damage.
bool writeFile(const std::string& path, std::string_view bytes);
// Creates an empty marker file that must not exist yet; false when anything is at the path, a
// symbolic link included (it is never followed).
bool createMarkerFile(const std::string& path);
// How far an atomic write goes before it returns; either way a reader finds the old file or the new
// one whole. Durable flushes the new file, and after the rename its folder, to disk, so that a crash
// or a power cut right after the write keeps it: the user's data (charge history, plans, messages,
// settings, the device's identity). Replaceable skips both flushes, which cost milliseconds each:
// caches, markers and downloaded copies, which the system may lose to a crash at the price of one
// more download or check.
enum class Durability { Durable, Replaceable };

// Writes a temporary file beside the target, flushes it to disk (when durable) and renames it over
// the target, so the file has its mode from the moment it appears. On failure the old file is
// untouched, the temporary is gone and error (when given) says why.
bool writeAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                     mode_t mode = 0644, Durability durability = Durability::Durable);
// Writes the bytes to a new file "<folder>/.<stem>.XXXXXX", created exclusively and given the mode
// before any byte is written, and flushes it to disk when durable: for callers that put it in place
// themselves (a rename, a link under a free name). Its path, or empty with the reason in error and
// nothing left behind.
std::string writeTemporaryFile(const std::string& folder, std::string_view stem, std::string_view bytes, mode_t mode,
                               std::string* error = nullptr, Durability durability = Durability::Durable);
// Whether the name is one writeTemporaryFile gives: "." + stem + "." + six letters or digits.
bool isTemporaryFileName(std::string_view name);
// Removes the temporary files that writes cut short by a crash or a kill left in the folder and its
// sub-folders, entering at most maxDepth levels of them: regular files only, by their exact name, never through a
// symbolic link. Answers how many were removed. Run it before anything writes in the folder.
std::size_t removeLeftoverTemporaryFiles(const std::string& folder, int maxDepth = 8);
// Writes the bytes at the offset, creating the file when missing; the gap before it reads as zeros.
bool writeAtOffset(const std::string& path, std::uint64_t offset, std::string_view bytes);

std::optional<std::uint64_t> fileSize(const std::string& path);
std::optional<Date> modificationDate(const std::string& path);

struct VolumeSpace {
  std::uint64_t freeBytes = 0;   // available to this user
  std::uint64_t totalBytes = 0;
};
// The space of the volume holding the path.
std::optional<VolumeSpace> volumeSpace(const std::string& path);

// The extended attribute that keeps a file or folder out of backups.
inline constexpr const char* kExcludeFromBackupAttribute = "user.batterycare.exclude-from-backup";
// Marks the path; succeeds without marking where the file system keeps no user attributes.
bool setExcludedFromBackup(const std::string& path);

}  // namespace platform::files
