// One run of the installed-app loader as the launch makes it: the resources' URL-scheme library,
// a table of 300 processes (a fifth of them apps the library knows, a few system apps, the rest
// daemons), 60 installed apps, and every record already in the cache, so nothing waits on a server.
// Measured with the cache file written at the end (the launch's run) and without.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>

#include "apps/info/app_info_cache.h"
#include "apps/info/app_info_data_loader.h"
#include "apps/info/app_info_manager.h"
#include "apps/info/app_info_manager_helper.h"
#include "apps/info/app_info_url_scheme_libs.h"
#include "bench/bench_home.h"
#include "platform/device/system_readers.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/ui/url_opener.h"

namespace {

std::string firstScheme(const std::string& schemes) { return schemes.substr(0, schemes.find(',')); }

void writeBenchProcess(const std::string& root, int pid, const std::string& name) {
  const std::string folder = root + "/" + std::to_string(pid);
  platform::files::createDirectories(folder);
  platform::files::writeFile(folder + "/stat", std::to_string(pid) + " (" + name + ") S 1 1 1 0 -1 0 0 0 0 0 5 3 0 0 20 0 1 0 100 1 1 1\n");
  platform::files::writeFile(folder + "/status", "Name:\t" + name + "\nUid:\t501\t501\t501\t501\n");
}

// A home, a /proc and installed schemes for the run; the records of the library's first 120
// entries are in the cache, fresh.
void prepareLoaderFixture(const std::string& home) {
  platform::Sandbox::setHome(home);
  const std::string proc = home + "/proc";
  platform::files::createDirectories(proc);
  platform::files::writeFile(proc + "/stat", "cpu  1 2 3 4\nbtime 1699990000\n");
  platform::SystemReaders::setProcRoot(proc);

  const platform::Array library = AppInfoUrlSchemeLibs::loadProc_Url_Libs().value_or(platform::Array());
  std::set<std::string> installed;
  platform::Dictionary records;
  int pid = 100;
  for (std::size_t i = 0; i < library.size() && i < 120; ++i) {
    const platform::Value& entry = library[i];
    if (!entry["url"].isText() || !entry["proname"].isText()) continue;
    const std::string scheme = firstScheme(entry["url"].text());
    if (i % 2 == 0) installed.insert(scheme);
    if (i < 60) writeBenchProcess(proc, pid++, entry["proname"].text());
    platform::Dictionary record;
    for (const char* key : {"ti", "Cn", "tw", "u", "gn", "lo"}) record[key] = platform::Value("x");
    record["id"] = platform::Value(std::to_string(i));
    record["en"] = entry["proname"];
    record["p"] = entry["proname"];
    record["ou"] = platform::Value(scheme);
    record["l"] = platform::Value(std::to_string(i % 7));
    record["ph"] = platform::Value("1.5");
    record["time"] = platform::Value(platform::nowSince1970());
    records[AppInfoCache::getAppInfoLoadUrl(entry, scheme)] = platform::Value(record);
  }
  for (const char* system : {"SpringBoard", "MobileMail", "MobileSafari", "Maps", "Camera"}) writeBenchProcess(proc, pid++, system);
  for (; pid < 400; ++pid) writeBenchProcess(proc, pid, "daemon" + std::to_string(pid));
  platform::UrlOpener::shared().setInstalledSchemes(installed);
  AppInfoCache::WriteSrvDataToCache(records);
  AppInfoManager::findCurrentInstance().startLoadInstalledApps();
  while (AppInfoManager::findCurrentInstance().isRuning()) {
    platform::RunLoop::main().runUntilIdle();
    std::this_thread::yield();
  }
}

double processCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The number of running apps the run found.
std::size_t runLoaderOnce(bool autoCache) {
  std::shared_ptr<AppInfoDataLoader> loader = AppInfoDataLoader::create();
  loader->autoCache = autoCache;
  loader->start();
  while (loader->isLoading()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  platform::RunLoop::main().runUntilIdle();
  return loader->getApps(AppInfoDataLoader::kRunningApps, false).value_or(std::vector<AppInfoItem>()).size();
}

void BM_LoaderRunWithCachedRecords(benchmark::State& state) {
  // The platform logs every can-open query; a terminal's speed is not the loader's.
  platform::setLogSink([](std::string_view, std::string_view) {});
  BenchHome home("bc-apps-bench");
  // BC_APPS_BENCH_KEEP_HOME leaves each run's home in place to look into; the label names it.
  if (std::getenv("BC_APPS_BENCH_KEEP_HOME")) {
    home.keep();
    state.SetLabel("home kept in " + home.path());
  }
  prepareLoaderFixture(home.path());
  std::size_t running = 0;
  // The run is on a thread of its own: the process's CPU time tells its work apart from its waits
  // (the cache file's atomic write syncs to disk).
  const double cpuBefore = processCpuSeconds();
  for (auto _ : state) {
    running = runLoaderOnce(state.range(0) != 0);
  }
  state.counters["processCpuMs"] =
      benchmark::Counter((processCpuSeconds() - cpuBefore) * 1000 / static_cast<double>(state.iterations()));
  state.counters["processes"] = static_cast<double>(AppInfoManagerHelper::getRunningProcesses()->size());
  state.counters["runningApps"] = static_cast<double>(running);
}
BENCHMARK(BM_LoaderRunWithCachedRecords)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
