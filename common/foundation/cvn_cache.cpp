/*
 * Keeps keyed values with an expire time in one locked map, and builds single-object caches on top
 * of the shared instance. Stale entries leave in two ways: a read removes the one it meets, and a
 * periodic sweep removes the rest. A sweep passes from a main-thread timer to a background thread,
 * which then asks for the next timer. Timer and thread hold the cache weakly, so a pending sweep
 * does not keep it alive.
 */
#include "common/foundation/cvn_cache.h"

#include <vector>

#include "common/foundation/main_thread_timer.h"
#include "common/foundation/string_extensions.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/reset_registry.h"

namespace {

constexpr double kSweepInterval = 30;

// Drops the fraction, so that now and the stored expire times are compared in whole seconds.
std::int64_t nowWhole() { return static_cast<std::int64_t>(platform::nowSince1970()); }

std::shared_ptr<CvnCache>& sharedSlot() {
  static std::shared_ptr<CvnCache> shared;
  return shared;
}

std::mutex& sharedSlotLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

CvnCache& CvnCache::sharedInstance() {
  // The static's initializer runs once per process, so the reset is registered a single time
  // however often the instance is asked for.
  static const bool registered = [] {
    platform::registerReset("CvnCache", [] {
      std::lock_guard guard(sharedSlotLock());
      // A sweep already running holds the old cache until it ends; one not yet begun finds it gone.
      sharedSlot().reset();
    });
    return true;
  }();
  (void)registered;
  std::lock_guard guard(sharedSlotLock());
  if (!sharedSlot()) sharedSlot() = std::make_shared<CvnCache>();
  return *sharedSlot();
}

void CvnCache::addObject(const platform::Value& object, std::string_view key, double expire) {
  if (object.isNil() || expire <= 0) {
    removeObjectForKey(key);
    return;
  }
  // The flag is tested and set under the lock, so of several concurrent adders just one starts the
  // chain; the timer request itself waits until the lock is released.
  bool startSweeping = false;
  {
    std::lock_guard guard(lock_);
    // The sum is truncated: an add at 1000.9 with an expire of 10 stores 1010, and the entry turns
    // stale when the clock reaches 1011.
    CvnCacheItem item{std::string(key), object, static_cast<std::int32_t>(platform::nowSince1970() + expire)};
    _dict.insert_or_assign(std::string(key), std::move(item));
    if (!_timerRunning) startSweeping = _timerRunning = true;
  }
  if (startSweeping) _startTimer();
}

void CvnCache::removeObjectForKey(std::string_view key) {
  std::lock_guard guard(lock_);
  if (auto found = _dict.find(key); found != _dict.end()) _dict.erase(found);
}

platform::Value CvnCache::objectForKey(std::string_view key) {
  std::lock_guard guard(lock_);
  auto found = _dict.find(key);
  if (found == _dict.end()) return platform::Value();
  if (found->second.expireTime < nowWhole()) {
    _dict.erase(found);
    return platform::Value();
  }
  return found->second.obj;
}

bool CvnCache::containsKey(std::string_view key) { return !objectForKey(key).isNil(); }

std::size_t CvnCache::itemCount() const {
  std::lock_guard guard(lock_);
  return _dict.size();
}

bool CvnCache::isTimerRunning() const {
  std::lock_guard guard(lock_);
  return _timerRunning;
}

std::size_t CvnCache::sweepCount() const {
  std::lock_guard guard(lock_);
  return sweeps_;
}

void CvnCache::_startTimer() {
  // This needs a cache owned by a shared_ptr; otherwise the weak pointer is empty and the firing
  // does nothing.
  std::weak_ptr<CvnCache> weak = weak_from_this();
  NSTimer_CvnExtension::scheduledTimerWithTimeIntervalOnMainThread(
      kSweepInterval,
      [weak](platform::Timer&, const platform::Value&) {
        if (std::shared_ptr<CvnCache> cache = weak.lock()) cache->_onCheckExpire();
      },
      platform::Value(), false);
}

void CvnCache::_onCheckExpire() {
  std::weak_ptr<CvnCache> weak = weak_from_this();
  platform::detachThread([weak] {
    if (std::shared_ptr<CvnCache> cache = weak.lock()) cache->_checkExpire();
  });
}

void CvnCache::_checkExpire() {
  bool keepSweeping = false;
  {
    std::lock_guard guard(lock_);
    std::int64_t now = nowWhole();
    // Keys are gathered first because erasing inside the range loop would invalidate its iterator.
    std::vector<std::string> stale;
    for (const auto& [key, item] : _dict) {
      if (item.expireTime < now) stale.push_back(key);
    }
    for (const std::string& key : stale) _dict.erase(key);
    keepSweeping = !_dict.empty() && !isDisposed();
    // Set under the same lock as the emptiness test: a concurrent add either lands before it and
    // keeps the chain going, or sees false afterwards and starts a new one.
    _timerRunning = keepSweeping;
  }
  if (keepSweeping) _startTimer();
  // Counted after the timer request, so whoever sees the new count knows that the next timer has
  // already been asked for.
  std::lock_guard guard(lock_);
  ++sweeps_;
}

CvnSingleCache::CvnSingleCache(double expire) : _expire(expire), _key(NSString_CvnExtension::getGuid()) {}

CvnSingleCache::~CvnSingleCache() { CvnCache::sharedInstance().removeObjectForKey(_key); }

std::shared_ptr<CvnSingleCache> CvnSingleCache::cacheWithExpire(double expire) {
  return std::make_shared<CvnSingleCache>(expire);
}

platform::Value CvnSingleCache::obj() {
  CvnCache& cache = CvnCache::sharedInstance();
  platform::Value found = cache.objectForKey(_key);
  if (!found.isNil()) return found;
  // Held while the object is made, so waiting readers find it on the second look. The lock is not
  // recursive: onCreateObj must not call obj() on the same single cache.
  std::lock_guard guard(lock_);
  found = cache.objectForKey(_key);  // another reader may have made it meanwhile
  if (!found.isNil()) return found;
  platform::Value made = onCreateObj();
  // With an expire of 0 or less this stores nothing; the caller still gets the object, and the
  // next read makes another.
  if (!made.isNil()) cache.addObject(made, _key, _expire);
  return made;
}

void CvnSingleCache::setObj(const platform::Value& object) { CvnCache::sharedInstance().addObject(object, _key, _expire); }

platform::Value CvnSingleCache::onCreateObj() { return platform::Value(); }

Sel_CvnSingleCache::Sel_CvnSingleCache(double expire, Creator creator, platform::Value context)
    : CvnSingleCache(expire), _creator(std::move(creator)), _creatorCtx(std::move(context)) {}

std::shared_ptr<Sel_CvnSingleCache> Sel_CvnSingleCache::cacheWithExpire(double expire, Creator creator,
                                                                         platform::Value context) {
  return std::make_shared<Sel_CvnSingleCache>(expire, std::move(creator), std::move(context));
}

platform::Value Sel_CvnSingleCache::onCreateObj() {
  return _creator ? _creator(_creatorCtx) : platform::Value();
}
