/*
 * Prefetches the pictures of a medal that are not cached yet and reports at most one failure for
 * each call.
 */
#include "medals/store/medal_image_downloads.h"

#include <memory>

#include "platform/net/image_cache.h"

void downloadMissingMedalImages(const void* owner, const std::vector<std::string>& urls, std::function<void()> failed) {
  platform::ImageCache& cache = platform::ImageCache::shared();
  auto told = std::make_shared<bool>(false);
  for (std::size_t position = 0; position < urls.size(); ++position) {
    const std::string& url = urls[position];
    if (url.empty() || cache.hasCachedImage(url)) continue;
    // Used as an identity only. Skipped pictures keep their position, so a repeated call gives
    // each picture the same requester.
    const void* requester = static_cast<const char*>(owner) + position;
    cache.prefetch(url, requester, {}, [failed, told](platform::ImageLoadFailure) {
      if (*told || !failed) return;
      *told = true;
      failed();
    });
  }
}
