#pragma once
// The blacklist: installed apps whose data a storage clean may destroy, with a warning text per
// language. One ships among the resources ("blacklistlocal.bundle"); a newer one comes from the
// configuration host as a zip holding "remoteblacklist.bundle", unpacked into
// Documents/"remoteBlackList" only on Wi-Fi, and serves once its version (the user default
// "BlackListNewestVersion") is at least 2013111204 and its list holds at most kMostBlacklistEntries
// entries.
//
// The version check and the download run on the main thread; curruntNewestBlackListFolder may be
// asked from the detector's thread. A zip is unpacked into a folder made for it alone under tmp,
// and an archive with an entry that would land outside it is refused whole.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "net/request/http_request_with_asi.h"

namespace platform {
template <class T>
class Singleton;
}

class RemoteBlackListHelper final : private kHttpRequestDelegate,
                                    public std::enable_shared_from_this<RemoteBlackListHelper> {
 public:
  static constexpr const char* kDownloadFolderName = "remoteBlackList";
  static constexpr const char* kZipFileName = "RemoteBlackListBundle.zip";
  static constexpr const char* kDownloadedFolderName = "remoteblacklist.bundle";
  static constexpr const char* kResourcesFolderName = "blacklistlocal";
  static constexpr const char* kListName = "blacklistlocal";
  static constexpr const char* kNewestVersionKey = "BlackListNewestVersion";
  static constexpr std::int32_t kVersionCheckTag = 100244;
  static constexpr std::int64_t kLowestDownloadedVersion = 2013111204;
  static constexpr double kFailedZipRemovalDelay = 3.0;
  static constexpr std::size_t kVersionAnswerMaximumBytes = 16u << 10;
  static constexpr std::uint64_t kZipMaximumBytes = 8u << 20;
  // The most entries a blacklist may hold; the shipped one holds 6. Each entry whose app is
  // installed is an icon decoded and a button on the storage clean page, all made as it opens: a
  // downloaded list of 4,096 (a zip of 36 KB) held 220 MB more and opened the page 6 s later. A
  // package whose list holds more is refused whole (the earlier list stays), and a stored one of more
  // is dropped as the detector asks for it.
  static constexpr std::size_t kMostBlacklistEntries = 128;
  // A package holds the list and a picture or two (1x, 2x) for each of its apps, in a folder: past
  // that, unpacking stops before the list is read.
  static constexpr std::size_t kPackageMostEntries = 2 * kMostBlacklistEntries + 8;

  static RemoteBlackListHelper& sharedInstance();

  // Asks the server for the newest version (on Wi-Fi only) and downloads a newer list.
  void getRemoteBlackListVersion();
  // The folder whose "blacklistlocal.plist" the detector reads. A downloaded list that does not
  // serve (its version too old, more entries than the bound) goes with its folder and version.
  std::string curruntNewestBlackListFolder();

  static bool needsDownload(std::int64_t serverVersion, std::int64_t storedVersion);
  // Unpacks the zip and puts its whole contents in place of the folder; false leaves the folder as
  // it was.
  static bool _extractPkg(const std::string& zipPath, const std::string& folder);
  static std::string downloadFolder();
  static std::string resourcesFolder();

  std::int64_t remoteBlackListVersion() const { return remoteBlackListVersion_; }
  bool isDownloadingBlackList() const { return isDownloadingBlackList_; }

 private:
  friend class platform::Singleton<RemoteBlackListHelper>;
  RemoteBlackListHelper() = default;

  void requestFinished(kHttpRequest& request) override;
  void _getRemoteBlackListZipInServer();
  void downloadFinished(bool succeeded);

  std::mutex mutex_;
  std::atomic<std::int64_t> remoteBlackListVersion_ = 0;
  std::atomic<bool> isDownloadingBlackList_ = false;
};
