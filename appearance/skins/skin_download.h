#pragma once
// SkinDownload: the download life of one downloadable skin record: its icon, its preview pictures,
// its package size, the resumable package download and the hand-over to the installer. One per
// record of the registry's remote list, kept by SkinDownloads; the record carries the state and the
// progress the screens observe.
//
// States (the record's skinState): 2 offered, 3 downloading, 4 paused (a partial file or a stopped
// download), 6 unpacking, 5 installed, 8 failed (the screens answer it by pausing).
//
// Main thread. The icon, previews and size probe are read on the downloads' workers and handed
// back on the main loop; the size request and the package travel on the HTTP client's shared queue,
// which the registry narrowed to one request at a time, the package resuming from the partial file
// in tmp/.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/date_time.h"
#include "platform/net/http_request.h"

class SkinDownloads;
class SkinOnlineObject;

namespace platform {
class Image;
}

inline constexpr std::int32_t kSkinStateOffered = 2;
inline constexpr std::int32_t kSkinStateDownloading = 3;
inline constexpr std::int32_t kSkinStatePaused = 4;
inline constexpr std::int32_t kSkinStateUnpacking = 6;
inline constexpr std::int32_t kSkinStateFailed = 8;

class SkinDownload final : public platform::HttpRequestDelegate, public std::enable_shared_from_this<SkinDownload> {
 public:
  SkinDownload(std::shared_ptr<SkinOnlineObject> skin, SkinDownloads& downloads);
  ~SkinDownload() override;
  SkinDownload(const SkinDownload&) = delete;
  SkinDownload& operator=(const SkinDownload&) = delete;

  const std::shared_ptr<SkinOnlineObject>& skin() const { return skin_; }
  const std::string& packageURL() const { return packageURL_; }
  const std::vector<std::string>& previewURLs() const { return previewURLs_; }
  std::int64_t size() const { return size_; }
  std::int64_t hasDownloadedSize() const { return hasDownloadedSize_; }
  std::optional<platform::Date> updateDate() const { return updateDate_; }
  const std::string& cacheFolder() const { return cacheFolder_; }
  // Whether the record's icon is the skin's own (downloaded or cached), not the placeholder.
  bool hasGotIcon() const { return hasGotIcon_; }
  // tmp/<package file name>: where the finished package lands; ".tmp" appended while it comes.
  std::string zipPath() const;
  // Whether part of the package is in tmp/ (a paused or failed download).
  bool hasPartialPackage() const;
  // The preview pictures that have arrived, by index.
  std::shared_ptr<platform::Image> previewImage(int index) const;

  // Notices a partial download (state 4 with its progress) and probes the size when unknown.
  void refresh();
  // The placeholder until the skin's own icon comes; the record's icon is then no icon of the
  // skin's, so that nothing caches or installs it as one.
  void showLoadingIcon();
  void startDownloadIcon();
  // Out of range does nothing; a picture already here or on its way is not fetched again.
  void startDownloadPreviewImageAtIndex(int index);
  void startDownloadPreviewImages();
  // From states 2 and 4 only.
  void startDownloadSkinZip();
  // From states 3 and 8 only: state 4; the partial file and the progress stay.
  void pauseDownloadSkinZip();
  // Writes Documents/remoteSkins/<cache folder>: "info.plist" and, once downloaded, the icon.
  void cacheRemoteSkin();

  void requestReceivedData(platform::HttpRequest& request, std::span<const std::uint8_t> chunk, std::int64_t received,
                           std::int64_t expected) override;
  void requestFinished(platform::HttpRequest& request) override;
  void requestFailed(platform::HttpRequest& request) override;

 private:
  void probeSizeInBackground();
  void sizeArrived(std::int64_t length);
  void startPackageRequest();
  void packageFailed();
  void updateProgress(std::int64_t received);
  // `arrived` is false when no bytes came; the icon is null when they were no picture.
  void iconArrived(bool arrived, const std::shared_ptr<platform::Image>& icon);
  void dropRequests();

  std::shared_ptr<SkinOnlineObject> skin_;
  SkinDownloads& downloads_;  // the owner of every download; outlives them
  std::string packageURL_;
  std::vector<std::string> previewURLs_;
  std::int64_t size_ = 0;
  std::int64_t hasDownloadedSize_ = 0;
  std::optional<platform::Date> updateDate_;
  std::string cacheFolder_;
  bool hasGotZipSize_ = false;
  bool isProbingSize_ = false;
  bool hasGotIcon_ = false;
  bool isCaching_ = false;
  std::map<int, std::shared_ptr<platform::Image>> previews_;
  std::map<int, bool> previewsOnTheirWay_;
  std::shared_ptr<platform::HttpRequest> sizeRequest_;
  std::shared_ptr<platform::HttpRequest> packageRequest_;
};
