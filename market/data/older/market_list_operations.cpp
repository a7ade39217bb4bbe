#include "market/data/older/market_list_operations.h"

#include <cstdint>
#include <future>
#include <span>

#include "net/config/commom_url.h"
#include "platform/foundation/format.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/net/http_request.h"
#include "platform/net/image_cache.h"
#include "platform/net/text_encoding.h"

namespace {

// A synchronous GET; the body only for a 2xx answer.
std::optional<std::string> listOperationDownload(const std::string& url) {
  if (url.empty()) return std::nullopt;
  platform::HttpResponse response = platform::HttpRequest::create(url)->sendSynchronously();
  if (response.failed() || !response.isSuccessStatus()) return std::nullopt;
  return std::string(response.body.begin(), response.body.end());
}

// The same read as UTF-8 text: a body that is not UTF-8 is a failed download.
std::optional<std::string> listOperationText(const std::string& url) {
  const std::optional<std::string> body = listOperationDownload(url);
  if (!body) return std::nullopt;
  return platform::decodeText(std::span(reinterpret_cast<const std::uint8_t*>(body->data()), body->size()), "UTF-8");
}

const char* listPageTypeWord(unsigned freeType) { return freeType == 4 ? "paidapplications" : "freeapplications"; }

}  // namespace

kAppMarketAppDataCachePool& kAppMarketAppDataCachePool::defaultCachePool() {
  static kAppMarketAppDataCachePool* pool = new kAppMarketAppDataCachePool();
  return *pool;
}

kAppMarketAppDataCachePool& kAppMarketAppDataCachePool::commandAppCachePool() {
  static kAppMarketAppDataCachePool* pool = new kAppMarketAppDataCachePool();
  return *pool;
}

kAppMarketAppDataCachePool& kAppMarketAppDataCachePool::limitFreeCachePool() {
  static kAppMarketAppDataCachePool* pool = new kAppMarketAppDataCachePool();
  return *pool;
}

kAppMarketAppDataCachePool& kAppMarketAppDataCachePool::allAppCachePool() {
  static kAppMarketAppDataCachePool* pool = new kAppMarketAppDataCachePool();
  return *pool;
}

platform::Value kAppMarketAppDataCachePool::cacheForName(const std::string& name) const {
  std::lock_guard guard(lock_);
  auto found = cache_.find(name);
  return found == cache_.end() ? platform::Value() : found->second;
}

void kAppMarketAppDataCachePool::setCache(platform::Value object, const std::string& name) {
  std::lock_guard guard(lock_);
  cache_[name] = std::move(object);
}

void kAppMarketAppDataCachePool::cleanCache() {
  std::lock_guard guard(lock_);
  cache_ = {};
}

kAppMarketAppDataGetAppListByPage::kAppMarketAppDataGetAppListByPage(unsigned countryCode, unsigned catalogId,
                                                                     unsigned freeType, unsigned page, unsigned index,
                                                                     bool cache)
    : countryCode_(countryCode), catalogId_(catalogId), freeType_(freeType), page_(page), index_(index), cache_(cache) {}

std::string kAppMarketAppDataGetAppListByPage::cacheName() const {
  return platform::format("GetAppListByPageSize-%@-%d-%@-%d", {"cn", catalogId_, listPageTypeWord(freeType_), page_});
}

std::string kAppMarketAppDataGetAppListByPage::pageUrl() const {
  return platform::format("%@xml/GetAppListByPageSize-%@-%d-%@-%d.xml", {CommomURL::sharedMyURL().get_MarketAppByPage_Url(),
                                                                         "cn", catalogId_, listPageTypeWord(freeType_), page_});
}

void kAppMarketAppDataGetAppListByPage::main() {
  kAppMarketAppDataCachePool& pool = kAppMarketAppDataCachePool::allAppCachePool();
  std::optional<std::string> text;
  if (cache_) {
    platform::Value cached = pool.cacheForName(cacheName());
    if (cached.isText()) text = cached.text();
  }
  if (!text) {
    text = listOperationText(pageUrl());
    if (!text) return;
    pool.setCache(platform::Value(*text), cacheName());
  }
  // The operation may be gone before the main thread runs: the post carries what it needs.
  auto copy = std::make_shared<kAppMarketAppDataGetAppListByPage>(*this);
  platform::RunLoop::main().post([copy, text = std::move(*text)] { copy->postDelegate(text); });
}

void kAppMarketAppDataGetAppListByPage::postDelegate(const std::string& text) {
  if (delegate_) delegate_->ListLoaded(text, countryCode_, catalogId_, freeType_, page_, index_);
}

void kAppMarketAppDataGetListFromTag::main() {
  const std::string url = tag_ == 2 ? CommomURL::sharedMyURL().get_AppMarketTagNesk_Url()
                                    : CommomURL::sharedMyURL().get_AppMarketTag_Url();
  std::optional<std::string> text = listOperationText(url);
  auto copy = std::make_shared<kAppMarketAppDataGetListFromTag>(*this);
  platform::RunLoop::main().post([copy, text = std::move(text)] { copy->postDelegate(text ? &*text : nullptr); });
}

void kAppMarketAppDataGetListFromTag::postDelegate(const std::string* text) {
  if (!delegate_) return;
  if (text) {
    delegate_->ListLoaded(*text, tag_);
  } else {
    delegate_->ListLoadedFailWithTag(tag_);
  }
}

std::string kAppMarketAppDataGetLimitFreeListByData::dayUrl() const {
  return CommomURL::sharedMyURL().get_MarketAppByPage_Url() + "xml/LimitedTimeFree-cn-" + std::to_string(day_) + ".xml";
}

void kAppMarketAppDataGetLimitFreeListByData::main() {
  if (delegate_) {
    auto started = std::make_shared<std::promise<void>>();
    std::future<void> done = started->get_future();
    platform::RunLoop::main().post([delegate = delegate_, day = day_, started] {
      delegate->startLoadingWithDate(day);
      started->set_value();
    });
    // On the main thread itself the start runs on a later turn; a worker waits for it.
    if (!platform::RunLoop::isMainThread()) done.wait();
  }
  const std::string url = dayUrl();
  std::optional<std::string> text = listOperationText(url);
  if (text) kAppMarketAppDataCachePool::limitFreeCachePool().setCache(platform::Value(*text), url);
  auto copy = std::make_shared<kAppMarketAppDataGetLimitFreeListByData>(*this);
  platform::RunLoop::main().post([copy, text = std::move(text)] { copy->postDelegate(text ? &*text : nullptr); });
}

void kAppMarketAppDataGetLimitFreeListByData::postDelegate(const std::string* text) {
  if (!delegate_) return;
  if (text) {
    delegate_->ListLoaded(*text, day_);
  } else {
    delegate_->ListLoadedFailWithDate(day_);
  }
}

void kDailyAppGetImageOperation::main() {
  std::weak_ptr<kDailyAppGetImageOperationDelegate> delegate = delegate_;
  if (url_.empty()) {
    platform::RunLoop::main().post([delegate] {
      if (auto alive = delegate.lock()) alive->imageLoaded(platform::Value(), nullptr);
    });
    return;
  }
  std::optional<std::string> bytes = listOperationDownload(url_);
  std::shared_ptr<platform::Image> image = bytes ? platform::ImageCache::decodeWithinLimit(*bytes, 1, drawn_) : nullptr;
  if (!image) {
    platform::RunLoop::main().post([delegate] {
      if (auto alive = delegate.lock()) alive->loadFaild();
    });
    return;
  }
  platform::Value info(platform::Dictionary{{"index", index_}});
  platform::RunLoop::main().post([delegate, info, image] {
    if (auto alive = delegate.lock()) alive->imageLoaded(info, image);
  });
}
