/*
 * Compares a file's time and size with those of the previous poll, on a repeating timer.
 */
#include "platform/host/file_watch.h"

#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"

namespace platform {

// The first stamp reads path_, so path_ must stay declared before last_.
FileWatch::FileWatch(std::string path, double pollInterval, std::function<void()> changed)
    : path_(std::move(path)), changed_(std::move(changed)), last_(stamp()) {
  timer_.start(pollInterval, true, [this](Timer&) { poll(); });
}

FileWatch::~FileWatch() { timer_.stop(); }

std::optional<FileWatch::Stamp> FileWatch::stamp() const {
  bool isDirectory = false;
  if (!files::exists(path_, &isDirectory) || isDirectory) return std::nullopt;
  std::optional<Date> modified = files::modificationDate(path_);
  std::optional<std::uint64_t> size = files::fileSize(path_);
  if (!modified || !size) return std::nullopt;
  return Stamp{modified->since1970(), *size};
}

void FileWatch::poll() {
  std::optional<Stamp> now = stamp();
  // An absent file has no stamp, which differs from any real one: returning unaltered still counts
  // as a change.
  bool changed = now && now != last_;
  last_ = now;
  if (changed) changed_();
}

}  // namespace platform
