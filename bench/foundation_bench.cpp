// Benchmarks of the foundation layer: each function sets up what it needs and leaves nothing behind.
#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"

namespace {

// 100,000 one-shot timers spread over 100 s of manual-clock time, all fired by one advance.
void BM_FireTimersThroughTheManualClock(benchmark::State& state) {
  constexpr int kTimers = 100000;
  auto clock = std::make_shared<platform::ManualClock>();
  platform::Clock::install(clock);
  platform::RunLoop& loop = platform::RunLoop::main();
  for (auto _ : state) {
    int fired = 0;
    for (int i = 0; i < kTimers; ++i) {
      platform::Timer::schedule(i * 0.001, false, [&fired](platform::Timer&) { ++fired; });
    }
    loop.advanceBy(kTimers * 0.001);
    if (fired != kTimers) state.SkipWithError("not every timer fired");
  }
  state.SetItemsProcessed(state.iterations() * kTimers);
  platform::Clock::install(nullptr);
}
BENCHMARK(BM_FireTimersThroughTheManualClock)->Unit(benchmark::kMillisecond);

// 100,000 tasks posted by a worker thread and run by the main loop as they arrive.
void BM_PostTasksFromAWorkerToTheMainLoop(benchmark::State& state) {
  constexpr int kTasks = 100000;
  platform::RunLoop& loop = platform::RunLoop::main();
  for (auto _ : state) {
    int ran = 0;
    std::thread worker([&] {
      for (int i = 0; i < kTasks; ++i) loop.post([&ran] { ++ran; });
    });
    bool finished = loop.runUntil([&] { return ran == kTasks; }, 60);
    worker.join();
    if (!finished) state.SkipWithError("not every task ran");
  }
  state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_PostTasksFromAWorkerToTheMainLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
