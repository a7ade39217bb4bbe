/*
 * Wraps one platform request: it sets the options, listens as the request's delegate, collects the
 * body and passes the events on to a delegate of its own. After start the object is held until
 * requestFinished or requestFailed lets it go, so the caller may drop its pointer meanwhile. The
 * body gathers chunk by chunk as received, and responseData unpacks it when asked. The requests
 * share one queue, in which a failure leaves the others running.
 */
#include "net/request/http_request_with_asi.h"

#include "net/request/answer_limits.h"
#include "net/request/in_flight.h"
#include "platform/codec/gzip.h"
#include "platform/foundation/ascii.h"
#include "platform/foundation/reset_registry.h"
#include "platform/net/http_queue.h"
#include "platform/net/text_encoding.h"

namespace {

constexpr const char* kFileFieldName = "log_file_key";

// Searches the lowercased value instead of comparing it, so "GZIP" and a list such as "gzip,
// deflate" both count.
bool isCompressed(const platform::HttpHeaders& headers) {
  const std::string encoding = platform::asciiLowercase(headers.value("Content-Encoding"));
  return encoding.find("gzip") != std::string::npos || encoding.find("deflate") != std::string::npos;
}

}  // namespace

// The queue is made on first use and never deleted, so the pointer held by the reset stays valid.
// A reset cancels the requests but keeps the queue.
platform::HttpQueue& httpRequestWithASI::defaultASINetworkQueue() {
  static platform::HttpQueue* queue = [] {
    auto* created = new platform::HttpQueue(4);
    created->setCancelsAllOnFailure(false);
    platform::registerReset("net.httpRequestWithASI.queue", [created] { created->cancelAll(); });
    return created;
  }();
  return *queue;
}

std::shared_ptr<httpRequestWithASI> httpRequestWithASI::create() {
  return std::shared_ptr<httpRequestWithASI>(new httpRequestWithASI(false, "GET"));
}

// Only the exact text "POST" makes a form; with "post" or "PUT", addFile and setPostValue do
// nothing.
std::shared_ptr<httpRequestWithASI> httpRequestWithASI::createWithRequestType(std::string_view method) {
  return std::shared_ptr<httpRequestWithASI>(new httpRequestWithASI(method == "POST", std::string(method)));
}

httpRequestWithASI::httpRequestWithASI(bool isForm, std::string method)
    : isForm_(isForm), request_(platform::HttpRequest::create()), maxAnswerBytes_(answer_limits::kServerAnswerBytes) {
  platform::HttpRequestOptions& options = request_->options();
  options.method = std::move(method);
  options.persistentConnection = false;
  options.cachePolicy = platform::CachePolicy::ignoreCache;
  options.timeoutSeconds = kDefaultTimeoutSeconds;
  options.retriesOnTimeout = 0;
  options.maxBodyBytes = maxAnswerBytes_;
  request_->setDelegate(this);
}

httpRequestWithASI::~httpRequestWithASI() {
  // A request still running is abandoned without further calls.
  request_->setDelegate(nullptr);
  // Must follow the clearing of the delegate, so that nothing cancel reports reaches an object
  // being destroyed.
  request_->cancel();
}

// Also turns on one retry, which a request with the default timeout does not get.
void httpRequestWithASI::setTimeOutSeconds(unsigned seconds) {
  request_->options().timeoutSeconds = seconds;
  request_->options().retriesOnTimeout = 1;
}

void httpRequestWithASI::setMaxAnswerBytes(std::int64_t bytes) {
  maxAnswerBytes_ = bytes;
  request_->options().maxBodyBytes = bytes;
}

void httpRequestWithASI::start() {
  // Held before it is queued, so even a request that ends at once finds its hold to release. The
  // object must belong to a shared_ptr, or shared_from_this throws.
  InFlight<httpRequestWithASI>::hold(shared_from_this());
  defaultASINetworkQueue().add(request_);
}

std::string httpRequestWithASI::url() const { return request_->options().url; }

void httpRequestWithASI::setURL(std::string url) { request_->options().url = std::move(url); }

void httpRequestWithASI::addFile(const std::string& path) {
  if (isForm_) request_->options().addFile(kFileFieldName, path);
}

void httpRequestWithASI::addData(std::span<const std::uint8_t> bytes) { request_->options().appendBody(bytes); }

void httpRequestWithASI::setPostValue(const platform::Value& value, std::string key) {
  if (isForm_) request_->options().addFormField(std::move(key), value.stringValue());
}

int httpRequestWithASI::requestMethod() const { return request_->options().method == "GET" ? 0 : 1; }

void httpRequestWithASI::setRequestMethod(int method) { request_->options().method = method != 0 ? "POST" : "GET"; }

std::optional<platform::Data> httpRequestWithASI::responseData() const {
  // An empty body gives nothing as well, so callers need the status to tell it from a failure.
  if (!isAutoKeepReceiveData_ || receiveData_.empty()) return std::nullopt;
  if (!isCompressed(request_->response().headers)) return receiveData_;
  // Hands the answer limit to the unpacking too, since a small compressed body can grow far beyond
  // what was received. Each call unpacks anew.
  return platform::codec::decompress(receiveData_, nullptr, static_cast<std::size_t>(maxAnswerBytes_));
}

std::optional<std::string> httpRequestWithASI::responseString(std::string_view encoding) const {
  std::optional<platform::Data> body = responseData();
  if (!body) return std::nullopt;
  return platform::decodeText(*body, encoding);
}

std::optional<std::string> httpRequestWithASI::responseString() const {
  const std::string declared = request_->response().declaredCharset();
  // ISO-8859-1 gives each byte a character, so UTF-8 text without a declared charset comes out
  // garbled: the bytes C3 A9 become two characters.
  return responseString(declared.empty() ? "ISO-8859-1" : declared);
}

std::optional<std::string> httpRequestWithASI::responseStringWithUtf8() const { return responseString("UTF-8"); }

int httpRequestWithASI::responseStatusCode() const { return request_->response().status; }

int httpRequestWithASI::httpRequestErrorType() const { return static_cast<int>(request_->response().errorClass); }

bool httpRequestWithASI::answerWasTooLarge() const { return request_->response().bodyTooLarge; }

void httpRequestWithASI::requestStarted(platform::HttpRequest&) {
  isRedirected_ = false;
  if (delegate_) delegate_->requestStarted(*this);
}

// Until the next start, finish or failure, headers and chunks no longer reach the delegate, though
// the body is still collected.
void httpRequestWithASI::requestWillRedirect(platform::HttpRequest&, const std::string&) { isRedirected_ = true; }

void httpRequestWithASI::requestReceivedResponseHeaders(platform::HttpRequest&, int,
                                                        const platform::HttpHeaders& headers) {
  // A body that an earlier attempt or a redirect left behind is not part of this answer.
  receiveData_.clear();
  if (isRedirected_) return;
  if (delegate_) delegate_->requestDidReceiveResponseHeaders(*this, headers.toDictionary());
}

void httpRequestWithASI::requestReceivedData(platform::HttpRequest&, std::span<const std::uint8_t> chunk, std::int64_t,
                                             std::int64_t) {
  if (isAutoKeepReceiveData_) receiveData_.insert(receiveData_.end(), chunk.begin(), chunk.end());
  if (isRedirected_) return;
  if (delegate_) delegate_->requestDidReceiveData(*this, chunk);
}

void httpRequestWithASI::requestFinished(platform::HttpRequest&) {
  // Releasing before the callback lets the delegate start this object again without losing the new
  // hold; keep holds it alive until the function returns.
  std::shared_ptr<httpRequestWithASI> keep = InFlight<httpRequestWithASI>::release(this);
  isRedirected_ = false;
  if (delegate_) delegate_->requestFinished(*this);
}

void httpRequestWithASI::requestFailed(platform::HttpRequest&) {
  std::shared_ptr<httpRequestWithASI> keep = InFlight<httpRequestWithASI>::release(this);
  isRedirected_ = false;
  if (delegate_) delegate_->requestFailed(*this);
}
