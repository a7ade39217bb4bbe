#include "platform/net/http_request.h"

#include <algorithm>

#include "platform/net/accept_language.h"
#include "platform/net/curl_transfer.h"
#include "platform/net/http_queue.h"

namespace platform {

void HttpRequestOptions::addFormField(std::string name, std::string_view value) {
  form.push_back({FormPart::Source::field, std::move(name), Data(value.begin(), value.end()), {}, {}, {}});
}

void HttpRequestOptions::addFileData(std::string name, Data bytes, std::string fileName, std::string contentType) {
  form.push_back({FormPart::Source::bytes, std::move(name), std::move(bytes), {}, std::move(fileName), std::move(contentType)});
}

void HttpRequestOptions::addFile(std::string name, std::string path, std::string fileName, std::string contentType) {
  form.push_back({FormPart::Source::file, std::move(name), {}, std::move(path), std::move(fileName), std::move(contentType)});
}

void HttpRequestOptions::appendBody(std::span<const std::uint8_t> bytes) { body.insert(body.end(), bytes.begin(), bytes.end()); }

void HttpRequestOptions::appendBody(std::string_view bytes) { body.insert(body.end(), bytes.begin(), bytes.end()); }

bool HttpRequestOptions::isMultipart() const {
  return std::any_of(form.begin(), form.end(), [](const FormPart& part) { return part.source != FormPart::Source::field; });
}

std::string HttpRequestOptions::methodToSend() const {
  const bool hasBody = !body.empty() || !form.empty();
  return method == "GET" && hasBody ? "POST" : method;
}

std::string HttpRequestOptions::temporaryPath() const {
  return downloadTemporaryPath.empty() ? downloadPath + ".download" : downloadTemporaryPath;
}

std::int64_t HttpRequestOptions::bodyLimit() const {
  if (maxBodyBytes > 0) return maxBodyBytes;
  return downloadPath.empty() ? kDefaultMemoryBodyBytes : kDefaultDownloadBytes;
}

std::shared_ptr<HttpRequest> HttpRequest::create(std::string url) {
  return std::shared_ptr<HttpRequest>(new HttpRequest(std::move(url)));
}

HttpRequest::HttpRequest(std::string url) { options_.url = std::move(url); }

void HttpRequest::start() { HttpQueue::shared().add(shared_from_this()); }

HttpResponse HttpRequest::sendSynchronously() {
  nameUserLanguages(options_.headers);
  response_ = CurlTransfer::perform(options_);
  return response_;
}

void HttpRequest::cancel() {
  std::function<void()> cancelInQueue;
  {
    std::lock_guard lock(cancelMutex_);
    cancelled_ = true;
    cancelInQueue = cancelInQueue_;
  }
  if (cancelInQueue) cancelInQueue();
}

}  // namespace platform
