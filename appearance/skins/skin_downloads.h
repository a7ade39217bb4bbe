#pragma once
// SkinDownloads: the remote side of the skin registry. It fetches the remote skin list
// (/tskin/skinlist_1.0.json on the configuration host), offers the entries that suit this device
// and build, keeps them cached in Documents/remoteSkins, and owns one SkinDownload per offered
// record. Installed packages join the registry's local list; a removed skin is offered again after
// the list is fetched anew.
//
// Main thread. The list fetch, icons, previews, size probes and unpacking run on the workers and
// hand their results to the main loop; packages download on the HTTP client's shared queue, which
// the registry narrowed to one request at a time.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/codec/zip_reader.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/value.h"

class SkinDownload;
class SkinOnlineObject;

class SkinDownloads {
 public:
  static constexpr std::string_view kDownloadDidFailNotification = "notification.skinDownloadDidFail";
  static constexpr std::string_view kListPath = "skinlist_1.0.json";
  // What a skin package may unpack to. A skin restyles the application's own pictures (824 files,
  // 5.6 MB in all its languages), each with the packer's "__MACOSX" companion at most: some 1,650
  // entries and a few megabytes for a skin that restyles every one.
  static constexpr platform::codec::UnzipLimits kPackageLimits{.maximumTotalSize = std::uint64_t{64} << 20,
                                                               .maximumEntries = 4096};

  // Made on first use; the test reset drops it.
  static SkinDownloads& shared();

  SkinDownloads();
  ~SkinDownloads();
  SkinDownloads(const SkinDownloads&) = delete;
  SkinDownloads& operator=(const SkinDownloads&) = delete;

  // Fetches the list on a worker and merges it on the main loop; the registry's delegate hears of
  // every merge, with entries or without. A call while a fetch runs does nothing.
  void getRemoteSkins();
  bool isCheckingRemoteSkins() const { return isCheckRemoteSkins_; }
  // Merges a list answer's body (a JSON array of entries; anything else counts as none). A list of
  // more than SkinManager::kMostRemoteSkins entries is refused whole and logged: nothing is offered,
  // fetched or cached for it. The remote list holds no more than that either: a list whose new
  // entries would pass it first makes room (makeRoomFor), and is refused whole when it cannot.
  void mergeRemoteList(std::string_view body);

  // The download of a record of the remote list, made (and refreshed) on first ask.
  std::shared_ptr<SkinDownload> downloadFor(const std::shared_ptr<SkinOnlineObject>& skin);
  // Gives every record of the remote list its download (the cached ones at the first showing).
  void adoptRemoteSkins();
  // Uninstalls through the registry, then fetches the list again so that the skin is offered anew.
  void removeSkin(const std::shared_ptr<SkinOnlineObject>& skin);
  // Pauses every download that runs (leaving the skin screens, entering the background).
  void pauseRunningDownloads();

  // For the records' downloads.
  void runInBackground(std::function<void()> job);
  void runOnMainLoop(std::function<void()> task);
  const platform::codec::UnzipLimits& unzipLimits() const { return unzipLimits_; }
  void setUnzipLimits(const platform::codec::UnzipLimits& limits) { unzipLimits_ = limits; }
  // Unpacks the finished package on a worker and installs the record, or, when the package is
  // refused, deletes it and offers the record again.
  void install(const std::shared_ptr<SkinDownload>& download);

 private:
  void installed(const std::shared_ptr<SkinDownload>& download, const platform::Value& info);
  void refused(const std::shared_ptr<SkinDownload>& download, const std::string& error);
  void tellListeners();
  void offerNewEntries(const platform::Array& entries);
  // Takes out of the remote list, the oldest first, records at rest that the list does not name,
  // until `count` more fit within the bound; false, with nothing taken out, when they are too few.
  bool makeRoomFor(std::size_t count, const std::set<std::string>& named);
  // Offered, with nothing of its package downloaded: nothing is lost when it goes.
  bool isAtRest(const std::shared_ptr<SkinOnlineObject>& skin);

  std::map<std::string, std::shared_ptr<SkinDownload>> downloads_;  // by skin id
  bool isCheckRemoteSkins_ = false;
  platform::codec::UnzipLimits unzipLimits_ = kPackageLimits;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // posted tasks check it
  platform::OperationQueue workers_{3};  // last: waits for running jobs before the rest goes
};
