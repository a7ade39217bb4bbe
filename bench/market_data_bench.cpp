// Costs of the market data: one write-back of 1,000 app records with 10 screenshots each into a new
// catalogue file (one transaction), the same 1,000 written again (each row moved behind the rest),
// a write-back of 50 new apps into a full catalogue with its trim, reading those 1,000 ids back with
// their screenshots (batches of 100 ids); and one market-index reply of about 1 MB: the worker's part (checked, parsed, its new apps
// counted, its sections built and their apps put into the catalogue) and the main thread's part
// (the sections put into the screen's model).

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_home.h"
#include "market/data/catalogue/data_base_manage.h"
#include "market/data/catalogue/data_base_wrapper.h"
#include "market/data/hub/app_item_data_source_helper.h"
#include "market/data/hub/medal_network_helper.h"
#include "market/data/newer/app_info_data_collection.h"
#include "market/data/newer/app_item_data_source.h"
#include "platform/foundation/json.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/value.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

// This is the size of the default record set, of the id list that reads it back and of each batch
// that fills the full catalogue.
constexpr int kMarketBenchApps = 1000;

// Ids run from first to first + count - 1, by default 100000 to 100999, and are stored as strings.
// Each record carries ten screenshot addresses under "it", the number the read benchmark checks
// for, so the two must change together.
Array benchRecords(int first = 100000, int count = kMarketBenchApps) {
  Array records;
  for (int id = first; id < first + count; ++id) {
    const std::string text = std::to_string(id);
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

// These must be the ids that benchRecords() gives by default, since the read benchmark expects one
// stored app for each of them.
std::vector<std::string> benchIds() {
  std::vector<std::string> ids;
  for (int id = 0; id < kMarketBenchApps; ++id) ids.push_back(std::to_string(100000 + id));
  return ids;
}

void BM_WriteBackThousandApps(benchmark::State& state) {
  const Array records = benchRecords();
  const BenchHome folder("bc-market-bench");
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    dataBaseManage manage;
    // A new file name each round (apps0.dat, apps1.dat, ...) keeps every write an insertion into
    // an empty catalogue. With one shared name, the second round would measure rewriting instead.
    // Opening the file happens while the timer is paused.
    manage.loadData(folder.path() + "/apps" + std::to_string(round++) + ".dat");
    state.ResumeTiming();
    if (!manage.updateAppsInfo(records)) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_WriteBackThousandApps)->Unit(benchmark::kMillisecond);

void BM_WriteBackThousandAppsAgain(benchmark::State& state) {
  const Array records = benchRecords();
  // The folder is declared before the manager so that it is destroyed after it, once the manager
  // is done with the file inside.
  const BenchHome folder("bc-market-bench");
  dataBaseManage manage;
  manage.loadData(folder.path() + "/apps.dat");
  // This untimed first write stores the rows, so that even the first timed round meets ids that
  // are already there.
  manage.updateAppsInfo(records);
  for (auto _ : state) {
    if (!manage.updateAppsInfo(records)) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_WriteBackThousandAppsAgain)->Unit(benchmark::kMillisecond);

// Each round writes 50 apps new to a catalogue at its bound and trims the 50 written longest ago.
void BM_WriteBackFiftyNewAppsIntoAFullCatalogue(benchmark::State& state) {
  constexpr int kNew = 50;
  const auto most = static_cast<int>(dataBaseWrapper::kMostStoredRecords);
  const BenchHome folder("bc-market-bench");
  dataBaseManage manage;
  manage.loadData(folder.path() + "/apps.dat");
  // The fill writes whole batches of 1,000 from id 0, so it lands exactly on the bound only if
  // kMostStoredRecords is a multiple of 1,000. With a bound of 2,500 it would write ids 0 to 2999,
  // and the new ids starting at 2500 would already be stored.
  for (int first = 0; first < most; first += kMarketBenchApps) manage.updateAppsInfo(benchRecords(first));
  int next = most;
  for (auto _ : state) {
    state.PauseTiming();
    // Ids continue upwards from the bound and are never reused, so each batch is new to the
    // catalogue. Building the records stays outside the measured time.
    const Array records = benchRecords(next, kNew);
    next += kNew;
    state.ResumeTiming();
    // The trim runs only if the write succeeded, and must report exactly 50 removed; an empty
    // optional also counts as failure. Removing as many as were added brings the catalogue back to
    // its bound for the next round.
    if (!manage.updateAppsInfo(records) || manage.trimApps(dataBaseWrapper::kMostStoredRecords, {}) != std::optional<std::size_t>(kNew)) {
      state.SkipWithError("write or trim failed");
    }
  }
}
BENCHMARK(BM_WriteBackFiftyNewAppsIntoAFullCatalogue)->Unit(benchmark::kMillisecond);

void BM_ReadThousandAppsWithScreenshots(benchmark::State& state) {
  const BenchHome folder("bc-market-bench");
  dataBaseManage manage;
  manage.loadData(folder.path() + "/apps.dat");
  manage.updateAppsInfo(benchRecords());
  const std::vector<std::string> ids = benchIds();
  for (auto _ : state) {
    std::optional<Array> apps = manage.getApps(ids);
    // The checks go from the optional to the count to the first app's screenshots, so nothing is
    // read from a missing result. They keep a read that drops apps, or comes back without
    // screenshots, from passing as a fast one.
    if (!apps || apps->size() != ids.size() || (*apps)[0]["it"].count() != 10) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(apps);
  }
}
BENCHMARK(BM_ReadThousandAppsWithScreenshots)->Unit(benchmark::kMillisecond);

// Unlike benchRecords, this gives id, r and lf as numbers, uses Chinese texts and has no
// screenshot list.
Value indexApp(int id) {
  const std::string text = std::to_string(id);
  return Value(Dictionary{{"id", id},
                          {"n", "潮汐时钟 " + text},
                          {"in", "出海前了解潮汐，认识头顶的每一颗星"},
                          {"p", "0"},
                          {"pp", "6.00"},
                          {"g", "6014"},
                          {"gn", "工具"},
                          {"r", 4.5},
                          {"lf", 1},
                          {"d", "120000"},
                          {"f", "0"},
                          {"lic", "http://img.example/icon/" + text + ".png"},
                          {"u", "https://apps.example/cn/app/id" + text}});
}

Value indexSection(int first, int count) {
  Array apps;
  for (int id = first; id < first + count; ++id) apps.push_back(indexApp(id));
  return Value(Dictionary{{"data", Value(std::move(apps))}, {"data_replace", ""}});
}

// About 1 MB: four lists of 500 apps and ten custom lists of 60.
std::string benchIndex() {
  Array defines;
  for (int list = 0; list < 10; ++list) {
    // Bases 100 apart with 60 apps each keep the custom lists from sharing ids: list 3 holds
    // 900300 to 900359, and list 4 starts at 900400.
    Value entry = indexSection(900000 + list * 100, 60);
    entry.set("name", "精选 " + std::to_string(list));
    entry.set("url", "http://market.example/data/custom-" + std::to_string(list) + "-p1.json");
    defines.push_back(entry);
  }
  const Value cover(Dictionary{{"t", "album"}, {"id", 3}, {"c", "http://img.example/c.png"}, {"data", Value(Array{})}});
  // The four large sections start 100,000 ids apart and hold 700 apps each, so no app appears
  // twice. With the custom lists that makes 4 * 700 + 10 * 60 = 3,400 apps. The three cover
  // sections share one album entry whose own data is empty.
  const Value index(Dictionary{{"errno", "0"},
                               {"data_nav", Value(Dictionary{{"data", Value::array({cover})}})},
                               {"data_rec", Value(Dictionary{{"data", Value::array({cover})}})},
                               {"data_rec2", Value(Dictionary{{"data", Value::array({cover})}})},
                               {"data_hot", indexSection(100000, 700)},
                               {"data_lf", indexSection(200000, 700)},
                               {"data_app", indexSection(300000, 700)},
                               {"data_game", indexSection(400000, 700)},
                               {"data_define", Value(std::move(defines))},
                               {"data_wallpaper", Value(Dictionary{{"position", 2}, {"wallpaper", 1}})}});
  return platform::writeJSON(index).value_or("");
}

// A market index's reply as the hub hands it on.
MedalNetworkReply indexReply(Value reply) {
  // Inside the body this name means the local reply, not the function. The value is a parameter of
  // its own, so it can be moved into place while a caller that passes a variable keeps using it.
  MedalNetworkReply indexReply;
  indexReply.type = MedalNetwork::kRequestRootAppItems;
  indexReply.value = std::move(reply);
  return indexReply;
}

void BM_MarketIndexWorkerPart(benchmark::State& state) {
  const BenchHome home("bc-market-bench");
  platform::Sandbox::setHome(home.path());
  const std::string text = benchIndex();
  state.counters["bytes"] = static_cast<double>(text.size());
  for (auto _ : state) {
    const Value reply = MedalNetworkHelper::objectWithJsonString(text);
    if (!MedalNetworkHelper::checkReturnValue(reply, 6)) state.SkipWithError("index rejected");
    benchmark::DoNotOptimize(AppItemDataSourceHelper::countOfNewAppInIndex(reply));
    // The change is only built here, not applied to a model; applying it is what
    // BM_MarketIndexMainThreadPart measures.
    AppItemDataSource::ModelChange change = AppItemDataSource::changeFor(indexReply(reply));
    benchmark::DoNotOptimize(change);
    // The catalogue writes the apps back on its own queue afterwards; that is not this reply's time.
    state.PauseTiming();
    // Waiting here also keeps one round's write-back from running on into the next round's
    // measured time.
    dataBaseWrapper::sharedSingleton().waitForWriteBack();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MarketIndexWorkerPart)->Unit(benchmark::kMillisecond);

void BM_MarketIndexMainThreadPart(benchmark::State& state) {
  const BenchHome home("bc-market-bench");
  platform::Sandbox::setHome(home.path());
  // Parsing and building happen once, before the loop. The same change is then applied in every
  // round, so it must stay usable after being called.
  const AppItemDataSource::ModelChange change =
      AppItemDataSource::changeFor(indexReply(MedalNetworkHelper::getDictFromString(benchIndex())));
  for (auto _ : state) {
    // A fresh model each round means the sections always go into an empty one; its construction is
    // part of the measured time.
    AppInfoDataCollection model;
    change(model);
    // The expected row count depends on the sections and custom lists that benchIndex writes, so
    // check it whenever those change.
    if (model.countOfRootRows() != 18) state.SkipWithError("index not applied");
  }
}
BENCHMARK(BM_MarketIndexMainThreadPart)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
