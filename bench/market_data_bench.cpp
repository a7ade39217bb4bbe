// Costs of the market catalogue "apps.dat": one write-back of 1,000 app records with 10 screenshots
// each into a new file (one transaction), and reading those 1,000 ids back with their screenshots
// (batches of 100 ids).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "market/data/data_base_manage.h"
#include "platform/foundation/value.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

constexpr int kMarketBenchApps = 1000;

Array benchRecords() {
  Array records;
  for (int id = 0; id < kMarketBenchApps; ++id) {
    const std::string text = std::to_string(100000 + id);
    Array shots;
    for (int shot = 0; shot < 10; ++shot) shots.emplace_back("http://img.example/" + text + "/" + std::to_string(shot) + ".jpg");
    records.push_back(Value(Dictionary{{"id", text},
                                       {"n", "Tide Clock " + text},
                                       {"in", "Know the tide before you sail"},
                                       {"p", "0.99"},
                                       {"pp", "2.99"},
                                       {"g", "6014"},
                                       {"gn", "Utilities"},
                                       {"r", "4.5"},
                                       {"lf", "1"},
                                       {"d", "120000"},
                                       {"lic", "http://img.example/" + text + ".png"},
                                       {"u", "https://apps.example/app/id" + text},
                                       {"it", Value(shots)}}));
  }
  return records;
}

std::vector<std::string> benchIds() {
  std::vector<std::string> ids;
  for (int id = 0; id < kMarketBenchApps; ++id) ids.push_back(std::to_string(100000 + id));
  return ids;
}

std::string benchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "bc-market-bench-XXXXXX").string();
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

void BM_WriteBackThousandApps(benchmark::State& state) {
  const Array records = benchRecords();
  const std::string folder = benchFolder();
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    dataBaseManage manage;
    manage.loadData(folder + "/apps" + std::to_string(round++) + ".dat");
    state.ResumeTiming();
    if (!manage.updateAppsInfo(records)) state.SkipWithError("write failed");
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WriteBackThousandApps)->Unit(benchmark::kMillisecond);

void BM_ReadThousandAppsWithScreenshots(benchmark::State& state) {
  const std::string folder = benchFolder();
  dataBaseManage manage;
  manage.loadData(folder + "/apps.dat");
  manage.updateAppsInfo(benchRecords());
  const std::vector<std::string> ids = benchIds();
  for (auto _ : state) {
    std::optional<Array> apps = manage.getApps(ids);
    if (!apps || apps->size() != ids.size() || (*apps)[0]["it"].count() != 10) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(apps);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ReadThousandAppsWithScreenshots)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
