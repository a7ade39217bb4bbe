#pragma once
// Notices when a file changes, through inotify on its folder: the kernel tells of every file
// written and closed, or moved in, there, in real time whatever the clock's speed, and the file's
// modification time and size then tell whether it is a change. The file as it is when the watch
// starts is where it begins: a change is the file appearing or being written or replaced after
// that. A file that goes away is not a change, but its coming back is. Made, used and destroyed on
// the main thread; `changed` is called on the main loop.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class DescriptorWatch;

class FileWatch {
 public:
  FileWatch(std::string path, std::function<void()> changed);
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  const std::string& path() const { return path_; }
  // False when the folder cannot be watched (logged).
  bool isWatching() const { return watch_ != nullptr; }

 private:
  struct Stamp {
    double modified = 0;
    std::uint64_t size = 0;
    friend bool operator==(const Stamp&, const Stamp&) = default;
  };
  std::optional<Stamp> stamp() const;
  void readEvents();
  void check();

  const std::string path_;
  std::function<void()> changed_;
  std::optional<Stamp> last_;
  int inotify_ = -1;
  std::unique_ptr<DescriptorWatch> watch_;
};

}  // namespace platform
