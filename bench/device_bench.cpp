// Costs of the device readers that the application calls on timers: the process table (read by the
// installed-apps ranking), memory statistics (the memory gauges, every second on their screen), the
// reachability answer (before every request), and parsing a whole night's battery script.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "platform/device/battery_script.h"
#include "platform/device/reachability.h"
#include "platform/device/system_readers.h"

namespace {

void BM_ProcessTable(benchmark::State& state) {
  std::size_t count = 0;
  for (auto _ : state) {
    auto table = platform::SystemReaders::processes();
    count = table ? table->size() : 0;
    benchmark::DoNotOptimize(table);
  }
  state.counters["processes"] = static_cast<double>(count);
}
BENCHMARK(BM_ProcessTable)->Unit(benchmark::kMillisecond);

void BM_MemoryStatistics(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(platform::SystemReaders::memoryStatistics());
}
BENCHMARK(BM_MemoryStatistics)->Unit(benchmark::kMicrosecond);

void BM_ReachabilityStatus(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(platform::Reachability::systemStatus());
}
BENCHMARK(BM_ReachabilityStatus)->Unit(benchmark::kMicrosecond);

void BM_ParseNightScript(benchmark::State& state) {
  // A reading a minute for eight hours.
  std::string script = "# night\n";
  for (int minute = 0; minute < 480; ++minute) {
    char line[64];
    std::snprintf(line, sizeof line, "%d %.3f %s\n", minute * 60, 0.2 + minute * 0.8 / 480,
                  minute < 479 ? "charging" : "full");
    script += line;
  }
  for (auto _ : state) benchmark::DoNotOptimize(platform::parseBatteryScript(script));
}
BENCHMARK(BM_ParseNightScript)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
