#pragma once
// Reads the current blacklist on a thread of its own, keeps the entries whose app is installed
// (its "scm" URL can be opened) and hands them to its delegate on the main thread: an array of
// {"appName", "appDangerInfo", "iconPath"} in the user's first preferred language (else the
// "default" texts), or nothing when the list does not read as an array.
//
// run() may be called from any thread; the detector keeps itself alive until it has answered. The
// delegate is held weakly.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/ports/storage_clean_apps_port.h"

class BlacklistDetectorDelegate {
 public:
  virtual ~BlacklistDetectorDelegate() = default;
  virtual void blacklistAppsDetected(const std::optional<std::vector<BlacklistedApp>>& apps) = 0;
};

class BlacklistDetector final : public std::enable_shared_from_this<BlacklistDetector> {
 public:
  static std::shared_ptr<BlacklistDetector> create();

  void setDelegate(std::weak_ptr<BlacklistDetectorDelegate> delegate) { delegate_ = std::move(delegate); }
  void run();

  // The scan itself, on the calling thread.
  static std::optional<std::vector<BlacklistedApp>> detect();

 private:
  BlacklistDetector() = default;

  std::weak_ptr<BlacklistDetectorDelegate> delegate_;
};
