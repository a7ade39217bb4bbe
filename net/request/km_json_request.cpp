/*
 * Sends one request through the operator method that fits its kind, placing the request itself in
 * the user info so that the network manager can hand the answer back to it.
 */
#include "net/request/km_json_request.h"

#include "net/request/km_http_request.h"

namespace {

// The network manager looks the request up under the same literal, so the two must change
// together.
constexpr const char* kRequestHandlerKey = "request_handler";

}  // namespace

void KMJsonRequest::appendQuery(std::string name, const platform::Value& value) {
  if (!value.isNil()) queries_[std::move(name)] = value;
}

void KMJsonRequest::appendQueries(const platform::Dictionary& queries) {
  for (const auto& [name, value] : queries) appendQuery(name, value);
}

void KMJsonRequest::setStringBody(std::string_view text) { body_.assign(text.begin(), text.end()); }

bool KMJsonRequest::trySend() {
  if (!networkOperator_) return false;
  platform::Dictionary info = userInfo_;
  // The entry goes into the local copy: stored in userInfo_, it would make the request own itself
  // and never be freed.
  info[kRequestHandlerKey] = platform::Value(std::static_pointer_cast<platform::ValueObject>(shared_from_this()));
  // The cast cuts fractions, so 0.9 becomes 0, which the sender takes as its 20 s default.
  const int timeout = static_cast<int>(timeoutSeconds_);
  switch (type_) {
    case kGet:
      networkOperator_->get(url_, queries_, info, timeout);
      return true;
    case kFormPost:
      networkOperator_->postForm(url_, queries_, body_, info, timeout);
      return true;
    case kMultipartPost:
      networkOperator_->postMultipartForm(url_, queries_, contentType_, body_, info);
      return true;
    default:
      return false;
  }
}

bool kReportCPAClick::sendRequest(std::string url) {
  setUrl(std::move(url));
  return trySend();
}
