#pragma once
// Downloads one URL into memory and, when a target path is given, into that file (written
// atomically), over Wi-Fi only; the market's search-name file comes this way.
//
// Its delegate hears of every outcome: flag 0, the device is not on Wi-Fi (nothing started);
// flag 1, the connection failed, the server answered with an error status or an answer longer than
// the download's limit (the download is over and nothing was written; answerWasTooLarge() tells the
// last); flag 2, the download finished (the bytes). A download under way is marked busy until one
// of these. The delegate is held weakly.
//
// Main thread only: it starts, is told and tells its delegate there. Destroying it cancels a
// running download silently.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/value.h"

namespace platform {
class HttpRequest;
}

class DownloadManager;

class DownloadManagerDelegate {
 public:
  virtual ~DownloadManagerDelegate() = default;
  virtual void downloadManager(DownloadManager&, int /*flag*/, const std::optional<platform::Data>& /*data*/) {}
};

class DownloadManager {
 public:
  static constexpr int kFlagNotOnWiFi = 0;
  static constexpr int kFlagFailed = 1;
  static constexpr int kFlagFinished = 2;

  // At most maxBytes of the answer are taken (and held in memory).
  DownloadManager(std::string sourceURL, std::optional<std::string> targetPath, std::int64_t maxBytes);
  ~DownloadManager();
  DownloadManager(const DownloadManager&) = delete;
  DownloadManager& operator=(const DownloadManager&) = delete;

  void setDelegate(std::weak_ptr<DownloadManagerDelegate> delegate) { delegate_ = std::move(delegate); }

  // The internet is reached by a route that is not the mobile network.
  static bool checkNetQuality();
  // On Wi-Fi: replaces a running download with a new one; otherwise tells flag 0.
  void startDownload();
  // Cancels a download under way; in any case clears the busy mark.
  void cacelConnect();
  bool isDownloading() const { return bIsEnable_; }
  // The last download failed because its answer passed maxBytes.
  bool answerWasTooLarge() const { return answerWasTooLarge_; }

 private:
  void onEnded(platform::HttpRequest& request);
  void tell(int flag, const std::optional<platform::Data>& data);

  const std::string strSourceURL_;
  const std::optional<std::string> strTargetPath_;
  const std::int64_t maxBytes_;
  bool answerWasTooLarge_ = false;
  std::shared_ptr<platform::HttpRequest> urlConnection_;
  bool bIsEnable_ = false;
  std::weak_ptr<DownloadManagerDelegate> delegate_;
};
