/*
 * Passes calls on to one installed-app loader, made in the constructor and kept for the wrapper's
 * whole life. Only getApps() adds work of its own: it settles which list is meant and turns each
 * app found into a rank item. The rank's model sets the synchronous flag before start().
 */
#include "apps/rank/app_rank_data_loader_ex.h"

#include "apps/info/app_info_data_loader.h"

AppRankDataLoaderEx::AppRankDataLoaderEx() : loader_(AppInfoDataLoader::create()) {}

// The loader is let go without being stopped: a run under way ends on its own thread.
AppRankDataLoaderEx::~AppRankDataLoaderEx() = default;

void AppRankDataLoaderEx::start() { loader_->start(); }

void AppRankDataLoaderEx::stop() { loader_->stop(); }

bool AppRankDataLoaderEx::isLoading() const { return loader_->isLoading(); }

void AppRankDataLoaderEx::setIsSynchronousRequestRuningInfo(bool synchronous) {
  loader_->isSynchronousRequestRuningInfo = synchronous;
}

std::vector<AppRankItemPtr> AppRankDataLoaderEx::getApps(int type, bool sort) const {
  // Type 3 or -1, for example, is asked as kRunningApps.
  const bool known = type == AppInfoDataLoader::kRunningSystemApps || type == AppInfoDataLoader::kNotRunningApps;
  const int asked = known ? type : AppInfoDataLoader::kRunningApps;
  std::vector<AppRankItemPtr> items;
  // A list the loader does not have gives no items. The items are made anew on each call, so
  // pointers from two calls never match.
  for (const AppInfoItem& app : loader_->getApps(asked, sort).value_or(std::vector<AppInfoItem>())) {
    items.push_back(std::make_shared<const AppRankItem>(app.info, app.runningInfo));
  }
  return items;
}

void AppRankDataLoaderEx::addAppOnMainThread(platform::Dictionary& call) { loader_->addAppOnMainThread(call); }

void AppRankDataLoaderEx::isDuplicateAppOnMainThread(platform::Dictionary& call) {
  loader_->isDuplicateAppOnMainThread(call);
}

void AppRankDataLoaderEx::isDuplicateAppByNameOnMainThread(platform::Dictionary& call) {
  loader_->isDuplicateAppByNameOnMainThread(call);
}

void AppRankDataLoaderEx::getAppInfoByLibOnMainThread(platform::Dictionary& call) {
  loader_->getAppInfoByLibOnMainThread(call);
}
