#pragma once
// A process-wide keyed cache whose entries expire after a given number of seconds, swept out every
// 30 s, the single-object cache on top of it, and the disposable base object of both.
//
// Sweeping: the first add starts a chain of one-shot 30 s main-loop timers; each firing sweeps on a
// new background thread and asks for the next timer while entries remain and the cache is not
// disposed. At most one chain runs at a time. The cache's lock is never held while the main thread
// is asked for a timer, since that request waits for the main thread.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

class CvnDisposableObject {
 public:
  virtual ~CvnDisposableObject() = default;
  // Subclasses release their resources here.
  virtual void dispose() {}
  bool isDisposed() const { return _isDisposed; }

  // Disposes the object, marks it disposed and gives up the holder's hold on it.
  template <class T>
  static void disposeAndRelease(std::shared_ptr<T>& holder) {
    if (!holder) return;
    holder->dispose();
    static_cast<CvnDisposableObject&>(*holder)._isDisposed = true;
    holder.reset();
  }

 private:
  std::atomic<bool> _isDisposed{false};
};

struct CvnCacheItem {
  std::string key;
  platform::Value obj;
  // Whole seconds since 1970 after which the entry is stale.
  std::int32_t expireTime = 0;
};

class CvnCache : public CvnDisposableObject, public std::enable_shared_from_this<CvnCache> {
 public:
  // Made on first use; a test's reset puts a fresh one in place.
  static CvnCache& sharedInstance();

  // Stores the object until `expire` seconds from now (whole seconds), replacing the key's entry.
  // A nil object or an expire of 0 or less removes the entry instead.
  void addObject(const platform::Value& object, std::string_view key, double expire);
  void removeObjectForKey(std::string_view key);
  // The object while now (whole seconds) ≤ its expire time; a stale entry is removed and gives nil.
  platform::Value objectForKey(std::string_view key);
  bool containsKey(std::string_view key);

  // For monitoring and tests: entries held (stale ones included until met or swept), whether a
  // sweep chain runs, and how many sweeps have finished.
  std::size_t itemCount() const;
  bool isTimerRunning() const;
  std::size_t sweepCount() const;

  CvnCache() = default;
  CvnCache(const CvnCache&) = delete;
  CvnCache& operator=(const CvnCache&) = delete;

 private:
  void _startTimer();
  void _onCheckExpire();
  void _checkExpire();

  mutable std::recursive_mutex lock_;
  std::map<std::string, CvnCacheItem, std::less<>> _dict;
  bool _timerRunning = false;
  std::size_t sweeps_ = 0;
};

// One object kept in the shared cache under a key of its own for `expire` seconds, and made again on
// demand by onCreateObj once it has expired. The entry goes when the single cache ends.
class CvnSingleCache : public CvnDisposableObject {
 public:
  // initWithExpire:
  explicit CvnSingleCache(double expire);
  ~CvnSingleCache() override;
  static std::shared_ptr<CvnSingleCache> cacheWithExpire(double expire);

  // The cached object, made on demand; nil when there is none and none could be made. Concurrent
  // first readers make it once.
  platform::Value obj();
  // Stores the object for the expire time; nil removes it.
  void setObj(const platform::Value& object);
  // Makes the object; nil here.
  virtual platform::Value onCreateObj();

  CvnSingleCache(const CvnSingleCache&) = delete;
  CvnSingleCache& operator=(const CvnSingleCache&) = delete;

 private:
  double _expire;
  std::string _key;
  std::mutex lock_;
};

// A single cache whose object is made by a creator given the context (the target's operation with
// its one argument).
class Sel_CvnSingleCache : public CvnSingleCache {
 public:
  using Creator = std::function<platform::Value(const platform::Value& context)>;

  // initWithExpire:creatorTarget:creatorSel:creatorCtx:
  Sel_CvnSingleCache(double expire, Creator creator, platform::Value context);
  static std::shared_ptr<Sel_CvnSingleCache> cacheWithExpire(double expire, Creator creator, platform::Value context);

  // Nil without a creator, else the creator's result.
  platform::Value onCreateObj() override;

 private:
  Creator _creator;
  platform::Value _creatorCtx;
};
