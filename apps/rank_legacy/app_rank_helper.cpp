/*
 * Gives the older rank layer its lookups, mostly by passing calls to AppInfoManagerHelper, and
 * adds short-lived caches for the system-app list and the URL-scheme library. The library loaders,
 * whether as a list, as name keys or grouped by name, all start from _loadLocalLib and so share
 * one cached read. UpdateLocalLibFile asks the server for a newer library, checks the answer and
 * hands the download to an installer. Later loads pick the new file up once the cached one has
 * expired.
 */
#include "apps/rank_legacy/app_rank_helper.h"

#include <memory>
#include <mutex>

#include "apps/info/app_info_manager_helper.h"
#include "apps/info/app_info_url_scheme_libs.h"
#include "common/foundation/cvn_cache.h"
#include "common/foundation/feed_versions.h"
#include "net/config/commom_url.h"
#include "net/request/http_quest_hepler.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/format.h"
#include "platform/foundation/json.h"
#include "platform/foundation/log.h"
#include "platform/foundation/loggable_url.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/resources.h"
#include "shell/context/cvn_app.h"

namespace {

// The mutex guards the two pointers, not the values in the caches; a reset drops both, and the
// next load creates them anew.
struct RankHelperCaches {
  std::mutex mutex;
  std::shared_ptr<CvnSingleCache> systemApps;
  std::shared_ptr<CvnSingleCache> library;

  RankHelperCaches() {
    platform::registerReset("apps.AppRankHelper.caches", [this] {
      std::lock_guard lock(mutex);
      systemApps.reset();
      library.reset();
    });
  }
};

RankHelperCaches& rankHelperCaches() {
  // Never deleted, because the registered reset keeps its address.
  static RankHelperCaches* caches = new RankHelperCaches;
  return *caches;
}

// The cached value, or the one made now and kept for 60 s.
platform::Value rankCached(std::shared_ptr<CvnSingleCache> RankHelperCaches::*which, platform::Value (*make)()) {
  std::shared_ptr<CvnSingleCache> cache;
  {
    RankHelperCaches& caches = rankHelperCaches();
    std::lock_guard lock(caches.mutex);
    if (!(caches.*which)) caches.*which = CvnSingleCache::cacheWithExpire(AppRankHelper::kCacheSeconds);
    // The local shared pointer keeps the cache object alive if a reset drops the member while this
    // call is still using it.
    cache = caches.*which;
  }
  platform::Value value = cache->obj();
  if (value.isNil()) {
    // Runs without the lock, so a slow file read for one cache doesn't hold up the other. Two
    // threads that find the value missing may both read the file, and the later one's value stays.
    value = make();
    cache->setObj(value);
  }
  return value;
}

platform::Value readRankLibrary() {
  const std::string downloaded = AppInfoUrlSchemeLibs::downloadedLibraryPath();
  // A downloaded library takes precedence over the bundled one, and its existence alone decides.
  const std::string path = platform::files::exists(downloaded)
                               ? downloaded
                               : platform::Resources::pathForResource(AppInfoUrlSchemeLibs::kLibraryFileName, "");
  return platform::readPropertyList(path, platform::PropertyListRoot::Dictionary);
}

platform::Value readRankSystemApps() {
  platform::Value system = AppInfoManagerHelper::loadProc_System_Filter_lib();
  // An empty dictionary stands in for a missing list because rankCached takes nil as not cached
  // and would read the file again on every call.
  return system.isDictionary() ? system : platform::Value(platform::Dictionary());
}

// Separate from the cache mutex, so loads can go on while a package is being installed.
std::mutex& rankInstallMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

}  // namespace

std::string NSString_AppRankHelper::toAppKey(std::string_view name) { return AppInfoManagerHelper::toAppKey(name); }

std::optional<platform::Array> AppRankHelper::getRunningProcesses() { return AppInfoManagerHelper::getRunningProcesses(); }

std::string AppRankHelper::GetDownloadDir() { return AppInfoManagerHelper::GetDownloadDir(); }

std::string AppRankHelper::getCachePath(std::string_view name) { return AppInfoManagerHelper::getCachePath(name); }

std::optional<std::string> AppRankHelper::isExistApp(std::string_view schemes) {
  return AppInfoManagerHelper::isExistApp(schemes);
}

std::optional<std::string> AppRankHelper::isExistAppUsingLib(const platform::Value& entry) {
  return AppInfoManagerHelper::isExistAppUsingLib(entry);
}

platform::Value AppRankHelper::loadProc_System_Filter_lib() {
  return rankCached(&RankHelperCaches::systemApps, readRankSystemApps);
}

platform::Value AppRankHelper::_loadLocalLib() { return rankCached(&RankHelperCaches::library, readRankLibrary); }

std::optional<platform::Array> AppRankHelper::loadProc_Url_Libs() {
  const platform::Value list = _loadLocalLib()["list"];
  if (!list.isArray()) return std::nullopt;
  return list.arrayItems();
}

std::set<std::string> AppRankHelper::loadUniqeNoUrlAppNames() {
  std::set<std::string> keys;
  const platform::Value names = _loadLocalLib()["unique_appnames"];
  // A missing or wrongly typed list is treated as empty, so the caller gets an empty set.
  for (const platform::Value& name : names.isArray() ? names.arrayItems() : platform::Array()) {
    if (name.isText()) keys.insert(NSString_AppRankHelper::toAppKey(name.text()));
  }
  return keys;
}

std::map<std::string, platform::Array> AppRankHelper::loadProc_Url_Libs_Dict() {
  std::map<std::string, platform::Array> grouped;
  for (const platform::Value& entry : loadProc_Url_Libs().value_or(platform::Array())) {
    const platform::Value proname = entry["proname"];
    if (!proname.isText() || proname.text().empty()) continue;
    // Several entries may share one key; they stay together in library order, so a lookup by
    // process name finds all its candidates.
    grouped[NSString_AppRankHelper::toAppKey(proname.text())].push_back(entry);
  }
  return grouped;
}

platform::Value AppRankHelper::getSysProcessNameMaps() {
  const std::string path = platform::Resources::pathForResource(kSystemProcessMapName, "plist");
  // Without the resource the path is empty and the answer is nil, with no read tried.
  return path.empty() ? platform::Value() : platform::readPropertyList(path, platform::PropertyListRoot::Dictionary);
}

void AppRankHelper::UpdateLocalLibFile() {
  const std::string url = platform::format(CommomURL::sharedMyURL().get_URL_CHEK_LAST_VER(),
                                           {platform::Value(CvnApp::currentApp().appInternalVersion())});
  HttpQuestHepler::Error error;
  std::optional<platform::Data> body = HttpQuestHepler::Instance().SynHttpGetQuest3(url, &error, nullptr);
  if (!body) return;
  const platform::Value answer = platform::parseJSON(std::string_view(reinterpret_cast<const char*>(body->data()), body->size()));
  const platform::Value libraryUrl = answer["url"];
  if (!answer.isDictionary() || !libraryUrl.isText()) return;
  const std::optional<std::int64_t> version =
      feed_versions::readVersion(answer["version"], "apps", "URL-scheme library answer");
  // Only a higher version goes on: with local version 7, an answer of 7 or 6 stops here and 8
  // continues. Zero, negative and unreadable versions stop as well.
  if (!version || *version <= 0 || *version <= AppInfoUrlSchemeLibs::localVersion()) return;
  // The address comes from the answer, so it must share its origin with the app-info address. Any
  // other is logged and dropped before a request is made to it.
  if (!isSameOrigin(libraryUrl.text(), CommomURL::sharedMyURL().get_URL_APP_INFO())) {
    platform::log("apps", "a library download from " + platform::loggableUrl(libraryUrl.text()) + " is not the market host's and is ignored");
    return;
  }
  const std::string zipPath = GetDownloadDir() + "/" + AppInfoUrlSchemeLibs::kZipFileName;
  HttpQuestHepler::Instance().HttpDownloadFile(
      libraryUrl.text(), zipPath, AppInfoUrlSchemeLibs::kZipMaximumBytes, std::make_shared<int>(0),
      [zipPath](platform::HttpRequest&) {
        // Each download uses the same zip path, and the lock lets one install run at a time. The
        // cached library isn't cleared here, so loads may give the old one until its 60 s are
        // over.
        std::lock_guard lock(rankInstallMutex());
        AppInfoUrlSchemeLibs::installLibraryPackage(zipPath);
      },
      &AppRankHelper::DownloadDataFailed);
}
