#pragma once
// The installed-app loader as the power-drain rank uses it: one loader of its own, started,
// stopped and asked through this wrapper, whose lists come back as rank items. Types 1 (running
// system apps) and 2 (installed apps that do not run) pass through; any other type reads as the
// running apps (0).
//
// Any thread, as the loader.

#include <memory>
#include <vector>

#include "apps/rank/app_rank_view_section.h"
#include "platform/foundation/value.h"

class AppInfoDataLoader;

class AppRankDataLoaderEx {
 public:
  AppRankDataLoaderEx();
  ~AppRankDataLoaderEx();
  AppRankDataLoaderEx(const AppRankDataLoaderEx&) = delete;
  AppRankDataLoaderEx& operator=(const AppRankDataLoaderEx&) = delete;

  const std::shared_ptr<AppInfoDataLoader>& loader() const { return loader_; }
  void start();
  void stop();
  bool isLoading() const;
  void setIsSynchronousRequestRuningInfo(bool synchronous);
  std::vector<AppRankItemPtr> getApps(int type, bool sort) const;

  // The loader's record steps on the main thread (see AppInfoDataLoader); nothing calls them.
  void addAppOnMainThread(platform::Dictionary& call);
  void isDuplicateAppOnMainThread(platform::Dictionary& call);
  void isDuplicateAppByNameOnMainThread(platform::Dictionary& call);
  void getAppInfoByLibOnMainThread(platform::Dictionary& call);

 private:
  std::shared_ptr<AppInfoDataLoader> loader_;
};
