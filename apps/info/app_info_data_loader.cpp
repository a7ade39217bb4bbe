/*
 * Matches the running processes and the installed apps against the library of known apps and sorts
 * the matches into three lists: running system apps, other running apps and apps that are
 * installed but not running. start() takes a snapshot of the library and hands it to a detached
 * thread, whose passes fill the lists in that order. The passes share one set of apps already
 * seen, so an app found running is not listed again as not running. A complete run is then copied
 * to a second set of lists and to a property-list file, from which readers can be answered while a
 * later run rebuilds the first set. Readers get copies taken under the lock.
 */
#include "apps/info/app_info_data_loader.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "apps/info/app_info_cache.h"
#include "apps/info/app_info_manager.h"
#include "apps/info/app_info_manager_environment.h"
#include "apps/info/app_info_manager_helper.h"
#include "apps/info/app_info_url_scheme_libs.h"
#include "platform/foundation/ascii.h"
#include "platform/foundation/background_work.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/leftover_files.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"

namespace {

class LoaderRealTiming final : public AppsLoaderTiming {
 public:
  double now() override { return platform::nowSince1970(); }
  void pause(double seconds) override { platform::pauseWork(seconds); }
};

// Holds the timing source that replaces the real one; null means the real clock. The registered
// reset captures this object, so the object must outlive every call the registry may make.
struct LoaderTimingState {
  std::mutex mutex;
  std::shared_ptr<AppsLoaderTiming> timing;

  LoaderTimingState() {
    platform::registerReset("apps.AppInfoDataLoader.timing", [this] {
      std::lock_guard lock(mutex);
      timing = nullptr;
    });
  }
};

LoaderTimingState& loaderTimingState() {
  // Created once and never deleted, so neither the registered reset nor a thread still running at
  // exit can meet a destroyed mutex.
  static LoaderTimingState* state = new LoaderTimingState;
  return *state;
}

std::shared_ptr<AppsLoaderTiming> currentLoaderTiming() {
  LoaderTimingState& state = loaderTimingState();
  std::lock_guard lock(state.mutex);
  // Returned as shared ownership: a run keeps the source it started with even when setTimingSource
  // replaces it meanwhile, and the new one counts from the next start().
  return state.timing ? state.timing : std::make_shared<LoaderRealTiming>();
}

platform::Array itemsAsArray(const std::vector<AppInfoItem>& items) {
  platform::Array array;
  for (const AppInfoItem& item : items) array.emplace_back(item.toDictionary());
  return array;
}

std::vector<AppInfoItem> itemsFromArray(const platform::Value& array) {
  std::vector<AppInfoItem> items;
  // Anything but an array reads as an empty list, and elements that are not dictionaries are
  // skipped, so a damaged cache file costs entries rather than the whole load.
  for (const platform::Value& dictionary : array.asArray() ? *array.asArray() : platform::Array()) {
    if (dictionary.isDictionary()) items.push_back(AppInfoItem::initWithDictionary(dictionary));
  }
  return items;
}

// The loader's cache file replaces the last one at once (a reader sees the old file or the new one,
// never part of one), but is not synced to disk: it only spares the next launch one run, and the
// two syncs cost more than the rest of a run.
bool writeLoaderCacheFile(const platform::Value& file, const std::string& path, std::string* error) {
  static std::atomic<unsigned> writes{0};
  std::optional<std::string> bytes = platform::serializePropertyList(file, platform::PropertyListFormat::XML, error);
  if (!bytes) return false;
  // The process id and the counter keep two writes from sharing a temporary file, for example
  // "<cache>.4321.0.tmp" and "<cache>.4321.1.tmp". It lies beside the target because rename()
  // replaces a file in one step only within a file system. removeLeftoverCacheWrites recognises
  // this pattern, so the two must change together.
  const std::string temporary = path + "." + std::to_string(::getpid()) + "." + std::to_string(writes++) + ".tmp";
  if (platform::files::writeFile(temporary, *bytes) && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
  platform::files::remove(temporary);
  if (error) *error = "write " + path;
  return false;
}

}  // namespace

platform::Dictionary AppInfoItem::toDictionary() const {
  platform::Dictionary dictionary;
  // Nil parts are left out because a property list cannot hold null. initWithDictionary reads the
  // absent key back as nil, so an item survives the round trip.
  if (!info.isNil()) dictionary["info"] = info;
  if (!runningInfo.isNil()) dictionary["runningInfo"] = runningInfo;
  return dictionary;
}

AppInfoItem AppInfoItem::initWithDictionary(const platform::Value& dictionary) {
  return AppInfoItem{dictionary["info"], dictionary["runningInfo"]};
}

std::shared_ptr<AppInfoDataLoader> AppInfoDataLoader::create() {
  // The loader must belong to a shared_ptr from the start: start() and run() call
  // shared_from_this(), which throws std::bad_weak_ptr on an object that none owns.
  return std::shared_ptr<AppInfoDataLoader>(new AppInfoDataLoader());
}

AppInfoDataLoader::~AppInfoDataLoader() { AppInfoManagerEnvironment::sharedSingleton().disposeEnvironment(); }

std::shared_ptr<AppsLoaderTiming> AppInfoDataLoader::timingSource() { return currentLoaderTiming(); }

void AppInfoDataLoader::setTimingSource(std::shared_ptr<AppsLoaderTiming> timing) {
  LoaderTimingState& state = loaderTimingState();
  std::lock_guard lock(state.mutex);
  state.timing = std::move(timing);
}

std::string AppInfoDataLoader::cacheFilePath() { return AppInfoManagerHelper::getCachePath(kCacheFileName); }

namespace {
const platform::KeptPlace loaderCacheKept(&AppInfoDataLoader::cacheFilePath);
}  // namespace

std::size_t AppInfoDataLoader::removeLeftoverCacheWrites() {
  const std::filesystem::path cache(cacheFilePath());
  const std::string prefix = cache.filename().string() + ".";
  const std::size_t removed = platform::files::removeLeftovers(
      cache.parent_path().string(), [&prefix](std::string_view name, platform::files::LeftoverKind kind) {
        // "<pid>.<n>" between the cache's name and ".tmp", as writeLoaderCacheFile names them.
        if (kind != platform::files::LeftoverKind::File || !name.starts_with(prefix) || !name.ends_with(".tmp")) {
          return false;
        }
        // For "<cache>.4321.7.tmp" this leaves "4321.7", which passes; "4321", ".7", "4321." and
        // "1.2.3" do not. In "<cache>.tmp" the prefix and the suffix share one dot, so the length
        // wraps round to the largest size_t. substr() then takes the rest, "tmp", which has no dot
        // and is refused.
        const std::string_view numbers = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        const std::size_t dot = numbers.find('.');
        return dot != std::string_view::npos && dot > 0 && dot + 1 < numbers.size() &&
               numbers.find_first_not_of("0123456789.") == std::string_view::npos &&
               numbers.find('.', dot + 1) == std::string_view::npos;
      });
  if (removed > 0) platform::log("apps", "removed " + std::to_string(removed) + " loader cache writes earlier runs cut short");
  return removed;
}

// Does nothing while a run is under way, including one that was told to stop but has not ended
// yet. Only the lists of the current run are cleared; the cached ones stay readable until
// makeCache replaces them.
void AppInfoDataLoader::start() {
  std::lock_guard lock(mutex_);
  if (isRuning_) return;
  isRuning_ = true;
  // Cleared here, so a stop() made before start() has no effect on the new run.
  isNeedStop_ = false;
  loadedApps_.clear();
  runningApps_.clear();
  systemApps_.clear();
  notRunningApps_.clear();
  RunInputs inputs{AppInfoUrlSchemeLibs::loadSystemApps(), AppInfoUrlSchemeLibs::loadProc_Url_Libs_Dict(),
                   AppInfoUrlSchemeLibs::loadUniqeNoUrlAppNames().value_or(std::set<std::string>())};
  // The thread holds its own reference, so the loader lives until the run ends even if its users
  // let go. The inputs are moved in, which lets the run read them without the lock.
  platform::detachThread([self = shared_from_this(), inputs = std::move(inputs), timing = currentLoaderTiming()] {
    self->run(inputs, *timing);
  });
}

// Only sets a flag, which the passes look at between entries. The call does not wait, and what the
// run has gathered so far stays in the lists.
void AppInfoDataLoader::stop() { isNeedStop_ = true; }

// Its probes went on logging while the program ended, which waits for them a bounded time only.
bool AppInfoDataLoader::isStopping() const { return isNeedStop_ || platform::background_work::isFinishing(); }

void AppInfoDataLoader::run(const RunInputs& inputs, AppsLoaderTiming& timing) {
  platform::Dictionary processes;
  for (const platform::Value& process : AppInfoManagerHelper::getRunningProcesses().value_or(platform::Array())) {
    // Keyed by name, so of several processes with the same name only the last one reported is kept
    // and an app appears once.
    processes[process["ProcessName"].text()] = process;
  }
  // The first two passes need no stop check here, since their loops check before each process.
  if (isloadRunningSystemApps) loadRunningSystemApps(inputs, processes);
  if (isloadRunningOtherApps) loadRunningOtherApps(inputs, processes);
  if (!isStopping() && isloadNotRunningApps) loadNotRunningApps(timing);
  // Requires all three passes and no stop, because a partial result would otherwise replace the
  // complete lists of an earlier run.
  if (!isStopping() && autoCache && isloadRunningSystemApps && isloadRunningOtherApps && isloadNotRunningApps) makeCache();
  std::lock_guard lock(mutex_);
  // Cleared only after makeCache, so no new start() can empty the lists while they are being
  // copied.
  isRuning_ = false;
  // The run lets go of its loader on the main thread, where its users look at it.
  platform::RunLoop::main().post([self = shared_from_this()] {});
}

void AppInfoDataLoader::loadRunningSystemApps(const RunInputs& inputs, const platform::Dictionary& processes) {
  for (const auto& [name, process] : processes) {
    if (isStopping()) return;
    auto system = inputs.systemApps.find(name);
    // The duplicate check also enters the name, so it comes second and marks only names that
    // belong to system apps. The library's own entry serves as the info here; no server record is
    // asked for.
    if (system == inputs.systemApps.end() || isDuplicateAppByName(name)) continue;
    platform::Value entry = system->second;
    entry.set("sys", platform::Value("1"));
    addApp(entry, process, kRunningSystemApps);
  }
}

void AppInfoDataLoader::loadRunningOtherApps(const RunInputs& inputs, const platform::Dictionary& processes) {
  for (const auto& [name, process] : processes) {
    if (isStopping()) return;
    if (inputs.systemApps.contains(name)) continue;
    // One process name can lead to several library entries. Each may add an item, as long as its
    // record's id has not been seen in this run.
    for (const platform::Value& entry : librariesByName(name, inputs)) {
      std::optional<std::string> scheme = AppInfoManagerHelper::isExistAppUsingLib(entry);
      const bool unique = inputs.uniqueNoUrlAppNames.contains(AppInfoManagerHelper::toAppKey(entry["proname"].stringValue()));
      platform::Value record = getAppInfoByLib(entry, true, scheme, unique, isSynchronousRequestRuningInfo);
      if (!record.isNil() && !isDuplicateApp(record)) addApp(record, process, kRunningApps);
    }
  }
}

platform::Array AppInfoDataLoader::librariesByName(const std::string& name, const RunInputs& inputs) const {
  if (name.empty()) return {};
  const std::string key = AppInfoManagerHelper::toAppKey(name);
  auto found = inputs.libraryByKey.find(key);
  if (found != inputs.libraryByKey.end() && !found->second.empty()) return found->second;
  if (inputs.uniqueNoUrlAppNames.contains(key)) return {platform::Value::dictionary({{"proname", platform::Value(name)}})};
  return {};
}

// The record comes from the shared cache outside the loader's lock: a synchronous fetch must not
// hold up readers of the lists.
platform::Value AppInfoDataLoader::getAppInfoByLib(const platform::Value& entry, bool running,
                                                   const std::optional<std::string>& scheme, bool uniqueName,
                                                   bool synchronous) {
  // Without a scheme, the name alone identifies an app only if it is running and its name is known
  // to be unique. The pass over installed apps passes false for both, so it always needs a scheme.
  if (!scheme && !(running && uniqueName)) return {};
  return AppInfoCache::findCurrentInstance().cacheDataWithKey(AppInfoCache::getAppInfoLoadUrl(entry, scheme),
                                                              synchronous);
}

// Follows the installed list while another part of the program is still building it. With sizes
// 40, 40 and 55, the first round handles 40 entries, the second only pauses, and the third goes
// through all 55, where ids already seen are dropped. The time limit is checked between rounds, so
// a long round can run past it.
void AppInfoDataLoader::loadNotRunningApps(AppsLoaderTiming& timing) {
  AppInfoManager& installed = AppInfoManager::findCurrentInstance();
  const double start = timing.now();
  std::size_t lastCount = 0;
  bool stillBuilding = false;
  do {
    if (timing.now() - start > kNotRunningPassLimit || isStopping()) break;
    std::optional<platform::Array> apps = installed.getInstalledApps(&stillBuilding);
    if (!apps || apps->empty()) {
      timing.pause(kInstalledListPollPause);
      apps = installed.getInstalledApps(&stillBuilding);
    } else if (apps->size() == lastCount) {
      timing.pause(kInstalledListPollPause);
      // In a do-while loop, continue jumps to the condition, so an unchanged list ends the pass as
      // soon as building has finished.
      continue;
    }
    lastCount = apps ? apps->size() : 0;
    if (isStopping()) break;
    if (!apps) {
      timing.pause(kInstalledListPollPause);
    } else {
      processInstalledApps(*apps);
    }
  } while (stillBuilding);
}

void AppInfoDataLoader::processInstalledApps(const platform::Array& installedApps) {
  for (const platform::Value& entry : installedApps) {
    if (isStopping()) return;
    std::optional<std::string> scheme = AppInfoManagerHelper::isExistAppUsingLib(entry);
    // Asked without waiting: an app whose record is not in the cache yet gives nil and is skipped,
    // though its fetch has begun. A later round over a longer list may find the record.
    platform::Value record = getAppInfoByLib(entry, false, scheme, false, false);
    if (record.isNil()) continue;
    const platform::Value ownSchemes = record["ou"];
    if (AppInfoManagerHelper::CvnNilOrEmpty(ownSchemes) || !ownSchemes.isText()) continue;
    // isDuplicateApp comes last because asking it also enters the id. In the other order, an app
    // that failed the scheme check would count as seen and could not be added by a later round.
    if (AppInfoManagerHelper::isExistApp(ownSchemes.text()) && !isDuplicateApp(record)) {
      addApp(record, {}, kNotRunningApps);
    }
  }
}

namespace {

// Looks a key up without inserting it; an absent argument reads as nil.
platform::Value callArgument(const platform::Dictionary& call, const char* key) {
  auto found = call.find(key);
  return found == call.end() ? platform::Value() : found->second;
}

}  // namespace

void AppInfoDataLoader::addAppOnMainThread(platform::Dictionary& call) {
  // The lambda uses the caller's dictionary by reference, which holds because the final true makes
  // this call wait until the lambda has run.
  platform::RunLoop::main().performOnMain(
      [this, &call] {
        const std::int64_t type = callArgument(call, "p3").intValue();
        // The range is checked before the cast to the enum, so kRunningApps and kNotRunningApps
        // have to remain the lowest and the highest list type.
        if (type < kRunningApps || type > kNotRunningApps) return;
        addApp(callArgument(call, "p"), callArgument(call, "p2"), static_cast<ListType>(type));
      },
      true);
}

// Answers under "r", but is more than a question: like the direct call, it enters the id, so a
// second call with the same record gives true.
void AppInfoDataLoader::isDuplicateAppOnMainThread(platform::Dictionary& call) {
  platform::RunLoop::main().performOnMain(
      [this, &call] { call["r"] = platform::Value(isDuplicateApp(callArgument(call, "p"))); }, true);
}

void AppInfoDataLoader::isDuplicateAppByNameOnMainThread(platform::Dictionary& call) {
  platform::RunLoop::main().performOnMain(
      [this, &call] { call["r"] = platform::Value(isDuplicateAppByName(callArgument(call, "p").stringValue())); }, true);
}

void AppInfoDataLoader::getAppInfoByLibOnMainThread(platform::Dictionary& call) {
  platform::RunLoop::main().performOnMain(
      [this, &call] {
        // Nil and empty differ here: a nil scheme means that none was found, while an empty text
        // still counts as a scheme and passes the check in getAppInfoByLib.
        const platform::Value scheme = callArgument(call, "p3");
        call["r"] = getAppInfoByLib(callArgument(call, "p"), callArgument(call, "p2").boolValue(),
                                    scheme.isNil() ? std::nullopt : std::optional<std::string>(scheme.stringValue()),
                                    callArgument(call, "p4").boolValue(), callArgument(call, "p5").boolValue());
      },
      true);
}

// Tests and enters the id in one step under the lock, so two threads cannot both be told that it
// is new. A record without an id is never a duplicate. The capitals in "AppId:" keep ids apart
// from the lower-cased names in the same set: a process called "AppId:7" is entered as "appid:7".
bool AppInfoDataLoader::isDuplicateApp(const platform::Value& record) {
  const platform::Value id = record["id"];
  if (id.isNil()) return false;
  std::lock_guard lock(mutex_);
  return !loadedApps_.insert("AppId:" + id.stringValue()).second;
}

bool AppInfoDataLoader::isDuplicateAppByName(const std::string& name) {
  std::lock_guard lock(mutex_);
  return !loadedApps_.insert(platform::asciiLowercase(name)).second;
}

void AppInfoDataLoader::addApp(const platform::Value& info, const platform::Value& runningInfo, ListType type) {
  std::lock_guard lock(mutex_);
  if (std::vector<AppInfoItem>* list = listOfType(type, false)) list->push_back(AppInfoItem{info, runningInfo});
}

// The pointer leads straight into the loader's members, so the caller must hold mutex_ for as long
// as it uses it. An unknown type gives null, which addApp ignores and getApps reports as nullopt.
std::vector<AppInfoItem>* AppInfoDataLoader::listOfType(int type, bool useCache) {
  switch (type) {
    case kRunningApps: return useCache ? &runningAppsCache_ : &runningApps_;
    case kRunningSystemApps: return useCache ? &systemAppsCache_ : &systemApps_;
    case kNotRunningApps: return useCache ? &notRunningAppsCache_ : &notRunningApps_;
    default: return nullptr;
  }
}

void AppInfoDataLoader::makeCache() {
  platform::Value file;
  {
    std::lock_guard lock(mutex_);
    runningAppsCache_ = runningApps_;
    systemAppsCache_ = systemApps_;
    notRunningAppsCache_ = notRunningApps_;
    // Besides dating the file, a set date tells getApps that the cached lists are filled and need
    // not be read from disk.
    cacheDate_ = platform::nowSince1970();
    file = platform::Value::dictionary({
        {"runningAppsCache", platform::Value(itemsAsArray(runningAppsCache_))},
        {"systemAppsCache", platform::Value(itemsAsArray(systemAppsCache_))},
        {"notRunningAppsCache", platform::Value(itemsAsArray(notRunningAppsCache_))},
        {"cacheDate", platform::Value(*cacheDate_)},
    });
  }
  // Written outside the lock: the lists' readers (the rank page polls from the main thread) do not
  // wait for the file.
  std::string error;
  // A failed write is only logged: the cached lists in memory are already in place, and only the
  // next launch goes without them.
  if (!writeLoaderCacheFile(file, cacheFilePath(), &error)) {
    platform::log("apps", "the loader cache could not be written: " + error);
  }
}

void AppInfoDataLoader::loadCache() {
  std::lock_guard lock(mutex_);
  runningAppsCache_.clear();
  systemAppsCache_.clear();
  notRunningAppsCache_.clear();
  cacheDate_.reset();
  const platform::Value file = platform::readPropertyList(cacheFilePath(), platform::PropertyListRoot::Dictionary);
  // With no readable file the lists stay empty and the date stays unset, so the file is tried
  // again at the next cached request.
  if (!file.isDictionary()) return;
  runningAppsCache_ = itemsFromArray(file["runningAppsCache"]);
  systemAppsCache_ = itemsFromArray(file["systemAppsCache"]);
  notRunningAppsCache_ = itemsFromArray(file["notRunningAppsCache"]);
  cacheDate_ = file["cacheDate"].doubleValue();
}

std::optional<std::vector<AppInfoItem>> AppInfoDataLoader::getApps(int type, bool sort) {
  return getApps(type, sort, false);
}

std::optional<std::vector<AppInfoItem>> AppInfoDataLoader::getAppsWithCache(int type, bool sort) {
  return getApps(type, sort, true);
}

// Gives nullopt for an unknown list type and an empty vector for a list without apps. Sorting
// works on the copy after the lock is released, so the stored lists keep the order in which apps
// were found.
std::optional<std::vector<AppInfoItem>> AppInfoDataLoader::getApps(int type, bool sort, bool useCache) {
  std::vector<AppInfoItem> copy;
  {
    std::lock_guard lock(mutex_);
    if (useCache && !cacheDate_) loadCache();
    std::vector<AppInfoItem>* list = listOfType(type, useCache);
    if (!list) return std::nullopt;
    copy = *list;
  }
  if (sort) sortItems(copy);
  return copy;
}

void AppInfoDataLoader::sortItems(std::vector<AppInfoItem>& items) {
  std::stable_sort(items.begin(), items.end(), [](const AppInfoItem& a, const AppInfoItem& b) {
    const std::int64_t levelA = a.info["l"].integerValue();
    const std::int64_t levelB = b.info["l"].integerValue();
    if (levelA != levelB) return levelA > levelB;
    return a.info["ph"].doubleValue() > b.info["ph"].doubleValue();
  });
}
