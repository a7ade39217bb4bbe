/*
 * Keeps the list of installed apps by testing library entries one by one and storing those that
 * pass together with the scan's time. Callers read the list through appInfoDict, which loads the
 * file on first need; a scan replaces the whole dictionary at once. The mutex guards the
 * dictionary, while the atomic flag keeps scans from overlapping.
 */
#include "apps/rank_legacy/app_manager.h"

#include "apps/info/app_info_manager.h"
#include "apps/info/app_info_manager_helper.h"
#include "apps/rank_legacy/app_rank_helper.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"

AppManager& AppManager::instance() { return platform::Singleton<AppManager>::get("apps.AppManager"); }

std::string AppManager::_getCachePath() { return AppInfoManager::listFilePath(); }

platform::Value AppManager::appInfoDict() {
  std::lock_guard lock(mutex_);
  // The read happens under the lock, so threads arriving together cause one read. While the result
  // is nil, each call tries the file again.
  if (appInfoDict_.isNil()) appInfoDict_ = platform::readPropertyList(_getCachePath(), platform::PropertyListRoot::Dictionary);
  return appInfoDict_;
}

bool AppManager::hasCache() { return !appInfoDict().isNil(); }

bool AppManager::_isExpired(const platform::Value& dict) {
  const platform::Value time = dict["time"];
  return !time.isDate() || AppInfoManagerHelper::daysSinceFrom(time.date()) > 1;
}

std::optional<platform::Array> AppManager::getInstalledApps() { return getInstalledApps(1); }

std::optional<platform::Array> AppManager::getInstalledApps(int type) {
  if (type == 2 || (type == 1 && !hasCache())) {
    _loadInstalledAppsFunc();
  } else if (_isExpired(appInfoDict())) {
    // Types other than 1 and 2 come here even without a list: nil has no time, so it counts as
    // expired and the scan starts in the background.
    _loadInstalledApps();
  }
  const platform::Value list = appInfoDict()["list"];
  if (!list.isArray()) return std::nullopt;
  return list.arrayItems();
}

void AppManager::_loadInstalledApps() {
  // The captured shared pointer keeps the manager alive until the detached scan ends.
  platform::detachThread([self = shared_from_this()] { self->_loadInstalledAppsFunc(); });
}

void AppManager::_loadInstalledAppsFunc() {
  // A caller that finds a scan running returns at once, so even type 2 may then answer with the
  // earlier list, or with none.
  if (reloading_.exchange(true)) return;
  platform::Array installed;
  for (const platform::Value& entry : AppRankHelper::loadProc_Url_Libs().value_or(platform::Array())) {
    if (AppRankHelper::isExistAppUsingLib(entry)) installed.push_back(entry);
  }
  platform::Value dict = platform::Value::dictionary(
      {{"list", platform::Value(std::move(installed))},
       {"time", platform::Value(platform::Date::fromSince1970(platform::nowSince1970()))}});
  // getInstalledApps reads the dictionary right after a scan on its own thread, so it relies on
  // the store being done when this call returns.
  platform::RunLoop::main().performOnMain(
      [this, dict] {
        {
          // The inner block releases the lock before the file is written, so readers don't wait
          // for the disk.
          std::lock_guard lock(mutex_);
          appInfoDict_ = dict;
        }
        writeToFile(dict);
      },
      true);
  reloading_ = false;
}

bool AppManager::writeToFile(const platform::Value& dict) {
  return platform::writePropertyList(dict, _getCachePath(), nullptr, platform::PropertyListFormat::XML,
                                    platform::files::Durability::Replaceable);
}
