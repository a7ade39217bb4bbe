#pragma once
// One run of the installed-app loader: it maps the running processes and the installed URL schemes
// to per-app server records and yields three lists: running apps (type 0), running system apps
// (type 1) and installed apps that do not run (type 2). A run goes on a thread of its own and keeps
// the loader alive until it ends; with autoCache a complete run writes its lists to
// Documents/"appdateloader.plist", which a loader that never runs reads back (getAppsWithCache).
//
// start, stop, the flags and the getters may be called from any thread. The not-running pass waits
// 1 s between looks at the installed-app list and gives up after 30 s; it takes its time and pauses
// from a timing source that tests replace (setTimingSource), so no test waits.

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

// One loaded app: its server record (for a system app, its entry of the system-app dictionary
// with "sys" "1") and, when it runs, its process dictionary.
struct AppInfoItem {
  platform::Value info;
  platform::Value runningInfo;

  platform::Dictionary toDictionary() const;
  static AppInfoItem initWithDictionary(const platform::Value& dictionary);
};

// Where a run takes its time and its pauses.
class AppsLoaderTiming {
 public:
  virtual ~AppsLoaderTiming() = default;
  virtual double now() = 0;
  virtual void pause(double seconds) = 0;
};

class AppInfoDataLoader final : public std::enable_shared_from_this<AppInfoDataLoader> {
 public:
  enum ListType { kRunningApps = 0, kRunningSystemApps = 1, kNotRunningApps = 2 };

  static constexpr const char* kCacheFileName = "appdateloader.plist";
  static constexpr double kNotRunningPassLimit = 30;
  static constexpr double kInstalledListPollPause = 1;

  static std::shared_ptr<AppInfoDataLoader> create();
  // Disposes of the subsystem's environment, which keeps its shared objects.
  ~AppInfoDataLoader();
  // The timing of every run that starts afterwards; null puts the real clock and sleeps back.
  static void setTimingSource(std::shared_ptr<AppsLoaderTiming> timing);
  // The timing runs take now; scans that wait on a run use it too.
  static std::shared_ptr<AppsLoaderTiming> timingSource();

  // Starts a run unless one is under way.
  void start();
  // Asks the run to stop at its next check; the lists keep what was added, no cache is written. The
  // program's end asks the same of every background job (background_work::isFinishing).
  void stop();
  bool isLoading() const { return isRuning_; }

  // A copy of a list of the run (0, 1 or 2), sorted by "l" then "ph" (higher first) when asked;
  // nothing for another type.
  std::optional<std::vector<AppInfoItem>> getApps(int type, bool sort);
  // The same from the cache file (read on first use).
  std::optional<std::vector<AppInfoItem>> getAppsWithCache(int type, bool sort);
  std::optional<std::vector<AppInfoItem>> getApps(int type, bool sort, bool useCache);

  // The record steps of a run, done on the main thread for a caller on any thread: the arguments
  // in the dictionary under "p", "p2", ..., the answer put under "r"; a worker waits until the main
  // thread has done it (so a worker must not hold the loader's lock when it asks). Nothing calls
  // them.
  // "p" record, "p2" running part, "p3" list type (another type adds nothing).
  void addAppOnMainThread(platform::Dictionary& call);
  // "p" record → "r" whether its id was seen before.
  void isDuplicateAppOnMainThread(platform::Dictionary& call);
  // "p" name → "r" whether the name was seen before, in any case.
  void isDuplicateAppByNameOnMainThread(platform::Dictionary& call);
  // "p" library entry, "p2" running, "p3" the scheme that opened (absent: none), "p4" a unique
  // no-URL name, "p5" fetched synchronously → "r" the record or nothing.
  void getAppInfoByLibOnMainThread(platform::Dictionary& call);

  std::atomic<bool> autoCache = false;
  std::atomic<bool> isSynchronousRequestRuningInfo = false;
  std::atomic<bool> isloadRunningSystemApps = true;
  std::atomic<bool> isloadRunningOtherApps = true;
  std::atomic<bool> isloadNotRunningApps = true;

  static std::string cacheFilePath();
  // The cache writes a kill cut short left beside the cache file
  // ("appdateloader.plist.<pid>.<n>.tmp"); for the launch, before any run. Answers how many went.
  static std::size_t removeLeftoverCacheWrites();
  static void sortItems(std::vector<AppInfoItem>& items);

 private:
  AppInfoDataLoader() = default;

  struct RunInputs {
    platform::Dictionary systemApps;
    std::map<std::string, platform::Array> libraryByKey;
    std::set<std::string> uniqueNoUrlAppNames;
  };

  void run(const RunInputs& inputs, AppsLoaderTiming& timing);
  void loadRunningSystemApps(const RunInputs& inputs, const platform::Dictionary& processes);
  void loadRunningOtherApps(const RunInputs& inputs, const platform::Dictionary& processes);
  void loadNotRunningApps(AppsLoaderTiming& timing);
  void processInstalledApps(const platform::Array& installedApps);
  platform::Array librariesByName(const std::string& name, const RunInputs& inputs) const;
  platform::Value getAppInfoByLib(const platform::Value& entry, bool running,
                                  const std::optional<std::string>& scheme, bool uniqueName, bool synchronous);
  bool isDuplicateApp(const platform::Value& record);
  bool isDuplicateAppByName(const std::string& name);
  void addApp(const platform::Value& info, const platform::Value& runningInfo, ListType type);
  void makeCache();
  void loadCache();
  bool isStopping() const;
  std::vector<AppInfoItem>* listOfType(int type, bool useCache);

  mutable std::recursive_mutex mutex_;
  std::set<std::string> loadedApps_;
  std::vector<AppInfoItem> runningApps_, systemApps_, notRunningApps_;
  std::vector<AppInfoItem> runningAppsCache_, systemAppsCache_, notRunningAppsCache_;
  std::optional<double> cacheDate_;
  std::atomic<bool> isNeedStop_ = false;
  std::atomic<bool> isRuning_ = false;
};
