#pragma once
// The sender of the JSON request client: GETs and POSTs of the HTTP client on a queue of its own
// that runs four at a time, all reporting to one delegate (the network manager) on the main thread.
// A time-out below one second means 20 s. GETs are sent a second time after a time-out; POSTs are
// not, since the server may have acted on the first one.
//
// Destroying the sender silences and cancels every request it still holds.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/value.h"
#include "platform/net/http_queue.h"
#include "platform/net/http_request.h"

class KMHttpRequest {
 public:
  static constexpr int kDefaultTimeoutSeconds = 20;
  static constexpr int kMultipartTimeoutSeconds = 30;
  static constexpr int kWidth = 4;

  KMHttpRequest();
  ~KMHttpRequest();
  KMHttpRequest(const KMHttpRequest&) = delete;
  KMHttpRequest& operator=(const KMHttpRequest&) = delete;

  platform::HttpRequestDelegate* delegate() const { return delegate_; }
  void setDelegate(platform::HttpRequestDelegate* delegate) { delegate_ = delegate; }

  // "k=v&k=v" with keys and values percent-escaped as query components, in key order; empty for
  // no entries.
  static std::string urlEncode(const platform::Dictionary& queries);
  // The URL, followed by "?" and the encoded queries when there are any.
  static std::string fullUrl(std::string_view url, const platform::Dictionary& queries);

  void get(const std::string& fullUrl, int timeout, const platform::Dictionary& userInfo);
  void get(std::string_view url, const platform::Dictionary& queries, const platform::Dictionary& userInfo,
           int timeout = kDefaultTimeoutSeconds);
  void post(const std::string& fullUrl, const platform::Dictionary& headers, const platform::Data& body, int timeout,
            const platform::Dictionary& userInfo);
  // Form posts carry "Content-Type: application/x-www-form-urlencoded".
  void postForm(std::string_view url, const platform::Dictionary& queries, const platform::Data& body,
                const platform::Dictionary& userInfo, int timeout);
  void postFormWithStringBody(std::string_view url, const platform::Dictionary& queries, std::string_view stringBody,
                              const platform::Dictionary& userInfo, int timeout = kDefaultTimeoutSeconds);
  // The body is urlEncode of the dictionary.
  void postFormWithData(std::string_view url, const platform::Dictionary& queries, const platform::Dictionary& data,
                        const platform::Dictionary& userInfo, int timeout);
  // A fixed time-out of 30 s; the caller gives body and content type whole.
  void postMultipartForm(std::string_view url, const platform::Dictionary& queries, const std::string& contentType,
                         const platform::Data& body, const platform::Dictionary& userInfo);

 private:
  static double effectiveTimeout(int timeout);
  void enqueue(std::shared_ptr<platform::HttpRequest> request);

  platform::HttpRequestDelegate* delegate_ = nullptr;  // not owned: the requester clears it before it goes
  platform::HttpQueue queue_;
  std::mutex mutex_;
  std::vector<std::weak_ptr<platform::HttpRequest>> requests_;
};
