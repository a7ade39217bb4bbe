#pragma once
// The per-app server records: one small JSON object per known app on the market host, named by an
// MD5 digest of its process name and URL scheme. The shared cache keeps them in memory by file
// name, stores them in Documents/"corvane_charge_rank_srv_data_cache_file_name", treats a record as
// fresh for a day and refreshes a stale one in the background while still answering with it. A
// record the server has no data for ("empty") is kept 47 hours and never handed out.
//
// Any thread may ask. The cache's lock guards the records and the pending save; a synchronous fetch
// runs outside it, so other readers never wait on the network. Asynchronous fetches start and
// answer on the main thread. The storage clean stops file writes while it fills the disk; a save
// that falls into that time is made once writes are allowed again.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "net/request/http_request_with_asi.h"
#include "platform/foundation/value.h"

namespace platform {
template <class T>
class Singleton;
}

class AppInfoCache final : private kHttpRequestDelegate, public std::enable_shared_from_this<AppInfoCache> {
 public:
  static constexpr const char* kCacheFileName = "corvane_charge_rank_srv_data_cache_file_name";
  static constexpr double kSaveDelay = 3.0;
  // An "empty" record is dated this far ahead, so it is asked again only after 47 hours.
  static constexpr double kEmptyRecordExtraSeconds = 82800;
  // A record is a few hundred bytes; a larger answer is not read.
  static constexpr std::size_t kRecordMaximumBytes = 64u << 10;

  static AppInfoCache& findCurrentInstance();

  // The record for a file name, nil when there is none yet or it is "empty". A stale or missing
  // record is fetched: before answering when synchronous was asked and there is nothing usable,
  // otherwise in the background.
  platform::Value cacheDataWithKey(const std::string& fileName, bool synchronous);
  // The same asked from any thread and answered on the main thread, which the caller waits for: the
  // file name under "p", the synchronous flag under "p2" (absent: false), the answer under "r".
  void cacheDataWithKeyOnMainThread(platform::Dictionary& call);
  // The record file name of a library entry and the scheme that opened (none or empty: the process
  // name alone, lower-cased).
  static std::string getAppInfoLoadUrl(const platform::Value& entry, const std::optional<std::string>& scheme);
  // True when the twelve keys of a record hold texts.
  static bool checkAppInfo(const platform::Value& record);
  // The record as it is stored: a property list holds no null placeholder nor deep nesting, and a
  // record that carried either would make the whole cache file unwritable, so such values are left
  // out.
  static platform::Value storableRecord(const platform::Value& record);

  void stopFileOperation();
  void startFileOperation();
  // Writes the cache file unless writes are stopped.
  void save();
  bool isSavePending() const;

  // The cache file as a dictionary (empty when missing or unreadable); writing replaces it
  // atomically and writes nothing for an empty dictionary.
  static platform::Dictionary LoadSrvDataFromCache();
  static bool WriteSrvDataToCache(const platform::Dictionary& records);
  static std::string cacheFilePath();

  // Parses an answer and stores it under the key taken from its URL; false when refused.
  bool addAnswer(std::string_view url, std::string_view text);

 private:
  friend class platform::Singleton<AppInfoCache>;
  AppInfoCache();

  void requestFinished(kHttpRequest& request) override;
  void requestFailed(kHttpRequest& request) override;
  void fetchInBackground(const std::string& url);
  platform::Value fetchNow(const std::string& fileName, const std::string& url);
  void scheduleSaveLocked();

  mutable std::mutex mutex_;
  platform::Dictionary appInfoCache_;
  bool isDirty_ = false;
  std::atomic<bool> stopWritingFlag_ = false;
};
