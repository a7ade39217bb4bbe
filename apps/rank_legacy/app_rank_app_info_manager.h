#pragma once
// The older rank layer's record fetch: a library entry's server record (the live layer's file name
// and cache file), fetched on the calling thread when the cached one is a day old. A 404 answer is
// kept as an "empty" record for two days less an hour; a record is kept only when its twelve keys
// hold texts. The one live instance is shared by every holder (create) and saves when the last
// one lets go.

#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "platform/foundation/value.h"

class AppRankAppInfoManager final {
 public:
  // The live instance, or a new one.
  static std::shared_ptr<AppRankAppInfoManager> create();
  ~AppRankAppInfoManager();
  AppRankAppInfoManager(const AppRankAppInfoManager&) = delete;
  AppRankAppInfoManager& operator=(const AppRankAppInfoManager&) = delete;

  platform::Value getAppInfoByLib(const platform::Value& entry);
  // Nil unless the entry's scheme opens, or the app runs under a unique no-URL name.
  platform::Value getAppInfoByLib(const platform::Value& entry, bool running);
  void save();

  bool _isNoUrlUniqueAppName(const std::string& proname);
  static std::string _getAppInfoLoadUrl(const platform::Value& entry, const std::optional<std::string>& scheme);
  // Stores an answer under the URL's last path component; false when it is refused.
  bool _addAppInfo(platform::Value record, const std::string& url);

 private:
  AppRankAppInfoManager();
  platform::Value fetchRecord(const std::string& key);

  std::mutex mutex_;
  platform::Dictionary appInfoCache_;
  bool isDirty_ = false;
  std::optional<std::set<std::string>> uniqueNoUrlAppNames_;
};
