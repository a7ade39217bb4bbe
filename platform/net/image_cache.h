#pragma once
// Pictures from URLs, kept in memory and on disk (Library/Caches/images, one file a URL) and
// downloaded when neither has them. The key of a picture is its URL's text.
//
// A requester (any object, compared by address and never dereferenced) has at most one pending
// download: asking again for the same requester cancels the earlier one. Results come on the main
// loop, always on a later turn than the call that asked. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/graphics/image.h"
#include "platform/net/http_queue.h"

namespace platform {

enum class ImageLoadFailure {
  downloadFailed,  // no answer, or an HTTP error status
  notAnImage,      // bytes arrived but do not decode as a picture
};

class ImageCache {
 public:
  using Finished = std::function<void(std::shared_ptr<Image>)>;
  using Failed = std::function<void(ImageLoadFailure)>;

  static constexpr double kDefaultMaxDiskAge = 7 * 24 * 60 * 60;

  static ImageCache& shared();

  // The picture for the URL from memory, else disk, else the network.
  void load(const std::string& url, const void* requester, Finished finished, Failed failed = {});
  // Cancels the requester's pending download; nothing more is said to it.
  void cancel(const void* requester);
  bool hasPendingLoad(const void* requester) const;

  // Memory, then disk, now; null when neither holds the picture.
  std::shared_ptr<Image> cachedImage(const std::string& url);
  void remove(const std::string& url);
  // Empties the memory layer. With the layer switched off, pictures are read from disk every time.
  void clearMemory();
  void setMemoryLayerEnabled(bool enabled);
  // Removes the disk files not written for maxAgeSeconds (by platform::Clock).
  void cleanDisk(double maxAgeSeconds = kDefaultMaxDiskAge);

 private:
  struct Pending {
    std::uint64_t token = 0;
    std::shared_ptr<HttpRequest> request;  // null while a cached picture is on its way
  };

  ImageCache() = default;
  void reset();
  std::string folder() const;
  std::string pathFor(const std::string& url) const;
  std::shared_ptr<Image> fromDisk(const std::string& url);
  void remember(const std::string& url, const std::shared_ptr<Image>& image);
  void download(const std::string& url, const void* requester, std::uint64_t token, Finished finished, Failed failed);
  // True when the token is still the requester's pending load, which it then stops being.
  bool takePending(const void* requester, std::uint64_t token);

  std::map<std::string, std::shared_ptr<Image>> memory_;
  bool memoryEnabled_ = true;
  std::map<const void*, Pending> pending_;
  std::uint64_t nextToken_ = 0;
  HttpQueue queue_{4};
};

}  // namespace platform
