#pragma once
// One full-size wallpaper's download into the pager's file cache. The body streams into
// "<path>temp", each piece written at its offset as it arrives; a complete answer is moved to the
// cache path and handed to the delegate with its bytes. Only a 2xx answer whose bytes decode as a
// picture (within the pixel cap) becomes the cache file: an error page, a cut picture or one too
// large leaves no file and reports a failure, so the page offers its retry. A leftover temporary
// file of an earlier attempt is removed when the answer begins.
//
// Main thread only; the delegate is held weakly. Destroying the request cancels it silently.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/value.h"
#include "platform/net/http_request.h"

class WallpaperURLRequest;

class WallpaperURLRequestDelegate {
 public:
  virtual ~WallpaperURLRequestDelegate() = default;
  virtual void urlRequestDidReceiveDataLength(WallpaperURLRequest&, std::int64_t /*received*/, std::int64_t /*total*/) {}
  virtual void urlRequestDidFinishLoading(WallpaperURLRequest&, const platform::Data& /*bytes*/) {}
  virtual void urlRequestDidFailWithError(WallpaperURLRequest&, const std::string& /*error*/) {}
};

class WallpaperURLRequest final : public platform::HttpRequestDelegate {
 public:
  static constexpr std::size_t kLargestWallpaperBytes = 16u << 20;
  // Appended to the picture's path while it downloads: the partial file.
  static constexpr const char* kPartialSuffix = "temp";

  // A URL that is not a text leaves the request without one; it then fails when started.
  WallpaperURLRequest(const platform::Value& url, std::string path);
  ~WallpaperURLRequest() override;
  WallpaperURLRequest(const WallpaperURLRequest&) = delete;
  WallpaperURLRequest& operator=(const WallpaperURLRequest&) = delete;

  void startLoading();
  // Cancels; no delegate call follows.
  void stopLoading();

  std::int32_t index() const { return index_; }
  void setIndex(std::int32_t index) { index_ = index; }
  void setDelegate(std::weak_ptr<WallpaperURLRequestDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::string& url() const { return url_; }
  const std::string& path() const { return path_; }
  const std::string& tempPath() const { return tempPath_; }
  std::int64_t receiveLength() const { return receiveLength_; }
  std::int64_t totalLength() const { return totalLength_; }
  bool isLoading() const { return static_cast<bool>(connection_); }

 private:
  void requestReceivedResponseHeaders(platform::HttpRequest&, int status, const platform::HttpHeaders&) override;
  void requestReceivedData(platform::HttpRequest&, std::span<const std::uint8_t> chunk, std::int64_t received,
                           std::int64_t expected) override;
  void requestFinished(platform::HttpRequest& request) override;
  void requestFailed(platform::HttpRequest& request) override;
  void fail(const std::string& error);
  void endConnection();

  std::string url_;
  std::string path_;
  std::string tempPath_;
  std::shared_ptr<platform::HttpRequest> connection_;
  std::int32_t index_ = 0;
  std::int64_t receiveLength_ = 0;
  std::int64_t totalLength_ = -1;
  int status_ = 0;
  std::weak_ptr<WallpaperURLRequestDelegate> delegate_;
};
