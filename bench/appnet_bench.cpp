// Recording an action, the call every screen makes as it appears or is used: a record is made
// (with its local day formatted), filed under the recorder's lock and merged into the day's counter.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_home.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/sandbox.h"

namespace {

// The recorder and its home are made once for the program; the home goes at exit, after the recorder.
std::shared_ptr<TqmStat> benchStat() {
  static const BenchHome home("bc-appnet-bench");
  static std::shared_ptr<TqmStat> stat = [] {
    platform::Sandbox::setHome(home.path());
    return TqmStat::initSharedInstanceWithArgsEnviroment(TqmStatInitArgs::argsWithEnviroment({}));
  }();
  return stat;
}

void BM_TrackPageview(benchmark::State& state) {
  std::shared_ptr<TqmStat> stat = benchStat();
  for (auto _ : state) stat->trackPageviewOnlyV5("view.charge");
}
BENCHMARK(BM_TrackPageview);

void BM_TrackFuncUsing(benchmark::State& state) {
  std::shared_ptr<TqmStat> stat = benchStat();
  const std::string funcs[] = {"clean", "boost", "share", "charge"};
  std::size_t i = 0;
  for (auto _ : state) stat->trackFuncUsingOnlyV5(funcs[i++ % 4]);
}
BENCHMARK(BM_TrackFuncUsing);

// What the hourly upload spends before it sends: the record lines of a day's records, encrypted
// and compressed.
void BM_UploadBody(benchmark::State& state) {
  std::vector<TqmStatV5Record> records;
  for (int i = 0; i < state.range(0); ++i) {
    records.push_back(*TqmStatV5Record::fromDictionary({{"actionname", platform::Value("ios_battery_func_using_times")},
                                                        {"func", platform::Value("func" + std::to_string(i))},
                                                        {"times", platform::Value(i)}}));
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(TqmStatV5RecordUploader::_dataForRecords(records, TqmStatV5RecordUploader::kKeyTypeAES128,
                                                                      "0123456789abcdef", true));
  }
}
BENCHMARK(BM_UploadBody)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
