#pragma once
// One HTTP request: what to send, how patiently, where the answer goes, and who hears about it.
//
// A request is configured, then started once: on a queue (start() uses the shared one), or on the
// calling thread with sendSynchronously(). An asynchronous request tells its delegate and its
// callbacks on the main run loop, in this order: started, (redirected, started)..., response
// headers, data..., then finished or failed. After cancel() returns on the main thread nothing more
// is called, not even failed.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/foundation/value.h"
#include "platform/net/http_response.h"

namespace platform {

class HttpRequest;

// Every operation is optional.
class HttpRequestDelegate {
 public:
  virtual ~HttpRequestDelegate() = default;
  virtual void requestStarted(HttpRequest&) {}
  // The request goes on at another address; a new start follows.
  virtual void requestWillRedirect(HttpRequest&, const std::string& /*newUrl*/) {}
  virtual void requestReceivedResponseHeaders(HttpRequest&, int /*status*/, const HttpHeaders&) {}
  // A piece of the body as it arrived: still gzip-encoded when the answer is (a caller that wants
  // plain pieces sends "Accept-Encoding: identity"). received counts every byte so far, including a
  // resumed download's earlier part; expected is -1 when unknown.
  virtual void requestReceivedData(HttpRequest&, std::span<const std::uint8_t> /*chunk*/,
                                   std::int64_t /*received*/, std::int64_t /*expected*/) {}
  virtual void requestFinished(HttpRequest&) {}
  virtual void requestFailed(HttpRequest&) {}
};

enum class CachePolicy {
  useDefault,   // the shared disk cache when it is in use by default (see HttpCache)
  useCache,     // the shared disk cache, following the servers' Cache-Control
  ignoreCache,  // neither read nor write the disk cache
};

// One part of a form body. A body with any file part is sent as multipart/form-data, in the order
// the parts were added; a body of plain fields only is sent URL-encoded.
struct FormPart {
  enum class Source { field, bytes, file };
  Source source = Source::field;
  std::string name;
  Data content;          // the field's text or the part's bytes
  std::string filePath;  // read when the request is sent
  std::string fileName;
  std::string contentType;
};

struct HttpRequestOptions {
  std::string url;
  // GET, POST, HEAD or any other method name. A GET that carries a body is sent as POST.
  std::string method = "GET";
  HttpHeaders headers;
  Data body;  // raw bytes, sent when there are no form parts
  std::vector<FormPart> form;
  // How long an attempt may go without a byte sent or received, the wait for the answer included: a
  // body that keeps coming is never cut. Connecting alone may take at most 10 s of it.
  double timeoutSeconds = 60;
  int retriesOnTimeout = 0;
  // Off: "Connection: close" and the connection is never reused.
  bool persistentConnection = true;
  // How to read a body whose Content-Type names no charset.
  std::string textEncoding = "UTF-8";
  CachePolicy cachePolicy = CachePolicy::useDefault;
  int maxRedirects = 10;  // 0 does not follow redirects
  // When set, a successful body goes to this file through a temporary file, moved into place only
  // once complete; with allowsResume a partial temporary file is continued with a Range request.
  // A download that does not complete leaves no temporary file behind, unless it may resume and
  // stopped on the way (a broken connection, a time-out, a cancel).
  std::string downloadPath;
  std::string downloadTemporaryPath;  // empty: downloadPath + ".download"
  bool allowsResume = true;
  // The most bytes an answer's body may have; past it the request fails with an error (and
  // HttpResponse::bodyTooLarge). 0 takes the default, kDefaultMemoryBodyBytes for a body read into
  // memory and kDefaultDownloadBytes for a download to a file; callers set what their kind of
  // answer needs (docs/net.md).
  std::int64_t maxBodyBytes = 0;

  static constexpr std::int64_t kDefaultMemoryBodyBytes = std::int64_t{4} << 20;
  static constexpr std::int64_t kDefaultDownloadBytes = std::int64_t{64} << 20;

  void addFormField(std::string name, std::string_view value);
  void addFileData(std::string name, Data bytes, std::string fileName, std::string contentType = {});
  void addFile(std::string name, std::string path, std::string fileName = {}, std::string contentType = {});
  void appendBody(std::span<const std::uint8_t> bytes);
  void appendBody(std::string_view bytes);

  bool isMultipart() const;
  std::string methodToSend() const;
  std::string temporaryPath() const;
  std::int64_t bodyLimit() const;
};

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
 public:
  using Callback = std::function<void(HttpRequest&)>;

  static std::shared_ptr<HttpRequest> create(std::string url = {});
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // Set before the request starts; later changes do not reach a running request.
  HttpRequestOptions& options() { return options_; }
  const HttpRequestOptions& options() const { return options_; }

  // Main thread. Not owned: a delegate that goes away first must clear itself.
  void setDelegate(HttpRequestDelegate* delegate) { delegate_ = delegate; }
  HttpRequestDelegate* delegate() const { return delegate_; }
  void onFinished(Callback callback) { onFinished_ = std::move(callback); }
  void onFailed(Callback callback) { onFailed_ = std::move(callback); }

  // The caller's own context; the client never reads them.
  void setUserInfo(Dictionary userInfo) { userInfo_ = std::move(userInfo); }
  const Dictionary& userInfo() const { return userInfo_; }
  void setTag(std::int64_t tag) { tag_ = tag; }
  std::int64_t tag() const { return tag_; }

  // Runs on the shared queue (HttpQueue::shared()).
  void start();
  // Runs on the calling thread and returns when the answer is complete; no delegate calls.
  HttpResponse sendSynchronously();
  // Any thread, any number of times; silences the request at once when called on the main thread.
  void cancel();
  bool isCancelled() const { return cancelled_; }

  // On the main thread: the answer so far (status and headers once they arrived); complete when
  // finished or failed.
  const HttpResponse& response() const { return response_; }

 private:
  friend class RequestDelivery;
  friend class RequestQueueLink;

  explicit HttpRequest(std::string url);

  HttpRequestOptions options_;
  HttpRequestDelegate* delegate_ = nullptr;  // not owned: the delegate clears it
  Callback onFinished_;
  Callback onFailed_;
  Dictionary userInfo_;
  std::int64_t tag_ = 0;
  HttpResponse response_;
  std::atomic<bool> cancelled_{false};
  bool ended_ = false;  // main thread: finished or failed has been told

  std::mutex cancelMutex_;
  std::function<void()> cancelInQueue_;  // set while a queue holds the request
};

}  // namespace platform
