#include "platform/net/disk_trim.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <queue>
#include <system_error>
#include <utility>
#include <vector>

namespace platform {

namespace {

struct DiskFile {
  double written = 0;
  std::string name;
  std::uint64_t bytes = 0;
};

bool writtenEarlier(const DiskFile& a, const DiskFile& b) {
  return a.written != b.written ? a.written < b.written : a.name < b.name;
}

// The newest files seen, the one written longest ago on top.
struct NewerFirst {
  bool operator()(const DiskFile& a, const DiskFile& b) const { return writtenEarlier(b, a); }
};
using NewestFiles = std::priority_queue<DiskFile, std::vector<DiskFile>, NewerFirst>;

// Its size and date from one look; nothing for a folder or what cannot be looked at.
std::optional<DiskFile> regularFile(const std::string& folder, std::string name) {
  struct stat info {};
  if (::stat((folder + "/" + name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  const double written = static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) / 1e9;
  return DiskFile{written, std::move(name), static_cast<std::uint64_t>(info.st_size)};
}

bool removeFile(const std::string& folder, const std::string& name) { return ::unlink((folder + "/" + name).c_str()) == 0; }

// Removes the oldest of the files held; one that cannot be removed stays counted.
void removeOldest(const std::string& folder, NewestFiles& held, DiskTrim& trim) {
  const DiskFile oldest = held.top();
  held.pop();
  if (!removeFile(folder, oldest.name)) return;
  trim.bytesLeft -= oldest.bytes;
  --trim.filesLeft;
  ++trim.removed;
}

}  // namespace

DiskTrim trimOldestFirst(const std::string& folder, const DiskTrimBounds& bounds,
                         const std::function<bool(const std::string& name)>& spared, const std::function<bool()>& goOn) {
  DiskTrim trim;
  NewestFiles held;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    if (goOn && !goOn()) {
      trim.stopped = true;
      return trim;
    }
    std::string name = entry->path().filename().string();
    if (spared && spared(name)) continue;
    std::optional<DiskFile> file = regularFile(folder, std::move(name));
    if (!file) continue;  // what a cache keeps apart
    if (file->written < bounds.writtenBefore && removeFile(folder, file->name)) {
      ++trim.expired;
      continue;
    }
    trim.bytesLeft += file->bytes;
    ++trim.filesLeft;
    held.push(std::move(*file));
    // Older than as many files as the bound holds: it goes whatever the rest weigh.
    if (held.size() > bounds.files) removeOldest(folder, held, trim);
  }
  while (!held.empty() && (trim.bytesLeft > bounds.bytes || trim.filesLeft > bounds.files)) {
    if (goOn && !goOn()) {
      trim.stopped = true;
      return trim;
    }
    removeOldest(folder, held, trim);
  }
  return trim;
}

}  // namespace platform
