/*
 * Reads and writes the rank list's own file directly and passes the server records through to
 * AppInfoCache, so both layers work on one record file. Empty results become nullopt, which leaves
 * callers a single test for having no data.
 */
#include "apps/rank_legacy/app_rank_cache_helper.h"

#include "apps/info/app_info_cache.h"
#include "apps/info/app_info_manager_helper.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/property_list.h"

namespace {

std::string rankCurrentCachePath() {
  return AppInfoManagerHelper::getCachePath(AppRankCacheHelper::kCurrentCacheFileName);
}
const platform::KeptPlace rankCurrentCacheKept(&rankCurrentCachePath);

}  // namespace

bool AppRankCacheHelper::WriteToCache(const platform::Array& list) {
  // An empty list leaves the earlier file as it was, so a later load still answers the old list.
  if (list.empty()) return false;
  return platform::writePropertyList(platform::Value(list), rankCurrentCachePath());
}

bool AppRankCacheHelper::WriteSrvDataToCache(const platform::Dictionary& records) {
  return AppInfoCache::WriteSrvDataToCache(records);
}

std::optional<platform::Array> AppRankCacheHelper::LoadFromCache() {
  const platform::Value list = platform::readPropertyList(rankCurrentCachePath(), platform::PropertyListRoot::Array);
  if (!list.isArray() || list.arrayItems().empty()) return std::nullopt;
  return list.arrayItems();
}

std::optional<platform::Dictionary> AppRankCacheHelper::LoadSrvDataFromCache() {
  platform::Dictionary records = AppInfoCache::LoadSrvDataFromCache();
  // AppRankAppInfoManager turns this nullopt back into an empty dictionary when it starts.
  if (records.empty()) return std::nullopt;
  return records;
}
