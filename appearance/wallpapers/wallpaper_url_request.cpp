#include "appearance/wallpapers/wallpaper_url_request.h"

#include "common/helpers/utility_helper.h"
#include "platform/foundation/debug_check.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/loggable_url.h"
#include "platform/graphics/image.h"
#include "platform/net/image_cache.h"

namespace {

bool isWallpaperSuccessStatus(int status) { return status >= 200 && status < 300; }

}  // namespace

WallpaperURLRequest::WallpaperURLRequest(const platform::Value& url, std::string path)
    : url_(url.isText() ? url.text() : std::string()), path_(std::move(path)), tempPath_(path_ + kPartialSuffix) {}

WallpaperURLRequest::~WallpaperURLRequest() { stopLoading(); }

void WallpaperURLRequest::startLoading() {
  BC_DCHECK_MAIN_THREAD();
  stopLoading();
  receiveLength_ = 0;
  totalLength_ = -1;
  status_ = 0;
  connection_ = platform::HttpRequest::create(url_);
  connection_->options().maxBodyBytes = kLargestWallpaperBytes;
  connection_->setDelegate(this);
  connection_->start();
}

void WallpaperURLRequest::stopLoading() {
  if (!connection_) return;
  connection_->setDelegate(nullptr);
  connection_->cancel();
  connection_.reset();
}

void WallpaperURLRequest::endConnection() {
  if (connection_) connection_->setDelegate(nullptr);
  connection_.reset();
}

void WallpaperURLRequest::requestReceivedResponseHeaders(platform::HttpRequest& request, int status,
                                                         const platform::HttpHeaders&) {
  status_ = status;
  totalLength_ = request.response().expectedLength;
  receiveLength_ = 0;
  UtilityHelper::deleteFile(tempPath_);
}

void WallpaperURLRequest::requestReceivedData(platform::HttpRequest&, std::span<const std::uint8_t> chunk,
                                              std::int64_t, std::int64_t expected) {
  // An error page is no picture: its body is not kept.
  if (!isWallpaperSuccessStatus(status_)) return;
  totalLength_ = expected;
  const std::string_view bytes(reinterpret_cast<const char*>(chunk.data()), chunk.size());
  if (!UtilityHelper::writeFile(tempPath_, bytes, static_cast<std::uint64_t>(receiveLength_))) return;
  receiveLength_ += static_cast<std::int64_t>(chunk.size());
  if (auto delegate = delegate_.lock()) delegate->urlRequestDidReceiveDataLength(*this, receiveLength_, totalLength_);
}

void WallpaperURLRequest::requestFinished(platform::HttpRequest& request) {
  endConnection();
  const int status = request.response().status;
  if (!isWallpaperSuccessStatus(status)) {
    UtilityHelper::deleteFile(tempPath_);
    fail("the server answered " + std::to_string(status));
    return;
  }
  const std::optional<std::string> bytes = platform::files::readText(tempPath_, kLargestWallpaperBytes);
  // A picture past the limit a page decodes under would be kept and never shown.
  if (!bytes || !platform::Image::canDecode(*bytes) || platform::ImageCache::declaresTooManyPixels(*bytes)) {
    UtilityHelper::deleteFile(tempPath_);
    fail("the answer is no picture this program shows");
    return;
  }
  if (!platform::files::move(tempPath_, path_)) {
    UtilityHelper::deleteFile(tempPath_);
    fail("the picture could not be moved into the cache");
    return;
  }
  const platform::Data data(bytes->begin(), bytes->end());
  if (auto delegate = delegate_.lock()) delegate->urlRequestDidFinishLoading(*this, data);
}

void WallpaperURLRequest::requestFailed(platform::HttpRequest& request) {
  endConnection();
  UtilityHelper::deleteFile(tempPath_);
  fail(request.response().errorDescription.empty() ? "the download failed" : request.response().errorDescription);
}

void WallpaperURLRequest::fail(const std::string& error) {
  platform::log("wallpapers", "the wallpaper " + platform::loggableUrl(url_) + " was not downloaded: " + error);
  if (auto delegate = delegate_.lock()) delegate->urlRequestDidFailWithError(*this, error);
}
