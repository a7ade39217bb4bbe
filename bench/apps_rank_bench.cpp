// One 5 s refresh of the power-drain rank page with 150 running apps, as the page makes it while
// the loader works: the model's sections snapshot, the table's reload and the drawing of the
// screen. The apps come from one loader run over the resources' URL-scheme library with every
// record already in the cache.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <set>
#include <string>

#include "apps/info/app_info_cache.h"
#include "apps/info/app_info_data_loader.h"
#include "apps/info/app_info_url_scheme_libs.h"
#include "apps/rank/app_rank_data_mgr.h"
#include "apps/screens/app_rank_view_controller.h"
#include "bench/bench_home.h"
#include "platform/device/system_readers.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/graphics/graphics_context.h"
#include "platform/ui/layer_renderer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/url_opener.h"
#include "platform/ui/window.h"

namespace {

constexpr int kRankBenchApps = 150;

long threadPageFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

void writeRankBenchProcess(const std::string& root, int pid, const std::string& name) {
  const std::string folder = root + "/" + std::to_string(pid);
  platform::files::createDirectories(folder);
  platform::files::writeFile(folder + "/stat", std::to_string(pid) + " (" + name + ") S 1 1 1 0 -1 0 0 0 0 0 5 3 0 0 20 0 1 0 100 1 1 1\n");
  platform::files::writeFile(folder + "/status", "Name:\t" + name + "\nUid:\t501\t501\t501\t501\n");
}

// A home, a /proc of 150 known apps, their schemes installed and their records cached.
void prepareRankFixture(const std::string& home) {
  platform::Sandbox::setHome(home);
  const std::string proc = home + "/proc";
  platform::files::createDirectories(proc);
  platform::files::writeFile(proc + "/stat", "cpu  1 2 3 4\nbtime " + std::to_string(static_cast<long>(platform::nowSince1970()) - 90000) + "\n");
  platform::SystemReaders::setProcRoot(proc);
  const platform::Array library = AppInfoUrlSchemeLibs::loadProc_Url_Libs().value_or(platform::Array());
  std::set<std::string> installed;
  platform::Dictionary records;
  int pid = 100;
  for (std::size_t i = 0; i < library.size() && pid < 100 + kRankBenchApps; ++i) {
    const platform::Value& entry = library[i];
    if (!entry["url"].isText() || !entry["proname"].isText()) continue;
    const std::string scheme = entry["url"].text().substr(0, entry["url"].text().find(','));
    installed.insert(scheme);
    writeRankBenchProcess(proc, pid++, entry["proname"].text());
    platform::Dictionary record{{"id", platform::Value(std::to_string(i))}, {"en", entry["proname"]},
                                {"Cn", entry["proname"]},                    {"p", entry["proname"]},
                                {"l", platform::Value(std::to_string(i % 6))}, {"ph", platform::Value(std::to_string(30 + i))},
                                {"time", platform::Value(platform::nowSince1970())}};
    records[AppInfoCache::getAppInfoLoadUrl(entry, scheme)] = platform::Value(record);
  }
  platform::UrlOpener::shared().setInstalledSchemes(installed);
  AppInfoCache::WriteSrvDataToCache(records);
}

void BM_RankRefreshWith150Apps(benchmark::State& state) {
  platform::setLogSink([](std::string_view, std::string_view) {});
  const BenchHome home("bc-apps-rank-bench");
  prepareRankFixture(home.path());
  std::shared_ptr<AppRankDataMgr> model = AppRankDataMgr::create();
  auto window = std::make_shared<platform::Window>(platform::Rect(0, 0, 320, 480));
  auto page = AppRankViewController::create();
  window->setRootViewController(std::make_shared<platform::NavigationController>(page));
  window->makeKeyAndVisible();
  // The page's own first load and its next poll, on the real clock.
  auto all = [](const AppRankViewSectionManager& sections) {
    return sections.getAppCountUsingFilter([](const AppRankViewSection&, size_t) { return true; });
  };
  platform::RunLoop::main().runUntil([&] { return page->sectionManager() && !page->isLoadingCycle() && all(*page->sectionManager()) > 0; }, 8);
  size_t apps = 0;
  // Arg 2 draws every frame into one kept picture of the screen.
  platform::GraphicsContext kept(window->bounds().size, platform::Screen::main().scale(), true);
  const long faultsBefore = threadPageFaults();
  for (auto _ : state) {
    std::shared_ptr<const AppRankViewSectionManager> sections = model->getSectionManager({{AppInfoDataLoader::kNotRunningApps, false}});
    apps = all(*sections);
    page->tableview()->reloadData();
    window->layoutIfNeeded();
    if (state.range(0) == 1) benchmark::DoNotOptimize(platform::renderView(*window));
    if (state.range(0) == 2) platform::renderLayerContent(kept, window->layer());
  }
  state.counters["apps"] = static_cast<double>(apps);
  // Pages of fresh memory a refresh touched: a new picture of the screen is 640 x 960 x 4 bytes,
  // and while the allocator hands such blocks back to the system every frame faults them in again.
  state.counters["faults"] = benchmark::Counter(static_cast<double>(threadPageFaults() - faultsBefore),
                                                benchmark::Counter::kAvgIterations);
}
// Arg 1 draws the screen into a new picture, as a snapshot or the desktop window does; arg 2 into
// one kept picture, to tell the page's drawing from the making of the picture; arg 0 leaves the
// drawing out, to tell the page's part from the drawing's.
BENCHMARK(BM_RankRefreshWith150Apps)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
