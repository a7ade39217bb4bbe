// Costs of the night screen: the hue shift that tints each themed picture once per theme (a
// full-screen picture of 640 × 1136 pixels), and, when BC_NIGHT_CPU_MINUTE=1 is set, the CPU time
// the process spends with the night screen shown while charging over two minutes of the real clock:
// the first minute bright and breathing, the second dimmed by the one-minute lock.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/bench_home.h"
#include "bench/night_screen_bench_support.h"
#include "plans/night/image_change_color.h"
#include "platform/device/battery_script.h"
#include "platform/device/device.h"
#include "platform/device/scripted_battery_source.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/ui/application.h"
#include "platform/ui/window.h"

namespace {

void BM_NightThemeHueShiftFullScreen(benchmark::State& state) {
  auto pixels = platform::PixelBuffer::make(640, 1136);
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      const auto level = static_cast<std::uint8_t>((x + y) % 256);
      pixels.set(x, y, {0, level, level, level});
    }
  }
  for (auto _ : state) {
    platform::PixelBuffer copy = pixels;
    ImageChangeColor::changeHue(copy, 99);
    benchmark::DoNotOptimize(copy.bytes.data());
  }
  state.SetItemsProcessed(state.iterations() * pixels.width * pixels.height);
}
BENCHMARK(BM_NightThemeHueShiftFullScreen)->Unit(benchmark::kMillisecond);

// CPU seconds over that many seconds of the real clock, spent serving the main loop.
void BM_NightScreenShownForTwoClockMinutes(benchmark::State& state) {
  const char* wanted = std::getenv("BC_NIGHT_CPU_MINUTE");
  if (!wanted || std::string(wanted) != "1") {
    state.SkipWithError("set BC_NIGHT_CPU_MINUTE=1 to spend two minutes measuring");
    return;
  }
  platform::RunLoop::main().bindToCurrentThread();
  const BenchHome home("bc-night-bench");
  platform::Sandbox::setHome(home.path());
  platform::Device::setBatterySource(
      std::make_unique<platform::ScriptedBatterySource>(*platform::parseBatteryScript("0 0.50 charging\n")));
  platform::Application& application = platform::Application::shared();
  application.launch();
  application.becomeActive();
  night_bench::measureBrightAndDimmedMinutes(state);
}
BENCHMARK(BM_NightScreenShownForTwoClockMinutes)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
