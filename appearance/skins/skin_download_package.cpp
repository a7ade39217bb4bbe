// The package side of a skin's download: the resumable download on the shared queue, pausing,
// the progress, and the hand-over to the installer.

#include <algorithm>

#include "appearance/skin/skin_online_object.h"
#include "appearance/skins/skin_download.h"
#include "appearance/skins/skin_downloads.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"

namespace {

constexpr double kSkinPackageRequestTimeout = 120;
// A skin is a set of interface pictures for every screen size: a few MB (the fixtures' are 2 KB).
constexpr std::int64_t kSkinPackageMaximumBytes = std::int64_t{32} << 20;

}  // namespace

void SkinDownload::startDownloadSkinZip() {
  const std::int32_t state = skin_->skinState();
  if (state != kSkinStateOffered && state != kSkinStatePaused) return;
  if (packageURL_.empty()) return;
  skin_->setSkinState(kSkinStateDownloading);
  dropRequests();
  if (hasGotZipSize_) {
    startPackageRequest();
    return;
  }
  sizeRequest_ = platform::HttpRequest::create(packageURL_);
  sizeRequest_->options().method = "HEAD";
  sizeRequest_->options().timeoutSeconds = 30;
  sizeRequest_->setDelegate(this);
  sizeRequest_->start();
}

void SkinDownload::startPackageRequest() {
  const std::string path = zipPath();
  platform::files::remove(path);
  packageRequest_ = platform::HttpRequest::create(packageURL_);
  platform::HttpRequestOptions& options = packageRequest_->options();
  options.downloadPath = path;
  options.downloadTemporaryPath = path + ".tmp";
  options.timeoutSeconds = kSkinPackageRequestTimeout;
  options.allowsResume = true;
  options.maxBodyBytes = kSkinPackageMaximumBytes;
  options.cachePolicy = platform::CachePolicy::ignoreCache;
  options.headers.set("Accept-Encoding", "identity");
  packageRequest_->setDelegate(this);
  packageRequest_->start();
}

void SkinDownload::pauseDownloadSkinZip() {
  const std::int32_t state = skin_->skinState();
  if (state != kSkinStateDownloading && state != kSkinStateFailed) return;
  dropRequests();
  skin_->setSkinState(kSkinStatePaused);
}

void SkinDownload::updateProgress(std::int64_t received) {
  hasDownloadedSize_ = received;
  const float percent = size_ > 0 ? std::min(1.0f, static_cast<float>(received) / static_cast<float>(size_)) : 1.0f;
  skin_->setDownloadPercent(received > 0 || size_ > 0 ? percent : 0.0f);
}

void SkinDownload::requestReceivedData(platform::HttpRequest& request, std::span<const std::uint8_t>,
                                       std::int64_t received, std::int64_t) {
  if (&request != packageRequest_.get()) return;
  updateProgress(received);
}

void SkinDownload::requestFinished(platform::HttpRequest& request) {
  if (&request == sizeRequest_.get()) {
    const std::int64_t length = request.response().isSuccessStatus() ? request.response().expectedLength : 0;
    sizeRequest_.reset();
    sizeArrived(length);
    startPackageRequest();
    return;
  }
  if (&request != packageRequest_.get()) return;
  const bool complete = request.response().isSuccessStatus() && platform::files::exists(zipPath());
  packageRequest_.reset();
  if (!complete) {
    packageFailed();
    return;
  }
  skin_->setSkinState(kSkinStateUnpacking);
  downloads_.install(shared_from_this());
}

void SkinDownload::requestFailed(platform::HttpRequest& request) {
  if (&request == sizeRequest_.get()) {
    // Nothing would run any more: the record shows paused so that the user can try again.
    sizeRequest_.reset();
    skin_->setSkinState(kSkinStatePaused);
    return;
  }
  if (&request != packageRequest_.get()) return;
  packageRequest_.reset();
  packageFailed();
}

// The partial file stays for resuming.
void SkinDownload::packageFailed() {
  platform::log("skins", "the package of skin " + skin_->skinId() + " did not download");
  skin_->setSkinState(kSkinStateFailed);
  platform::NotificationCenter::defaultCenter().post(std::string(SkinDownloads::kDownloadDidFailNotification));
}
