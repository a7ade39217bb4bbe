#include "apps/rank/app_rank_data_mgr.h"

#include <exception>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "apps/info/app_info_data_loader.h"
#include "apps/rank/app_rank_data_loader_ex.h"
#include "common/foundation/cvn_sys_info.h"
#include "common/foundation/object_extensions.h"
#include "platform/foundation/log.h"
#include "platform/foundation/string_table.h"

namespace {

std::mutex& sharedRankMgrMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

// Not owning: the instance lives as long as its holders do.
std::weak_ptr<AppRankDataMgr>& sharedRankMgr() {
  static std::weak_ptr<AppRankDataMgr>* instance = new std::weak_ptr<AppRankDataMgr>;
  return *instance;
}

std::string asciiLower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool sortFlagOf(const AppRankDataMgr::SortTable& table, int type) {
  auto found = table.find(type);
  return found == table.end() ? true : found->second;
}

}  // namespace

std::shared_ptr<AppRankDataMgr> AppRankDataMgr::create() {
  std::lock_guard lock(sharedRankMgrMutex());
  std::shared_ptr<AppRankDataMgr> live = sharedRankMgr().lock();
  if (live) return live;
  live = std::shared_ptr<AppRankDataMgr>(new AppRankDataMgr);
  sharedRankMgr() = live;
  return live;
}

// The weak pointer expires by itself; the lock only keeps a concurrent create() from reading it
// half-changed. The loader is let go without being stopped: its run ends on its own thread.
AppRankDataMgr::~AppRankDataMgr() = default;

bool AppRankDataMgr::isLoading() const {
  std::lock_guard lock(mutex_);
  return loader_ && loader_->isLoading();
}

void AppRankDataMgr::StartLoadData() {
  std::lock_guard lock(mutex_);
  if (loader_ && loader_->isLoading()) return;
  if (loader_) loader_->stop();
  loader_ = std::make_shared<AppRankDataLoaderEx>();
  loader_->setIsSynchronousRequestRuningInfo(true);
  loader_->start();
}

AppRankViewSectionPtr AppRankDataMgr::getSection(int type, const char* titleKey, bool sort) const {
  std::vector<AppRankItemPtr> items = loader_ ? loader_->getApps(type, sort) : std::vector<AppRankItemPtr>();
  return AppRankViewSection::sectionWithAppRankItems(std::move(items), platform::localizedString(titleKey));
}

std::shared_ptr<const AppRankViewSectionManager> AppRankDataMgr::getSectionManager(const SortTable& sortTable) const {
  std::lock_guard lock(mutex_);
  std::vector<AppRankViewSectionPtr> sections{
      getSection(AppInfoDataLoader::kRunningApps, "usage_left_title_history",
                 sortFlagOf(sortTable, AppInfoDataLoader::kRunningApps)),
      getSection(AppInfoDataLoader::kNotRunningApps, "usage_not_running_left_title_history",
                 sortFlagOf(sortTable, AppInfoDataLoader::kNotRunningApps)),
      getSection(AppInfoDataLoader::kRunningSystemApps, "usage_sys_left_title_history",
                 sortFlagOf(sortTable, AppInfoDataLoader::kRunningSystemApps))};
  return std::make_shared<const AppRankViewSectionManager>(std::move(sections));
}

int AppRankDataMgr::getAppLevel(const platform::Value& record) {
  if (record.isNil() || record["l"].isNil()) return -1;
  return NSObject_CvnExtension::toInt(record["l"], -1);
}

platform::Array AppRankDataMgr::getRunningAppsAboveLevel(int level) {
  std::set<std::string> running;
  for (const std::string& name : CvnSysInfo::getRunningProcesseNames().value_or(std::vector<std::string>())) {
    running.insert(asciiLower(name));
  }
  return getAppsWithFilter([&](const platform::Value& record) {
    const bool isRunning = running.count(asciiLower(record["p"].stringValue())) > 0;
    const bool isHeavy = getAppLevel(record) >= level;
    return isRunning && isHeavy;
  });
}

// A run of its own, never the screen's, so callers on several threads never share lists. The run
// is polled rather than signalled; after the bound the lists are read as far as they got and the
// run is let go as it is: it holds its loader until it ends, and the records it still fetches stay
// in the record cache for the next caller.
platform::Array AppRankDataMgr::getAppsWithFilter(const std::function<bool(const platform::Value& record)>& test) {
  platform::Array result;
  try {
    std::shared_ptr<AppInfoDataLoader> loader = AppInfoDataLoader::create();
    loader->isloadRunningSystemApps = false;
    loader->isloadNotRunningApps = false;
    loader->start();
    std::shared_ptr<AppsLoaderTiming> timing = AppInfoDataLoader::timingSource();
    const double start = timing->now();
    while (loader->isLoading()) {
      timing->pause(kFilterScanPause);
      if (timing->now() - start > kFilterScanLimit) break;
    }
    for (const AppInfoItem& app : loader->getApps(AppInfoDataLoader::kRunningApps, false).value_or(std::vector<AppInfoItem>())) {
      if (!app.info.isNil() && test(app.info)) result.push_back(app.info);
    }
  } catch (const std::exception& error) {
    platform::log("apps", std::string("rank scan failed: ") + error.what());
    return {};
  }
  return result;
}
