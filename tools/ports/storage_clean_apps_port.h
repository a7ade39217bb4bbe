#pragma once
// What a storage clean asks of the installed apps: the apps whose data a clean may delete (the
// blacklist detector), and a pause of the installed apps' record cache while a clean fills the
// disk. The installed apps install it from their module; until then no app is reported (the page is
// ready at once and shows no warning), the cache is not paused, and the first call logs that the
// port is unlinked. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "common/ports/ports.h"

// An installed app whose data a storage clean may delete, as the blacklist detector reports it.
struct BlacklistedApp {
  std::string appName;
  std::string appDangerInfo;
  std::string iconPath;
};

class StorageCleanAppsPort {
 public:
  virtual ~StorageCleanAppsPort() = default;
  // Runs the blacklist detector (BlacklistDetector run); `done` runs once, on the main thread.
  // Unlinked: `done` runs at once with no app.
  virtual void detectBlacklistedApps(std::function<void(std::vector<BlacklistedApp>)> done) { done({}); }
  // The record cache holds off its file writes (AppInfoCache stopFileOperation), and resumes them
  // (startFileOperation).
  virtual void stopFileOperation() {}
  virtual void startFileOperation() {}
};

ports::PortSlot<StorageCleanAppsPort>& storageCleanAppsPort();
