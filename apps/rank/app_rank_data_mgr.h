#pragma once
// The power-drain rank's model. It drives one run of the installed-app loader and turns the
// loader's three lists into the rank's sections (running apps, installed apps that do not run,
// running system apps), and answers other subsystems which running apps drain at or above a level.
//
// `create()` hands out the one live instance while any caller holds it; once the last holder lets
// go, the next call makes a fresh one. Handing out and dropping are safe from any thread.
// `StartLoadData`, `getSectionManager` and `isLoading` belong to the rank screen (main thread);
// `getRunningAppsAboveLevel` blocks for up to about a minute and is for worker threads only.

#include <map>
#include <memory>
#include <mutex>

#include "apps/rank/app_rank_view_section.h"
#include "platform/foundation/value.h"

class AppRankDataLoaderEx;

class AppRankDataMgr {
 public:
  // Loader list type -> sorted; a type left out is sorted.
  using SortTable = std::map<int, bool>;

  static constexpr double kFilterScanPause = 1;
  static constexpr double kFilterScanLimit = 60;

  static std::shared_ptr<AppRankDataMgr> create();
  ~AppRankDataMgr();
  AppRankDataMgr(const AppRankDataMgr&) = delete;
  AppRankDataMgr& operator=(const AppRankDataMgr&) = delete;

  bool isLoading() const;
  // Starts a new run unless the current one still works; returns at once.
  void StartLoadData();
  // The three sections from what the current run has found so far; all empty before any run.
  std::shared_ptr<const AppRankViewSectionManager> getSectionManager(const SortTable& sortTable) const;

  // Records of the running non-system apps whose "l" is at least `level`, from a run of its own.
  platform::Array getRunningAppsAboveLevel(int level);

  // The record's "l", -1 when it has none.
  static int getAppLevel(const platform::Value& record);

 private:
  AppRankDataMgr() = default;
  platform::Array getAppsWithFilter(const std::function<bool(const platform::Value& record)>& test);
  AppRankViewSectionPtr getSection(int type, const char* titleKey, bool sort) const;

  mutable std::mutex mutex_;
  std::shared_ptr<AppRankDataLoaderEx> loader_;
};
