#include "net/request/k_market_request.h"

#include "common/foundation/string_extensions.h"
#include "net/request/answer_limits.h"
#include "platform/foundation/json.h"
#include "platform/foundation/singleton.h"

namespace {

std::string marketQueryPairs(const platform::Dictionary& parameters) {
  std::string out;
  for (const auto& [key, value] : parameters) {
    if (!out.empty()) out += '&';
    out += NSString_CvnExtension::urlEncode(key) + "=" + NSString_CvnExtension::urlEncode(value.stringValue());
  }
  return out;
}

}  // namespace

namespace NSDictionary_Rest {

std::string restString(const platform::Dictionary& parameters) { return marketQueryPairs(parameters); }

}  // namespace NSDictionary_Rest

namespace NSMutableURLRequest_WebServiceClient {

std::string encodeFormPostParameters(const platform::Dictionary& parameters) { return marketQueryPairs(parameters); }

void setFormPostParameters(platform::HttpRequestOptions& request, const platform::Dictionary& parameters) {
  request.body.clear();
  request.appendBody(encodeFormPostParameters(parameters));
  request.headers.set("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
}

}  // namespace NSMutableURLRequest_WebServiceClient

// --- Request -----------------------------------------------------------------------------------------

std::shared_ptr<kMarketRequest> kMarketRequest::requestWithCallbackDelegate(
    std::weak_ptr<kMarketRequestDelegate> delegate, std::string_view httpMethod, std::string_view url,
    const std::optional<platform::Dictionary>& params) {
  std::shared_ptr<kMarketRequest> request(new kMarketRequest());
  request->delegate_ = std::move(delegate);
  request->request_.url = std::string(url);
  request->request_.method = std::string(httpMethod);
  request->request_.maxBodyBytes = answer_limits::kServerAnswerBytes;
  if (params && httpMethod == "GET") request->request_.url += "?" + NSDictionary_Rest::restString(*params);
  if (params && httpMethod == "POST")
    NSMutableURLRequest_WebServiceClient::setFormPostParameters(request->request_, *params);
  return request;
}

void kMarketRequest::start() {
  std::shared_ptr<platform::HttpRequest> connection = platform::HttpRequest::create();
  connection->options() = request_;
  {
    std::lock_guard lock(connectionMutex_);
    if (connection_) connection_->cancel();
    connection_ = connection;
  }
  const platform::HttpResponse response = connection->sendSynchronously();
  {
    std::lock_guard lock(connectionMutex_);
    if (connection_ != connection) return;  // replaced or cancelled meanwhile
    connection_.reset();
  }
  if (response.failed()) {
    if (auto delegate = delegate_.lock()) delegate->marketRequestDidFailWithError(*this, response);
    return;
  }
  _handleData(response.body);
}

void kMarketRequest::_handleData(const platform::Data& body) {
  auto delegate = delegate_.lock();
  if (!delegate) return;
  const platform::Value result =
      body.empty() ? platform::Value()
                   : platform::parseJSON(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
  delegate->marketRequestDidFinishWithResult(*this, result);
}

void kMarketRequest::cancel() {
  std::lock_guard lock(connectionMutex_);
  if (!connection_) return;
  connection_->cancel();
  connection_.reset();
}

bool kMarketRequest::isLoading() const {
  std::lock_guard lock(connectionMutex_);
  return connection_ != nullptr;
}

// --- Queue -------------------------------------------------------------------------------------------

kMarketRequestQueue& kMarketRequestQueue::sharedQueque() {
  return platform::Singleton<kMarketRequestQueue>::get("net.kMarketRequestQueue");
}

void kMarketRequestQueue::sendRequest(std::shared_ptr<kMarketRequest> request) {
  if (!request) return;
  queue_.addOperation([request] { request->start(); });
}
