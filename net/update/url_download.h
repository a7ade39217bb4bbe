#pragma once
// Synchronous downloads for worker threads: the light update's manifests and packages, and the
// runtime context's new-version check. Each GET ignores any cached answer and may take up to 60 s;
// the calling thread waits for it.
//
// Only an answer with a success status counts: an error page is a failed download, not a body.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/value.h"

class luUrlDownload {
 public:
  static constexpr double kTimeoutSeconds = 60;

  // A package of resources: a folder of pictures and lists, a few hundred KB as the tests make them.
  static constexpr std::int64_t kPackageMaximumBytes = std::int64_t{16} << 20;

  // The body, or nothing when the transfer failed, the status was no success or the body passed
  // maxBytes.
  static std::optional<platform::Data> urlToData(const std::string& url, std::int64_t maxBytes);
  // Downloads as above and writes the body atomically; whether the file was written.
  static bool urlToFile(const std::string& url, const std::string& filePath, std::int64_t maxBytes);
};

// The runtime context's own downloader, with the same behaviour.
class CvnUrlDownload : public luUrlDownload {};
