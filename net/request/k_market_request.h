#pragma once
// A GET or form POST whose JSON answer goes to a delegate, sent one at a time on a queue of its own,
// and the two form helpers it builds on. Nothing in the application sends one yet; the interface is
// kept whole for the market's requests.
//
// A request runs synchronously on the queue's worker thread and calls its delegate there: a failed
// connection as a failure, any answer (whatever its status) as a result, which is the parsed JSON or
// nil when the body is not JSON. The delegate is held weakly.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/value.h"
#include "platform/net/http_request.h"

namespace platform {
template <class T>
class Singleton;
}  // namespace platform

namespace NSDictionary_Rest {

// "key=value" pairs joined by "&", each key and value escaped as a query component, so that a
// value holding "&", "=" or "#" stays one value; the empty text for no pairs.
std::string restString(const platform::Dictionary& parameters);

}  // namespace NSDictionary_Rest

namespace NSMutableURLRequest_WebServiceClient {

// The form body: "key=value" pairs joined by "&", escaped as query components in UTF-8.
std::string encodeFormPostParameters(const platform::Dictionary& parameters);
// The encoded pairs as the body, with "Content-Type: application/x-www-form-urlencoded; charset=utf-8".
void setFormPostParameters(platform::HttpRequestOptions& request, const platform::Dictionary& parameters);

}  // namespace NSMutableURLRequest_WebServiceClient

class kMarketRequest;

// Every operation is optional; all are called on the queue's worker thread.
class kMarketRequestDelegate {
 public:
  virtual ~kMarketRequestDelegate() = default;
  // Never sent; part of the interface.
  virtual void marketRequestWillStart(kMarketRequest&) {}
  virtual void marketRequestDidFailWithError(kMarketRequest&, const platform::HttpResponse& /*error*/) {}
  // The parsed answer, nil when it is not JSON.
  virtual void marketRequestDidFinishWithResult(kMarketRequest&, const platform::Value& /*result*/) {}
};

class kMarketRequest : public std::enable_shared_from_this<kMarketRequest> {
 public:
  // "GET" with parameters puts restString after "?" (a bare "?" for no pairs); "POST" sends them
  // as a form; nullopt sends none.
  static std::shared_ptr<kMarketRequest> requestWithCallbackDelegate(std::weak_ptr<kMarketRequestDelegate> delegate,
                                                                     std::string_view httpMethod, std::string_view url,
                                                                     const std::optional<platform::Dictionary>& params);

  // Sends the request on the calling thread and returns when it finished or failed.
  void start();
  // Any thread: ends a request that is loading.
  void cancel();
  bool isLoading() const;
  const platform::HttpRequestOptions& request() const { return request_; }

 private:
  kMarketRequest() = default;
  void _handleData(const platform::Data& body);

  platform::HttpRequestOptions request_;
  mutable std::mutex connectionMutex_;
  std::shared_ptr<platform::HttpRequest> connection_;
  std::weak_ptr<kMarketRequestDelegate> delegate_;
};

// One request at a time, each on the queue's worker thread; the queue keeps a request alive until
// it has run.
class kMarketRequestQueue {
 public:

  static kMarketRequestQueue& sharedQueque();
  void sendRequest(std::shared_ptr<kMarketRequest> request);
  // Blocks until every request sent has run (tests and shutdown).
  void waitUntilAllFinished() { queue_.waitUntilAllFinished(); }

 private:
  friend class platform::Singleton<kMarketRequestQueue>;
  kMarketRequestQueue() : queue_(1) {}

  platform::OperationQueue queue_;
};
