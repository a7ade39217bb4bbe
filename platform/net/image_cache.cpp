#include "platform/net/image_cache.h"

#include "platform/crypto/digest.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"

namespace platform {

namespace {

constexpr double kDownloadTimeoutSeconds = 30;

}  // namespace

ImageCache& ImageCache::shared() {
  // Never destroyed: downloads still under way at exit call back into it.
  static ImageCache* cache = [] {
    auto* created = new ImageCache();
    registerReset("net.ImageCache", [created] { created->reset(); });
    return created;
  }();
  return *cache;
}

void ImageCache::reset() {
  queue_.cancelAll();
  pending_.clear();
  memory_.clear();
  memoryEnabled_ = true;
}

void ImageCache::load(const std::string& url, const void* requester, Finished finished, Failed failed) {
  cancel(requester);
  const std::uint64_t token = ++nextToken_;
  pending_[requester] = Pending{token, nullptr};
  if (std::shared_ptr<Image> image = cachedImage(url)) {
    RunLoop::main().post([this, requester, token, image, finished = std::move(finished)] {
      if (takePending(requester, token) && finished) finished(image);
    });
    return;
  }
  download(url, requester, token, std::move(finished), std::move(failed));
}

void ImageCache::download(const std::string& url, const void* requester, std::uint64_t token, Finished finished,
                          Failed failed) {
  auto request = HttpRequest::create(url);
  request->options().cachePolicy = CachePolicy::ignoreCache;  // this cache keeps the pictures itself
  request->options().timeoutSeconds = kDownloadTimeoutSeconds;
  request->onFinished([this, url, requester, token, finished, failed](HttpRequest& done) {
    if (!takePending(requester, token)) return;
    const HttpResponse& response = done.response();
    std::shared_ptr<Image> image = response.isSuccessStatus() ? Image::fromData(response.body) : nullptr;
    if (!image) {
      if (failed) failed(response.isSuccessStatus() ? ImageLoadFailure::notAnImage : ImageLoadFailure::downloadFailed);
      return;
    }
    files::createDirectories(folder());
    files::writeAtomically(pathFor(url),
                           std::string_view(reinterpret_cast<const char*>(response.body.data()), response.body.size()),
                           nullptr, 0644, files::Durability::Replaceable);
    remember(url, image);
    if (finished) finished(image);
  });
  request->onFailed([this, requester, token, failed](HttpRequest&) {
    if (takePending(requester, token) && failed) failed(ImageLoadFailure::downloadFailed);
  });
  pending_[requester].request = request;
  queue_.add(request);
}

bool ImageCache::takePending(const void* requester, std::uint64_t token) {
  auto it = pending_.find(requester);
  if (it == pending_.end() || it->second.token != token) return false;
  pending_.erase(it);
  return true;
}

void ImageCache::cancel(const void* requester) {
  auto it = pending_.find(requester);
  if (it == pending_.end()) return;
  if (it->second.request) it->second.request->cancel();
  pending_.erase(it);
}

bool ImageCache::hasPendingLoad(const void* requester) const { return pending_.contains(requester); }

std::shared_ptr<Image> ImageCache::cachedImage(const std::string& url) {
  auto it = memory_.find(url);
  if (it != memory_.end()) return it->second;
  return fromDisk(url);
}

std::shared_ptr<Image> ImageCache::fromDisk(const std::string& url) {
  const std::string path = pathFor(url);
  std::optional<Data> bytes = files::readFile(path, kImageFileMaximumBytes);
  if (!bytes) return nullptr;
  std::shared_ptr<Image> image = Image::fromData(*bytes);
  if (!image) {
    files::remove(path);  // damaged: better fetched again than kept
    return nullptr;
  }
  remember(url, image);
  return image;
}

void ImageCache::remember(const std::string& url, const std::shared_ptr<Image>& image) {
  if (memoryEnabled_) memory_[url] = image;
}

void ImageCache::remove(const std::string& url) {
  memory_.erase(url);
  files::remove(pathFor(url));
}

void ImageCache::clearMemory() { memory_.clear(); }

void ImageCache::setMemoryLayerEnabled(bool enabled) {
  memoryEnabled_ = enabled;
  if (!enabled) memory_.clear();
}

void ImageCache::cleanDisk(double maxAgeSeconds) {
  const std::string images = folder();
  const double oldest = nowSince1970() - maxAgeSeconds;
  for (const std::string& name : files::list(images)) {
    const std::string path = images + "/" + name;
    std::optional<Date> written = files::modificationDate(path);
    if (written && written->since1970() < oldest) files::remove(path);
  }
}

std::string ImageCache::folder() const { return Sandbox::current().cachesPath() + "/images"; }

std::string ImageCache::pathFor(const std::string& url) const { return folder() + "/" + crypto::md5Hex(url); }

}  // namespace platform
