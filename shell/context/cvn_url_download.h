#pragma once
// The runtime context's synchronous download, for worker threads: a GET that ignores any cached
// answer and may take up to 60 s while the calling thread waits. The new-version check fetches its
// file this way; the light update (net/update/url_download.h) its manifests and packages.
//
// Only an answer with a success status counts: an error page is a failed download, not a body.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/value.h"

class CvnUrlDownload {
 public:
  static constexpr double kTimeoutSeconds = 60;

  // The body, or nothing when the transfer failed, the status was no success or the body passed
  // maxBytes.
  static std::optional<platform::Data> urlToData(const std::string& url, std::int64_t maxBytes);
  // Downloads as above and writes the body atomically; whether the file was written.
  static bool urlToFile(const std::string& url, const std::string& filePath, std::int64_t maxBytes);
};
