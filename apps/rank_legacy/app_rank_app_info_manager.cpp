/*
 * Answers a library entry with its server record, from memory while that is fresh and otherwise by
 * a blocking request. The lookup first needs an openable scheme or a running app with a listed
 * name, then a cache key made from the entry. Accepted answers go into a dictionary loaded at
 * construction and written back by save, which the destructor also calls. One mutex guards the
 * dictionary, the dirty flag and the name set; another guards the shared instance.
 */
#include "apps/rank_legacy/app_rank_app_info_manager.h"

#include "apps/info/app_info_cache.h"
#include "apps/rank_legacy/app_rank_cache_helper.h"
#include "apps/rank_legacy/app_rank_helper.h"
#include "net/config/commom_url.h"
#include "net/request/http_quest_hepler.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/json.h"
#include "platform/foundation/reset_registry.h"

namespace {

struct LiveRankInfoManager {
  std::mutex mutex;
  // Weak, so this state doesn't keep the instance alive and its destructor can run the final save.
  std::weak_ptr<AppRankAppInfoManager> live;

  LiveRankInfoManager() {
    platform::registerReset("apps.AppRankAppInfoManager.live", [this] {
      std::lock_guard lock(mutex);
      live.reset();
    });
  }
};

LiveRankInfoManager& liveRankInfoManager() {
  // Never deleted, because the registered reset holds a pointer to it.
  static LiveRankInfoManager* state = new LiveRankInfoManager;
  return *state;
}

}  // namespace

std::shared_ptr<AppRankAppInfoManager> AppRankAppInfoManager::create() {
  LiveRankInfoManager& state = liveRankInfoManager();
  // Held across the check and the creation, so two callers at once can't each make an instance.
  std::lock_guard lock(state.mutex);
  if (std::shared_ptr<AppRankAppInfoManager> existing = state.live.lock()) return existing;
  std::shared_ptr<AppRankAppInfoManager> made(new AppRankAppInfoManager());
  state.live = made;
  return made;
}

AppRankAppInfoManager::AppRankAppInfoManager()
    : appInfoCache_(AppRankCacheHelper::LoadSrvDataFromCache().value_or(platform::Dictionary())) {}

AppRankAppInfoManager::~AppRankAppInfoManager() { save(); }

platform::Value AppRankAppInfoManager::getAppInfoByLib(const platform::Value& entry) { return getAppInfoByLib(entry, false); }

platform::Value AppRankAppInfoManager::getAppInfoByLib(const platform::Value& entry, bool running) {
  std::optional<std::string> scheme = AppRankHelper::isExistApp(entry["url"].stringValue());
  if (!scheme && !(running && _isNoUrlUniqueAppName(entry["proname"].stringValue()))) return {};
  const std::string key = _getAppInfoLoadUrl(entry, scheme);
  platform::Value record;
  {
    // The lock covers the lookup only. fetchRecord waits for the network and then locks the same
    // mutex in _addAppInfo, so holding it further would deadlock. Two threads missing the same key
    // may therefore both fetch it.
    std::lock_guard lock(mutex_);
    auto found = appInfoCache_.find(key);
    if (found != appInfoCache_.end()) record = found->second;
  }
  const bool fresh = record.isDictionary() && platform::nowSince1970() - record["time"].doubleValue() < 86400;
  // A failed fetch answers nil, not the outdated record; that one stays in the cache, so the next
  // call asks again.
  if (!fresh) record = fetchRecord(key);
  // A fresh "empty" record ends here as nil without a new request.
  return record["empty"].isNil() ? record : platform::Value();
}

platform::Value AppRankAppInfoManager::fetchRecord(const std::string& key) {
  const std::string url = CommomURL::sharedMyURL().get_URL_APP_INFO() + key;
  HttpQuestHepler::Error error;
  int status = 0;
  std::optional<platform::Data> body = HttpQuestHepler::Instance().SynHttpGetQuest3(url, &error, nullptr, &status);
  if (status == 404) {
    _addAppInfo(platform::Value::dictionary({{"empty", "1"}}), url);
    return {};
  }
  // Nothing is stored in these cases, so the next call for the key repeats the request.
  if (!body || body->size() > AppInfoCache::kRecordMaximumBytes) return {};
  platform::Value record = platform::parseJSON(std::string_view(reinterpret_cast<const char*>(body->data()), body->size()));
  // The caller gets the record as parsed; the cache holds what storableRecord makes of it, with a
  // time added.
  return _addAppInfo(record, url) ? record : platform::Value();
}

bool AppRankAppInfoManager::_addAppInfo(platform::Value record, const std::string& url) {
  const bool empty = record["empty"].isText() && record["empty"].text() == "1";
  if (!record.isDictionary() || (!empty && !AppInfoCache::checkAppInfo(record))) return false;
  record = AppInfoCache::storableRecord(record);
  // Set after storableRecord, so age is measured by this device's clock whatever the answer
  // carried. For an empty record the time lies ahead: with 23 extra hours, the 24-hour test in
  // getAppInfoByLib holds for 47 hours.
  record.set("time", platform::Value(platform::nowSince1970() + (empty ? AppInfoCache::kEmptyRecordExtraSeconds : 0)));
  std::lock_guard lock(mutex_);
  // fetchRecord builds the URL as base plus key, so for a base ending in a slash and a key without
  // one, this cuts out exactly the key the lookup uses.
  appInfoCache_[url.substr(url.rfind('/') + 1)] = record;
  isDirty_ = true;
  return true;
}

bool AppRankAppInfoManager::_isNoUrlUniqueAppName(const std::string& proname) {
  std::lock_guard lock(mutex_);
  // Loaded once per instance, so a library installed later isn't seen here. The optional tells a
  // loaded but empty set from one not yet loaded.
  if (!uniqueNoUrlAppNames_) uniqueNoUrlAppNames_ = AppRankHelper::loadUniqeNoUrlAppNames();
  return uniqueNoUrlAppNames_->contains(NSString_AppRankHelper::toAppKey(proname));
}

std::string AppRankAppInfoManager::_getAppInfoLoadUrl(const platform::Value& entry, const std::optional<std::string>& scheme) {
  return AppInfoCache::getAppInfoLoadUrl(entry, scheme);
}

void AppRankAppInfoManager::save() {
  std::lock_guard lock(mutex_);
  // When all answers came from the cache, the file is left untouched.
  if (!isDirty_) return;
  AppRankCacheHelper::WriteSrvDataToCache(appInfoCache_);
  isDirty_ = false;
}
