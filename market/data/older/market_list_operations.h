#pragma once
// A second way of loading market lists: operations that download a list text (or a picture) on
// the operation queue they are given and hand it to their delegate on the main thread, and named
// in-memory pools of such texts. Each pool has a lock of its own: operations that run at once on
// different threads share them.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/value.h"
#include "platform/graphics/image.h"

class kAppMarketAppDataCachePool {
 public:
  static kAppMarketAppDataCachePool& defaultCachePool();
  static kAppMarketAppDataCachePool& commandAppCachePool();
  static kAppMarketAppDataCachePool& limitFreeCachePool();
  static kAppMarketAppDataCachePool& allAppCachePool();

  platform::Value cacheForName(const std::string& name) const;
  void setCache(platform::Value object, const std::string& name);
  void cleanCache();

 private:
  mutable std::mutex lock_;
  platform::Dictionary cache_;
};

class kAppMarketAppDataGetAppListByPageDelegate {
 public:
  virtual ~kAppMarketAppDataGetAppListByPageDelegate() = default;
  virtual void ListLoaded(const std::string& text, unsigned countryCode, unsigned catalogId, unsigned freeType,
                          unsigned page, unsigned index) = 0;
};

// One page of a catalogue's list ("paidapplications" for free type 4, "freeapplications" else).
class kAppMarketAppDataGetAppListByPage {
 public:
  kAppMarketAppDataGetAppListByPage(unsigned countryCode, unsigned catalogId, unsigned freeType, unsigned page,
                                    unsigned index, bool cache);
  void setDelegate(std::shared_ptr<kAppMarketAppDataGetAppListByPageDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  // Runs on the operation's queue.
  void main();
  // Main thread.
  void postDelegate(const std::string& text);
  // The pool name and the URL of the page.
  std::string cacheName() const;
  std::string pageUrl() const;

 private:
  unsigned countryCode_, catalogId_, freeType_, page_, index_;
  bool cache_;
  std::shared_ptr<kAppMarketAppDataGetAppListByPageDelegate> delegate_;
};

class kAppMarketAppDataGetListFromTagDelegate {
 public:
  virtual ~kAppMarketAppDataGetListFromTagDelegate() = default;
  virtual void ListLoaded(const std::string& text, unsigned tag) = 0;
  virtual void ListLoadedFailWithTag(unsigned tag) = 0;
};

// The tag list (tag 2 the must-have tags, any other the plain tags).
class kAppMarketAppDataGetListFromTag {
 public:
  kAppMarketAppDataGetListFromTag(unsigned tag, bool cache) : tag_(tag), cache_(cache) {}
  void setDelegate(std::shared_ptr<kAppMarketAppDataGetListFromTagDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  void main();
  // Main thread; a null text reports the failure.
  void postDelegate(const std::string* text);
  bool cache() const { return cache_; }

 private:
  unsigned tag_;
  bool cache_;
  std::shared_ptr<kAppMarketAppDataGetListFromTagDelegate> delegate_;
};

class kAppMarketAppDataGetLimitFreeListByDataDelegate {
 public:
  virtual ~kAppMarketAppDataGetLimitFreeListByDataDelegate() = default;
  virtual void startLoadingWithDate(int /*day*/) {}
  virtual void ListLoaded(const std::string& /*text*/, int /*day*/) {}
  virtual void ListLoadedFailWithDate(int /*day*/) {}
};

// The XML form of one limited-free day ("xml/LimitedTimeFree-cn-<day>.xml" on the market pages
// host); a text that arrives is kept in the limited-free pool under its URL. The delegate hears of
// the start (the worker waits for it) and of the text or the failure on the main thread.
class kAppMarketAppDataGetLimitFreeListByData {
 public:
  kAppMarketAppDataGetLimitFreeListByData(int day, bool cache) : day_(day), cache_(cache) {}
  void setDelegate(std::shared_ptr<kAppMarketAppDataGetLimitFreeListByDataDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  void main();
  // Main thread; a null text reports the failure.
  void postDelegate(const std::string* text);
  std::string dayUrl() const;
  bool cache() const { return cache_; }

 private:
  int day_;
  bool cache_;
  std::shared_ptr<kAppMarketAppDataGetLimitFreeListByDataDelegate> delegate_;
};

class kDailyAppGetImageOperationDelegate {
 public:
  virtual ~kDailyAppGetImageOperationDelegate() = default;
  // {"image": the picture (an object value), "index": the operation's index}; nil without a URL.
  virtual void imageLoaded(const platform::Value& /*info*/, const std::shared_ptr<platform::Image>& /*image*/) {}
  virtual void loadFaild() {}
};

class kDailyAppGetImageOperation {
 public:
  void setUrl(std::string url) { url_ = std::move(url); }
  void setIndex(std::int64_t index) { index_ = index; }
  // The pixels the picture is drawn at: it is decoded no larger than it covers them; an empty box
  // decodes it whole.
  void setDrawn(platform::PixelSides drawn) { drawn_ = drawn; }
  void setDelegate(std::weak_ptr<kDailyAppGetImageOperationDelegate> delegate) { delegate_ = std::move(delegate); }
  void main();

 private:
  std::string url_;
  std::int64_t index_ = 0;
  platform::PixelSides drawn_;
  std::weak_ptr<kDailyAppGetImageOperationDelegate> delegate_;
};
