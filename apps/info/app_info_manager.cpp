/*
 * Answers which library apps are installed from a saved list, and rebuilds that list in the
 * background when it is missing or old. A request loads the file, starts a probe if needed and
 * returns the finished list, or else the partial one. The probe appends to checkIngAppList_ on its
 * own thread, and publish then turns that into appInfoDict_ on the main thread. status_ stays 1
 * from the start of a probe to the end of publish, so probes never overlap.
 */
#include "apps/info/app_info_manager.h"

#include "apps/info/app_info_manager_helper.h"
#include "apps/info/app_info_url_scheme_libs.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"

AppInfoManager& AppInfoManager::findCurrentInstance() {
  return platform::Singleton<AppInfoManager>::get("apps.AppInfoManager");
}

std::string AppInfoManager::listFilePath() { return AppInfoManagerHelper::getCachePath(kListFileName); }

namespace {
const platform::KeptPlace installedAppsKept(&AppInfoManager::listFilePath);
}  // namespace

std::optional<platform::Array> AppInfoManager::getInstalledApps() {
  bool stillBuilding = false;
  return getInstalledApps(&stillBuilding);
}

std::optional<platform::Array> AppInfoManager::getInstalledApps(bool* stillBuilding) {
  // The lock is recursive because tryUpdate and startLoadInstalledApps take it again on this
  // thread.
  std::lock_guard lock(mutex_);
  if (appInfoDict_.isNil()) loadListFileLocked();
  tryUpdate();
  if (stillBuilding) *stillBuilding = false;
  const platform::Value list = appInfoDict_["list"];
  if (!list.isNil()) return list.isArray() ? std::optional<platform::Array>(list.arrayItems()) : std::nullopt;
  if (stillBuilding) *stillBuilding = true;
  return checkIngAppList_;
}

void AppInfoManager::tryUpdate() {
  std::lock_guard lock(mutex_);
  if (appInfoDict_.isNil()) loadListFileLocked();
  if (isExpiredLocked()) startLoadInstalledApps();
}

void AppInfoManager::loadListFileLocked() {
  appInfoDict_ = platform::readPropertyList(listFilePath(), platform::PropertyListRoot::Dictionary);
}

bool AppInfoManager::isExpiredLocked() const {
  const platform::Value time = appInfoDict_["time"];
  // A list without a date counts as expired. The age is in fractional days: 25 hours is about 1.04
  // and expires, exactly 24 hours does not.
  return !time.isDate() || AppInfoManagerHelper::daysSinceFrom(time.date()) > 1;
}

void AppInfoManager::startLoadInstalledApps() {
  int idle = 0;
  if (!status_.compare_exchange_strong(idle, 1)) return;
  platform::Array library = AppInfoUrlSchemeLibs::loadProc_Url_Libs().value_or(platform::Array());
  {
    std::lock_guard lock(mutex_);
    // The array must exist before the thread starts, because probe appends through the optional
    // without checking it.
    checkIngAppList_ = platform::Array();
  }
  platform::detachThread([self = shared_from_this(), library = std::move(library)]() mutable {
    self->probe(std::move(library));
  });
}

void AppInfoManager::probe(platform::Array library) {
  for (const platform::Value& entry : library) {
    // The query runs outside the lock, so a slow one does not hold up threads asking for the list.
    if (!AppInfoManagerHelper::isExistAppUsingLib(entry)) continue;
    std::lock_guard lock(mutex_);
    checkIngAppList_->push_back(entry);
  }
  platform::RunLoop::main().performOnMain([self = shared_from_this()] { self->publish(); }, false);
}

void AppInfoManager::publish() {
  std::lock_guard lock(mutex_);
  appInfoDict_ = platform::Value::dictionary({{"list", platform::Value(checkIngAppList_.value_or(platform::Array()))},
                                              {"time", platform::Value(platform::Date::fromSince1970(platform::nowSince1970()))}});
  std::string error;
  // The scan's result: a lost file costs the next launch one more scan.
  if (!platform::writePropertyList(appInfoDict_, listFilePath(), &error, platform::PropertyListFormat::XML,
                                   platform::files::Durability::Replaceable)) {
    platform::log("apps", "the installed-app list could not be written: " + error);
  }
  // Reached after a failed write too: the new list still answers from memory, and a later probe
  // can start.
  status_ = 0;
}
