#pragma once
// One JSON request of the JSON request client: its kind, URL, query parameters, body and time-out,
// and what it does with its own answer. The network manager hands every answer back to the request
// that asked, through the optional operations of KMJsonRequestHandling; a request that implements
// none of them is sent and forgotten (the click and save reports).
//
// Create requests with std::make_shared: a sent request keeps itself alive in its client request's
// user info (under "request_handler") until its answer has been handled.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

class KMHttpRequest;

// Every operation is optional.
class KMJsonRequestHandling {
 public:
  virtual ~KMJsonRequestHandling() = default;
  virtual void handleJsonResponse(const platform::Value& /*json*/) {}
  // The answer was not JSON: the raw body.
  virtual void handleBadJsonResponse(const platform::Data& /*body*/) {}
  // No answer: no network, time-out after the retry, cancelled, or an error status.
  virtual void handleErrorResponse() {}
};

class KMJsonRequest : public platform::ValueObject,
                      public KMJsonRequestHandling,
                      public std::enable_shared_from_this<KMJsonRequest> {
 public:
  enum Type : std::int32_t { kGet = 0, kFormPost = 1, kMultipartPost = 2 };

  // A GET bound to the operator, which is not owned.
  explicit KMJsonRequest(KMHttpRequest* networkOperator) : networkOperator_(networkOperator) {}

  std::int32_t type() const { return type_; }
  void setType(std::int32_t type) { type_ = type; }
  const std::string& url() const { return url_; }
  void setUrl(std::string url) { url_ = std::move(url); }
  const platform::Dictionary& queries() const { return queries_; }
  void setQueries(platform::Dictionary queries) { queries_ = std::move(queries); }
  const std::string& contentType() const { return contentType_; }
  void setContentType(std::string contentType) { contentType_ = std::move(contentType); }
  const platform::Data& body() const { return body_; }
  void setBody(platform::Data body) { body_ = std::move(body); }
  const platform::Dictionary& userInfo() const { return userInfo_; }
  void setUserInfo(platform::Dictionary userInfo) { userInfo_ = std::move(userInfo); }
  double timeoutSeconds() const { return timeoutSeconds_; }
  void setTimeoutSeconds(double seconds) { timeoutSeconds_ = seconds; }
  KMHttpRequest* networkOperator() const { return networkOperator_; }

  platform::Dictionary& requiredQueries() { return queries_; }
  // A nil value leaves the parameter out.
  void appendQuery(std::string name, const platform::Value& value);
  void appendQueries(const platform::Dictionary& queries);
  void setStringBody(std::string_view text);

  // Sends the request through its operator by kind; NO (and nothing sent) for an unknown kind or
  // without an operator.
  bool trySend();

 private:
  KMHttpRequest* networkOperator_;
  platform::Dictionary userInfo_;
  std::int32_t type_ = kGet;
  std::string url_;
  platform::Dictionary queries_;
  std::string contentType_;
  platform::Data body_;
  double timeoutSeconds_ = 0;
};

// The ad network's click report: a GET with the 20 s time-out and one retry, answer ignored.
class kReportCPAClick final : public KMJsonRequest {
 public:
  using KMJsonRequest::KMJsonRequest;
  bool sendRequest(std::string url);
};
