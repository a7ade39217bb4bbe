/*
 * Runs one download at a time for its owner and reports the end to a weakly held delegate.
 * startDownload() checks for Wi-Fi, cancels a running connection and starts a new one; both ways a
 * connection can end lead to onEnded(), which writes the file if asked and tells the delegate. The
 * busy mark and the connection pointer together decide whether an ending still counts.
 */
#include "net/request/download_manager.h"

#include "platform/device/reachability.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/loggable_url.h"
#include "platform/net/http_request.h"

DownloadManager::DownloadManager(std::string sourceURL, std::optional<std::string> targetPath, std::int64_t maxBytes)
    : strSourceURL_(std::move(sourceURL)), strTargetPath_(std::move(targetPath)), maxBytes_(maxBytes) {}

DownloadManager::~DownloadManager() {
  // The connection's callbacks hold a bare pointer to this object, so it must not outlive it
  // uncancelled.
  if (urlConnection_) urlConnection_->cancel();
}

bool DownloadManager::checkNetQuality() {
  return platform::Reachability::forInternetConnection()->currentStatus() == platform::NetworkStatus::ReachableViaWiFi;
}

void DownloadManager::startDownload() {
  if (!checkNetQuality()) {
    bIsEnable_ = false;
    tell(kFlagNotOnWiFi, std::nullopt);
    return;
  }
  bIsEnable_ = true;
  if (urlConnection_) urlConnection_->cancel();
  // The mark describes the latest download only, so each new start clears it.
  answerWasTooLarge_ = false;
  urlConnection_ = platform::HttpRequest::create(strSourceURL_);
  urlConnection_->options().maxBodyBytes = maxBytes_;
  urlConnection_->onFinished([this](platform::HttpRequest& request) { onEnded(request); });
  urlConnection_->onFailed([this](platform::HttpRequest& request) { onEnded(request); });
  urlConnection_->start();
}

void DownloadManager::cacelConnect() {
  if (bIsEnable_ && urlConnection_) {
    urlConnection_->cancel();
    urlConnection_.reset();
  }
  bIsEnable_ = false;
}

void DownloadManager::onEnded(platform::HttpRequest& request) {
  // A connection that has been replaced or dropped is no longer the current one, and its ending is
  // ignored.
  if (urlConnection_.get() != &request) return;
  // Moved out before the delegate is told, so that the delegate can start a new download from its
  // callback. The local pointer keeps the request, and the response read below, alive until the
  // end.
  std::shared_ptr<platform::HttpRequest> ended = std::move(urlConnection_);
  // A start off Wi-Fi clears the mark while an earlier connection may still run; its ending is
  // then dropped silently.
  if (!bIsEnable_) return;
  bIsEnable_ = false;
  const platform::HttpResponse& response = request.response();
  // An error page is not the file that was asked for.
  if (response.failed() || !response.isSuccessStatus()) {
    answerWasTooLarge_ = response.bodyTooLarge;
    platform::log("net",
                  "download of " + platform::loggableUrl(strSourceURL_) + " failed: " +
                      (response.failed() ? response.errorDescription : "status " + std::to_string(response.status)));
    tell(kFlagFailed, std::nullopt);
    return;
  }
  if (strTargetPath_) {
    const std::string_view bytes(reinterpret_cast<const char*>(response.body.data()), response.body.size());
    std::string error;
    // A failed write is only logged: the delegate still gets the finished flag and the bytes.
    if (!platform::files::writeAtomically(*strTargetPath_, bytes, &error)) {
      platform::log("net", "could not write the download to " + *strTargetPath_ + ": " + error);
    }
  }
  tell(kFlagFinished, response.body);
}

void DownloadManager::tell(int flag, const std::optional<platform::Data>& data) {
  if (auto delegate = delegate_.lock()) delegate->downloadManager(*this, flag, data);
}
