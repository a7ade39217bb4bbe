// Costs of the device tools' repeated work: the device information screen's once-a-second
// readings (processor, memory and storage), one tick of the storage clean's megabyte count-down
// (it redraws its figure up to a hundred times a second) and the memory boost's result figures.

#include <benchmark/benchmark.h>

#include "platform/foundation/run_loop.h"
#include "tools/deviceinfo/device_readings.h"
#include "tools/memory/beat_users.h"
#include "tools/storage/storage_progress_widgets.h"

namespace {

void BM_DeviceInformationReadings(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(DeviceReadings::getCPUInfo());
    benchmark::DoNotOptimize(DeviceReadings::getMemoryInfo());
    benchmark::DoNotOptimize(DeviceReadings::getDiskInfo());
  }
}
BENCHMARK(BM_DeviceInformationReadings);

void BM_StorageCountDownTick(benchmark::State& state) {
  platform::RunLoop::main().bindToCurrentThread();
  auto countDown = std::make_shared<SpaceCountDownView>(platform::Rect(0, 0, 320, 141));
  countDown->updateInitialDisplay(300ull << 20);
  for (auto _ : state) {
    countDown->updateInitialDisplay(static_cast<std::uint64_t>(state.iterations() % 999 + 1) << 20);
  }
}
BENCHMARK(BM_StorageCountDownTick);

void BM_MemoryBoostResultFigures(benchmark::State& state) {
  const MemoryBoostResult result{0.62f, 0.41f, 187, 5321, 1ull << 30};
  std::uint32_t random = 0;
  for (auto _ : state) benchmark::DoNotOptimize(MemoryBoostFigures::dataArrayWithCanReleaseMB(result, random++));
}
BENCHMARK(BM_MemoryBoostResultFigures);

}  // namespace

BENCHMARK_MAIN();
