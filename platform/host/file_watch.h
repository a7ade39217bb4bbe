#pragma once
// Notices when a file changes by polling its modification time and size on the main loop. The
// file as it is when the watch starts is where it begins: a change is the file appearing or being
// written or replaced after that. A file that goes away is not a change, but its coming back is.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include "platform/foundation/member_timer.h"

namespace platform {

class Timer;

class FileWatch {
 public:
  // Polls every pollInterval seconds of the clock and calls `changed` on the main loop.
  FileWatch(std::string path, double pollInterval, std::function<void()> changed);
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  const std::string& path() const { return path_; }

 private:
  struct Stamp {
    double modified = 0;
    std::uint64_t size = 0;
    friend bool operator==(const Stamp&, const Stamp&) = default;
  };
  std::optional<Stamp> stamp() const;
  void poll();

  const std::string path_;
  std::function<void()> changed_;
  std::optional<Stamp> last_;
  MemberTimer timer_;
};

}  // namespace platform
