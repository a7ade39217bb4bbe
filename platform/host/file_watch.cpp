#include "platform/host/file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/host/descriptor_watch.h"

namespace platform {

FileWatch::FileWatch(std::string path, std::function<void()> changed)
    : path_(std::move(path)), changed_(std::move(changed)), last_(stamp()) {
  std::string folder = std::filesystem::path(path_).parent_path().string();
  inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // Written in place and closed, or written elsewhere and renamed over it.
  if (inotify_ < 0 || ::inotify_add_watch(inotify_, folder.empty() ? "." : folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
    log("host", "cannot watch " + path_ + ": " + std::strerror(errno));
    return;
  }
  watch_ = std::make_unique<DescriptorWatch>(inotify_, [this] { readEvents(); });
}

FileWatch::~FileWatch() {
  watch_.reset();
  if (inotify_ >= 0) ::close(inotify_);
}

std::optional<FileWatch::Stamp> FileWatch::stamp() const {
  bool isDirectory = false;
  if (!files::exists(path_, &isDirectory) || isDirectory) return std::nullopt;
  std::optional<Date> modified = files::modificationDate(path_);
  std::optional<std::uint64_t> size = files::fileSize(path_);
  if (!modified || !size) return std::nullopt;
  return Stamp{modified->since1970(), *size};
}

// Events for other files of the folder are read and dropped; the file's own stamp decides.
void FileWatch::readEvents() {
  alignas(inotify_event) char buffer[4096];
  while (::read(inotify_, buffer, sizeof buffer) > 0) {
  }
  check();
}

void FileWatch::check() {
  std::optional<Stamp> now = stamp();
  bool changed = now && now != last_;
  last_ = now;
  if (changed) changed_();
}

}  // namespace platform
