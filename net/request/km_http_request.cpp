#include "net/request/km_http_request.h"

#include <algorithm>

#include "common/foundation/string_extensions.h"
#include "net/request/answer_limits.h"
#include "platform/ui/application.h"

namespace {

constexpr const char* kFormContentType = "application/x-www-form-urlencoded";

}  // namespace

KMHttpRequest::KMHttpRequest() : queue_(kWidth) {}

KMHttpRequest::~KMHttpRequest() {
  std::lock_guard lock(mutex_);
  for (const std::weak_ptr<platform::HttpRequest>& weak : requests_) {
    if (std::shared_ptr<platform::HttpRequest> request = weak.lock()) request->setDelegate(nullptr);
  }
  queue_.cancelAll();
}

std::string KMHttpRequest::urlEncode(const platform::Dictionary& queries) {
  std::string encoded;
  for (const auto& [key, value] : queries) {
    if (!encoded.empty()) encoded += '&';
    encoded += NSString_CvnExtension::urlEncode(key) + "=" + NSString_CvnExtension::urlEncode(value.description());
  }
  return encoded;
}

std::string KMHttpRequest::fullUrl(std::string_view url, const platform::Dictionary& queries) {
  const std::string encoded = urlEncode(queries);
  return encoded.empty() ? std::string(url) : std::string(url) + "?" + encoded;
}

double KMHttpRequest::effectiveTimeout(int timeout) { return timeout < 1 ? kDefaultTimeoutSeconds : timeout; }

void KMHttpRequest::get(const std::string& fullUrl, int timeout, const platform::Dictionary& userInfo) {
  auto request = platform::HttpRequest::create(fullUrl);
  request->options().timeoutSeconds = effectiveTimeout(timeout);
  request->options().retriesOnTimeout = 1;
  request->options().maxBodyBytes = answer_limits::kServerAnswerBytes;
  request->setUserInfo(userInfo);
  enqueue(std::move(request));
}

void KMHttpRequest::get(std::string_view url, const platform::Dictionary& queries, const platform::Dictionary& userInfo,
                        int timeout) {
  get(fullUrl(url, queries), timeout, userInfo);
}

void KMHttpRequest::post(const std::string& fullUrl, const platform::Dictionary& headers, const platform::Data& body,
                         int timeout, const platform::Dictionary& userInfo) {
  auto request = platform::HttpRequest::create(fullUrl);
  platform::HttpRequestOptions& options = request->options();
  options.method = "POST";
  options.timeoutSeconds = effectiveTimeout(timeout);
  options.retriesOnTimeout = 0;
  options.persistentConnection = true;
  options.maxBodyBytes = answer_limits::kServerAnswerBytes;
  for (const auto& [name, value] : headers) options.headers.set(name, value.description());
  options.appendBody(body);
  request->setUserInfo(userInfo);
  enqueue(std::move(request));
}

void KMHttpRequest::postForm(std::string_view url, const platform::Dictionary& queries, const platform::Data& body,
                             const platform::Dictionary& userInfo, int timeout) {
  post(fullUrl(url, queries), {{"Content-Type", platform::Value(kFormContentType)}}, body, timeout, userInfo);
}

void KMHttpRequest::postFormWithStringBody(std::string_view url, const platform::Dictionary& queries,
                                           std::string_view stringBody, const platform::Dictionary& userInfo,
                                           int timeout) {
  postForm(url, queries, platform::Data(stringBody.begin(), stringBody.end()), userInfo, timeout);
}

void KMHttpRequest::postFormWithData(std::string_view url, const platform::Dictionary& queries,
                                     const platform::Dictionary& data, const platform::Dictionary& userInfo,
                                     int timeout) {
  postFormWithStringBody(url, queries, urlEncode(data), userInfo, timeout);
}

void KMHttpRequest::postMultipartForm(std::string_view url, const platform::Dictionary& queries,
                                      const std::string& contentType, const platform::Data& body,
                                      const platform::Dictionary& userInfo) {
  post(fullUrl(url, queries), {{"Content-Type", platform::Value(contentType)}}, body, kMultipartTimeoutSeconds,
       userInfo);
}

void KMHttpRequest::enqueue(std::shared_ptr<platform::HttpRequest> request) {
  request->setDelegate(delegate_);
  platform::Application::shared().setNetworkActivityIndicatorVisible(true);
  {
    std::lock_guard lock(mutex_);
    std::erase_if(requests_, [](const std::weak_ptr<platform::HttpRequest>& weak) { return weak.expired(); });
    requests_.push_back(request);
  }
  queue_.add(std::move(request));
}
