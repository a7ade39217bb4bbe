#pragma once
// The URL-scheme library: the table that ties a known app to what the two probes can see, its
// process name ("proname") and its URL schemes ("url", comma-separated). A copy ships among the
// resources; a newer one comes from the market host as a zip, is checked and installed into
// Documents/urllib with the earlier file kept as ".bak" and put back when the new one fails.
//
// One shared object. The library, the unique no-URL names and the system-app dictionary are read
// on first use and kept for the run (a newly installed library serves from the next launch); any
// thread may read them, and gets copies. The version check and the download run on the main
// thread. A library "url" is followed only to the market host's own origin.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "net/request/http_request_with_asi.h"
#include "platform/foundation/value.h"

namespace platform {
template <class T>
class Singleton;
}

class AppInfoUrlSchemeLibs final : private kHttpRequestDelegate,
                                   public std::enable_shared_from_this<AppInfoUrlSchemeLibs> {
 public:
  static constexpr const char* kLibraryFileName = "url__proname.plist";
  static constexpr const char* kZipFileName = "corvane_charge_rank_data_lib.zip";
  static constexpr const char* kLastVersionKey = "corvane_charge_lib_data_last_version";
  static constexpr std::int32_t kVersionCheckTag = 1001;
  static constexpr std::int32_t kDownloadTag = 1002;
  static constexpr std::uint64_t kZipMaximumBytes = 8u << 20;

  static AppInfoUrlSchemeLibs& findCurrentInstance();

  // A copy of the checked library dictionary; nil when none loads. A downloaded library that fails
  // the check is deleted, so the next call reads the resources' copy.
  platform::Value findloadLocalLib();
  std::optional<std::set<std::string>> findUniqueNoUrlAppNames();
  platform::Dictionary findSystemApps();

  static platform::Value _loadLocalLib();
  static std::optional<std::set<std::string>> loadUniqeNoUrlAppNames();
  static platform::Dictionary loadSystemApps();
  // The library's "list", nothing when it is no array.
  static std::optional<platform::Array> loadProc_Url_Libs();
  // The entries with a "proname", grouped by its app key, in library order.
  static std::map<std::string, platform::Array> loadProc_Url_Libs_Dict();
  static bool checkLoadLocalLibData(const platform::Value& library);

  // Starts a version check unless an install runs.
  void update();
  // Sends the version request unless one is in flight.
  void checkVersion();
  // Given the server's version answer, downloads the zip when its version is newer.
  void update(const platform::Value& answer);

  // Installs a downloaded library zip in place of Documents/urllib's library, the earlier file kept
  // as ".bak" and put back when the new one does not unpack or fails the check; on success the
  // new library's version is stored. True when the new library is in place.
  static bool installLibraryPackage(const std::string& zipPath);

  bool isCheckingVersion() const { return isCheckVersionIng_; }
  bool isUpdating() const { return isUpdateing_; }
  // Documents/urllib/url__proname.plist.
  static std::string downloadedLibraryPath();
  // The version a server's must pass: the stored one, else the current library file's; 0 when
  // there is none or it is no version.
  static std::int64_t localVersion();

 private:
  friend class platform::Singleton<AppInfoUrlSchemeLibs>;
  AppInfoUrlSchemeLibs() = default;

  void requestFinished(kHttpRequest& request) override;
  void requestFailed(kHttpRequest& request) override;
  void versionAnswerArrived(kHttpRequest& request);
  void downloadFinished(const std::string& zipPath, bool succeeded);

  mutable std::mutex mutex_;
  platform::Value loadLocalLib_;
  std::optional<std::set<std::string>> uniqueNoUrlAppNames_;
  std::optional<platform::Dictionary> systemApps_;
  std::atomic<bool> isCheckVersionIng_ = false;
  std::atomic<bool> isUpdateing_ = false;
};

// Whether the URL has the scheme, host and port of the base URL (a missing port is the scheme's
// default), so a download named by a server answer stays on that server.
bool isSameOrigin(std::string_view url, std::string_view baseUrl);
