#include "net/update/url_download.h"

#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/net/http_request.h"

std::optional<platform::Data> luUrlDownload::urlToData(const std::string& url) {
  auto request = platform::HttpRequest::create(url);
  request->options().cachePolicy = platform::CachePolicy::ignoreCache;
  request->options().timeoutSeconds = kTimeoutSeconds;
  platform::HttpResponse response = request->sendSynchronously();
  if (response.failed()) {
    platform::log("net", "download of " + url + " failed: " + response.errorDescription);
    return std::nullopt;
  }
  if (!response.isSuccessStatus()) {
    platform::log("net", "download of " + url + " answered status " + std::to_string(response.status));
    return std::nullopt;
  }
  return std::move(response.body);
}

bool luUrlDownload::urlToFile(const std::string& url, const std::string& filePath) {
  std::optional<platform::Data> body = urlToData(url);
  if (!body) return false;
  return platform::files::writeAtomically(filePath,
                                          std::string_view(reinterpret_cast<const char*>(body->data()), body->size()));
}
