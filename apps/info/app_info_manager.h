#pragma once
// The installed-app list: which library entries' URL schemes can be opened. Probing every entry is
// hundreds of can-open queries, so the shared list probes on a thread of its own, publishes the
// growing list while it runs, keeps the finished list with its time in
// Documents/"corvane_charge_rank_srv_data_cache_installed_apps" and probes again when the finished
// list is more than a day old. The finished list of an earlier probe answers until a new one ends.
//
// Any thread may ask; the object's lock guards the lists and the status. The probe's end is
// published on the main thread.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/foundation/value.h"

namespace platform {
template <class T>
class Singleton;
}

class AppInfoManager final : public std::enable_shared_from_this<AppInfoManager> {
 public:
  static constexpr const char* kListFileName = "corvane_charge_rank_srv_data_cache_installed_apps";

  static AppInfoManager& findCurrentInstance();

  // The installed entries; starts a probe when the finished list is missing or expired. Without a
  // finished list (first run) stillBuilding is set and the list built so far answers.
  std::optional<platform::Array> getInstalledApps(bool* stillBuilding);
  std::optional<platform::Array> getInstalledApps();
  // Starts a background probe unless one runs.
  void startLoadInstalledApps();
  // Loads the list file when nothing is loaded, then probes when the list is expired.
  void tryUpdate();
  bool isRuning() const { return status_ != 0; }
  static std::string listFilePath();

 private:
  friend class platform::Singleton<AppInfoManager>;
  AppInfoManager() = default;

  bool isExpiredLocked() const;
  void loadListFileLocked();
  void probe(platform::Array library);
  void publish();

  mutable std::recursive_mutex mutex_;
  platform::Value appInfoDict_;
  std::optional<platform::Array> checkIngAppList_;
  std::atomic<int> status_ = 0;
};
