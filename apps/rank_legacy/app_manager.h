#pragma once
// The older rank layer's installed-app list: the library entries whose scheme opens, with the time
// of the scan, in Documents/"corvane_charge_rank_srv_data_cache_installed_apps" (the live list's
// file). Type 2, or type 1 without any list, scans on the calling thread; otherwise a list more
// than a day old is scanned again in the background while the old one answers. A scan hands its
// result to the main thread, which stores and writes it.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/value.h"

class AppManager final : public std::enable_shared_from_this<AppManager> {
 public:
  static AppManager& instance();

  std::optional<platform::Array> getInstalledApps();
  std::optional<platform::Array> getInstalledApps(int type);
  bool hasCache();
  // Missing, without a "time" date, or more than a day old.
  static bool _isExpired(const platform::Value& dict);
  platform::Value appInfoDict();
  static std::string _getCachePath();

 private:
  void _loadInstalledAppsFunc();
  void _loadInstalledApps();
  bool writeToFile(const platform::Value& dict);

  std::mutex mutex_;
  platform::Value appInfoDict_;
  std::atomic<bool> reloading_ = false;
};
