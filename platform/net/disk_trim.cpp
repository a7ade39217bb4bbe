#include "platform/net/disk_trim.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/foundation/file_manager.h"

namespace platform {

DiskTrim trimOldestFirst(const std::string& folder, std::uint64_t target,
                         const std::function<bool(const std::string& name)>& spared) {
  struct DiskFile {
    double written = 0;
    std::string path;
    std::uint64_t bytes = 0;
  };
  std::vector<DiskFile> found;
  DiskTrim trim;
  for (const std::string& name : files::list(folder)) {
    if (spared && spared(name)) continue;
    DiskFile file{0, folder + "/" + name, 0};
    bool isFolder = false;
    if (!files::exists(file.path, &isFolder) || isFolder) continue;  // what a cache keeps apart
    const std::optional<std::uint64_t> bytes = files::fileSize(file.path);
    if (!bytes) continue;
    file.bytes = *bytes;
    if (std::optional<Date> written = files::modificationDate(file.path)) file.written = written->since1970();
    trim.bytesLeft += file.bytes;
    found.push_back(std::move(file));
  }
  if (trim.bytesLeft <= target) return trim;
  std::sort(found.begin(), found.end(), [](const DiskFile& a, const DiskFile& b) {
    return a.written != b.written ? a.written < b.written : a.path < b.path;
  });
  for (auto file = found.begin(); file != found.end() && trim.bytesLeft > target; ++file) {
    if (!files::remove(file->path)) continue;
    trim.bytesLeft -= file->bytes;
    ++trim.removed;
  }
  return trim;
}

}  // namespace platform
