// The home tab redraws its battery block on every battery event and every 60 s, also while another
// tab is shown: the time estimate and the block's update (rounding, texts and their measuring)
// must stay far below a frame.

#include <benchmark/benchmark.h>

#include <memory>

#include "shell/home/electricity_bar_view.h"
#include "shell/home/function_direction_data.h"

namespace {

void BM_HomeTimeEstimate(benchmark::State& state) {
  FunctionDirectionData& data = FunctionDirectionData::sharedSingleton();
  float level = 0.01f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(data.timeRemainWithBatteryPercent(level));
    level = level >= 1.0f ? 0.01f : level + 0.01f;
  }
}
BENCHMARK(BM_HomeTimeEstimate);

void BM_HomeBatteryBlockUpdate(benchmark::State& state) {
  auto bar = std::make_shared<ElectricityBarView>(platform::Rect(0, 45, 180, 75));
  int step = 0;
  for (auto _ : state) {
    const float level = static_cast<float>(step % 100) / 100.0f;
    bar->showAnimated(false, level, step % 24, step % 60, 0.8f, 0.4f, 0.4f);
    ++step;
  }
}
BENCHMARK(BM_HomeBatteryBlockUpdate);

}  // namespace

BENCHMARK_MAIN();
