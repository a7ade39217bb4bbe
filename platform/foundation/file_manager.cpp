#include "platform/foundation/file_manager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/foundation/log.h"

namespace platform::files {

namespace fs = std::filesystem;

namespace {

bool occupied(const std::string& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// Closes the descriptor when the scope ends, whichever way it ends.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now so that a failing close (a delayed write error) can be reported.
  bool close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Opening does not wait (a FIFO without a writer would block the open itself); anything but a
// regular file is then refused before a byte is read.
template <class Bytes>
std::optional<Bytes> readWhole(const std::string& path, std::size_t maxBytes) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!file.valid()) return std::nullopt;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  auto announced = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
  if (announced > maxBytes) return std::nullopt;
  Bytes bytes;
  // The size is only a hint: files under /proc report 0 and still have contents, and a file may
  // grow while it is read, so the limit is checked on what arrives.
  bytes.reserve(static_cast<std::size_t>(announced));
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    if (static_cast<std::size_t>(got) > maxBytes - bytes.size()) return std::nullopt;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  return bytes;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

bool writeAllAt(int fd, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    ssize_t wrote = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
    offset += wrote;
  }
  return true;
}

std::string folderOf(const std::string& path) {
  std::string parent = fs::path(path).parent_path().string();
  return parent.empty() ? "." : parent;
}

bool fail(std::string* error, std::string_view step) {
  if (error) *error = std::string(step) + ": " + std::strerror(errno);
  return false;
}

// The rename the phone's move does: never over an existing item, falling back to copy and remove
// across volumes.
bool renameWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EINVAL || errno == ENOSYS) {
    // The file system cannot rename without replacing; check first and accept the small race.
    if (occupied(to)) return false;
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
  }
  if (errno != EXDEV) return false;
  return copy(from, to) && remove(from);
}

// A write goes only where an absolute path says: a relative one would land in whatever folder the
// process was started from, and means the path was built from something that was missing.
bool isWritablePath(const std::string& path) {
  if (!path.empty() && path.front() == '/') return true;
  log("files", "refused to write to a path that is not absolute: \"" + path + "\"");
  errno = EINVAL;
  return false;
}

}  // namespace

bool exists(const std::string& path, bool* isDirectory) {
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  bool found = !ec && fs::exists(status);
  if (isDirectory) *isDirectory = found && fs::is_directory(status);
  return found;
}

bool createDirectories(const std::string& path) {
  if (!isWritablePath(path)) return false;
  std::error_code ec;
  fs::create_directories(path, ec);
  return fs::is_directory(path, ec);
}

bool move(const std::string& from, const std::string& to) {
  if (!isWritablePath(to) || !occupied(from) || occupied(to)) return false;
  return renameWithoutReplacing(from, to);
}

bool copy(const std::string& from, const std::string& to) {
  if (!isWritablePath(to) || !occupied(from) || occupied(to)) return false;
  std::error_code ec;
  if (fs::is_directory(from, ec)) {
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    // A half-copied tree would look like a finished one to the next caller.
    if (ec) fs::remove_all(to, ec);
    return occupied(to);
  }
  return fs::copy_file(from, to, ec) && !ec;
}

std::string moveAside(const std::string& path) {
  // Far more copies than any store gathers; the bound only keeps a broken folder from looping.
  constexpr int kMostCopies = 10000;
  if (!occupied(path)) return {};
  for (int copyNumber = 0; copyNumber <= kMostCopies; ++copyNumber) {
    std::string aside = path + ".damaged" + (copyNumber == 0 ? "" : "." + std::to_string(copyNumber));
    if (occupied(aside)) continue;
    if (renameWithoutReplacing(path, aside)) return aside;
    // Lost a race for the name; anything else will fail again under the next name.
    if (!occupied(aside) || !occupied(path)) return {};
  }
  return {};
}

bool remove(const std::string& path) {
  if (path.empty() || !occupied(path)) return false;
  std::error_code ec;
  fs::remove_all(path, ec);
  return !ec;
}

std::vector<std::string> list(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<Data> readFile(const std::string& path, std::size_t maxBytes) {
  return readWhole<Data>(path, maxBytes);
}

std::optional<std::string> readText(const std::string& path, std::size_t maxBytes) {
  return readWhole<std::string>(path, maxBytes);
}

bool writeFile(const std::string& path, std::string_view bytes) {
  if (!isWritablePath(path)) return false;
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  return file.valid() && writeAll(file.get(), bytes) && file.close();
}

bool createMarkerFile(const std::string& path) {
  if (!isWritablePath(path)) return false;
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  return file.valid() && file.close();
}

bool writeAtomically(const std::string& path, std::string_view bytes, std::string* error, mode_t mode,
                     Durability durability) {
  if (!isWritablePath(path)) return fail(error, "write to the relative path " + path);
  std::string folder = folderOf(path);
  std::string temporary =
      writeTemporaryFile(folder, fs::path(path).filename().string(), bytes, mode, error, durability);
  if (temporary.empty()) return false;
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    int cause = errno;
    ::unlink(temporary.c_str());
    errno = cause;
    return fail(error, "replace " + path);
  }
  if (durability == Durability::Replaceable) return true;
  // Makes the rename itself durable; a failure here leaves the new file in place, so it is ignored.
  FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.valid()) ::fsync(directory.get());
  return true;
}

std::string writeTemporaryFile(const std::string& folder, std::string_view stem, std::string_view bytes, mode_t mode,
                               std::string* error, Durability durability) {
  if (!isWritablePath(folder)) {
    fail(error, "write in the relative folder " + folder);
    return {};
  }
  std::string temporary = folder + "/." + std::string(stem) + ".XXXXXX";
  FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!file.valid()) {
    fail(error, "create temporary file in " + folder);
    return {};
  }
  bool written = ::fchmod(file.get(), mode) == 0 && writeAll(file.get(), bytes) &&
                 (durability == Durability::Replaceable || ::fsync(file.get()) == 0);
  written = file.close() && written;
  if (!written) {
    int cause = errno;
    ::unlink(temporary.c_str());
    errno = cause;
    fail(error, "write " + temporary);
    return {};
  }
  return temporary;
}

bool isTemporaryFileName(std::string_view name) {
  // mkostemp fills its six places from these letters and digits.
  constexpr std::size_t kRandomPlaces = 6;
  if (name.size() < 1 + 1 + 1 + kRandomPlaces || !name.starts_with('.')) return false;
  const std::string_view random = name.substr(name.size() - kRandomPlaces);
  return name[name.size() - kRandomPlaces - 1] == '.' &&
         std::ranges::all_of(random, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

std::size_t removeLeftoverTemporaryFiles(const std::string& folder, int maxDepth) {
  std::size_t removed = 0;
  std::error_code error;
  // The iterator does not follow a symbolic link to a folder; a link itself is no regular file.
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    if (it.depth() >= maxDepth) it.disable_recursion_pending();
    std::error_code statusError;
    if (!isTemporaryFileName(it->path().filename().string()) ||
        !fs::is_regular_file(it->symlink_status(statusError))) {
      continue;
    }
    if (fs::remove(it->path(), statusError)) ++removed;
  }
  return removed;
}

bool writeAtOffset(const std::string& path, std::uint64_t offset, std::string_view bytes) {
  if (!isWritablePath(path)) return false;
  if (offset > static_cast<std::uint64_t>(LLONG_MAX) - bytes.size()) return false;
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
  if (!file.valid()) return false;
  // Nothing to write leaves the file as it is, wherever the offset lies.
  if (bytes.empty()) return file.close();
  return writeAllAt(file.get(), bytes, static_cast<off_t>(offset)) && file.close();
}

std::optional<std::uint64_t> fileSize(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

std::optional<Date> modificationDate(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return Date::fromSince1970(static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) / 1e9);
}

std::optional<VolumeSpace> volumeSpace(const std::string& path) {
  struct statvfs info {};
  if (::statvfs(path.c_str(), &info) != 0) return std::nullopt;
  VolumeSpace space;
  space.freeBytes = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
  space.totalBytes = static_cast<std::uint64_t>(info.f_blocks) * info.f_frsize;
  return space;
}

bool setExcludedFromBackup(const std::string& path) {
  if (::setxattr(path.c_str(), kExcludeFromBackupAttribute, "1", 1, 0) == 0) return true;
  // File systems without user attributes (tmpfs on older kernels, some network mounts) have no
  // backups to keep the file out of.
  return errno == ENOTSUP && occupied(path);
}

}  // namespace platform::files
