/*
 * Fetches a URL while the calling thread waits and hands back the body, in memory or as a file.
 * The file variant goes through the memory variant, so both share one set of limits and failure
 * rules, and a failed download returns before an existing file is touched.
 */
#include "shell/context/cvn_url_download.h"

#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/loggable_url.h"
#include "platform/net/http_request.h"

std::optional<platform::Data> CvnUrlDownload::urlToData(const std::string& url, std::int64_t maxBytes) {
  auto request = platform::HttpRequest::create(url);
  request->options().cachePolicy = platform::CachePolicy::ignoreCache;
  request->options().timeoutSeconds = kTimeoutSeconds;
  request->options().maxBodyBytes = maxBytes;
  platform::HttpResponse response = request->sendSynchronously();
  if (response.failed()) {
    platform::log("net", "download of " + platform::loggableUrl(url) + " failed: " + response.errorDescription);
    return std::nullopt;
  }
  if (!response.isSuccessStatus()) {
    platform::log("net",
                  "download of " + platform::loggableUrl(url) + " answered status " + std::to_string(response.status));
    return std::nullopt;
  }
  return std::move(response.body);
}

bool CvnUrlDownload::urlToFile(const std::string& url, const std::string& filePath, std::int64_t maxBytes) {
  std::optional<platform::Data> body = urlToData(url, maxBytes);
  // Only a missing body stops here; a successful answer with an empty body still goes on to the
  // write.
  if (!body) return false;
  return platform::files::writeAtomically(filePath,
                                          std::string_view(reinterpret_cast<const char*>(body->data()), body->size()));
}
