#pragma once
// The light update's synchronous downloads, for its worker thread: the manifests and the packages.
// They are the runtime context's own (shell/context/cvn_url_download.h): each GET ignores any cached
// answer and may take up to 60 s, and only an answer with a success status counts.

#include <cstdint>

#include "shell/context/cvn_url_download.h"

class luUrlDownload : public CvnUrlDownload {
 public:
  // A package of resources: a folder of pictures and lists, a few hundred KB as the tests make them.
  static constexpr std::int64_t kPackageMaximumBytes = std::int64_t{16} << 20;
};
