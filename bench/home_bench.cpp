// The home tab redraws its battery block on every battery event and every 60 s, also while another
// tab is shown: the time estimate and the block's update (rounding, texts and their measuring)
// must stay far below a frame.
//
// A row of its guidance list in the warning colour pulses its icon without end, so a window shows
// the home at 60 frames a second: one such frame (the animation's step, the damaged area found,
// drawn again and sent to a desktop window on a virtual display, Xvfb) beside a frame of the whole
// window drawn again, at the window's zoom (the argument). The counters give the window pixels
// the frames sent, on average and at most (only rows that differ from those shown are sent, the
// part's width each). The time is the main thread's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "bench/bench_home.h"
#include "bench/virtual_display.h"
#include "battery/core/battery.h"
#include "net/config/remote_switch_config.h"
#include "platform/device/battery_script.h"
#include "platform/device/device.h"
#include "platform/device/reachability.h"
#include "platform/device/scripted_battery_source.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/host/desktop_window.h"
#include "platform/host/window_frames.h"
#include "platform/ui/animator.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/screen_changes.h"
#include "platform/ui/table_view.h"
#include "platform/ui/update_cycle.h"
#include "platform/ui/window.h"
#include "shell/home/electricity_bar_view.h"
#include "shell/home/function_direction_cell.h"
#include "shell/home/function_direction_data.h"
#include "shell/home/function_direction_table_view.h"
#include "shell/home/function_direction_view.h"
#include "shell/home/new_state_view_controller.h"
#include "tools/memory/mem_booster.h"
#include "tools/memory/memory_boost_test_support.h"
#include "tools/storage/storage_helper.h"

// Font libraries keep their caches, and SDL its session-bus connection, for the life of the process
// by design.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libpango\nleak:libharfbuzz.so\nleak:libcairo.so\n"
         "leak:libglib-2.0.so\n";
}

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

const BenchHome& homeBenchHome() {
  static const BenchHome home("bc-home-bench");
  return home;
}

// The home tab on screen in Chinese, with the cleaning tabs switched on and a disk never cleaned,
// so that the storage row warns and pulses; memory is calm. On a clock of its own, which each
// frame moves on by the animations' frame interval. Made once for the program.
struct HomePulseEnvironment {
  HomePulseEnvironment() {
    platform::Sandbox::setHome(homeBenchHome().path());
    platform::Clock::install(clock);
    platform::RunLoop::main().bindToCurrentThread();
    platform::Languages::setPreferred({"zh-Hans"});
    platform::DeviceProfile profile;
    profile.modelIdentifier = "iPhone4,1";
    profile.model = "iPhone";
    profile.systemVersion = "6.1";
    platform::Device::setProfile(profile);
    platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
    platform::Device::setBatterySource(
        std::make_unique<platform::ScriptedBatterySource>(*platform::parseBatteryScript("0 0.8 unplugged\n")));
    RemoteSwitchConfigManager::sharedSingleton()._doUpdateWithConfig(std::make_shared<RemoteSwitchConfig>(
        platform::Value::dictionary({{"i.s.c", 1}, {"i.s.a", 1}})));
    MemBooster::sharedInstance().setMemorySource(std::make_shared<memorytest::ScriptedMemory>(30, 70));
    StorageHelper::setVolumeSource([] { return StorageVolumeFigures{16ull << 30, 1536ull * 1024 * 1024}; });
    platform::Application::shared().launch();
    platform::Application::shared().becomeActive();
    Battery::sharedInstance();
    home = NewStateViewController::create();
    navigation = std::make_shared<platform::NavigationController>(home);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    platform::RunLoop::main().advanceBy(5);  // the rows' fade-in, and the pulse begun
  }

  bool storageRowPulses() const {
    for (const auto& cell : home->functionDirectionView()->tableView().visibleCells()) {
      auto* row = dynamic_cast<FunctionDirectionCell*>(cell.get());
      if (row && row->isPulsing()) return true;
    }
    return false;
  }

  std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>(1700000000.0);
  std::shared_ptr<NewStateViewController> home;
  std::shared_ptr<platform::NavigationController> navigation;
  std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
};

constexpr int kHomeBenchDisplay = 89;

// Frames of the pulsing home presented in a desktop window at the argument's zoom; with
// `wholeWindow` each frame draws the whole window again, as a window that did not know where the
// screen changed would.
void presentPulseFrames(benchmark::State& state, bool wholeWindow) {
  static HomePulseEnvironment* environment = new HomePulseEnvironment();
  if (!environment->storageRowPulses()) {
    state.SkipWithError("no row of the home pulses");
    return;
  }
  VirtualDisplay display(kHomeBenchDisplay);
  if (!display.ready()) {
    state.SkipWithError("no virtual display (Xvfb)");
    return;
  }
  ::setenv("DISPLAY", display.name().c_str(), 1);
  const int zoom = static_cast<int>(state.range(0));
  std::string reason;
  std::unique_ptr<platform::DesktopWindow> window =
      platform::DesktopWindow::open("home bench", platform::Screen::main().bounds().size, zoom, &reason);
  if (!window) {
    state.SkipWithError(reason.c_str());
    return;
  }
  platform::ScreenChanges::setListener([] {});
  double presented = 0;
  double pixels = 0;
  std::uint64_t mostPixels = 0;
  {
    platform::WindowFrames frames(*window, zoom);
    frames.present();  // the whole screen
    for (auto _ : state) {
      platform::RunLoop::main().advanceBy(platform::Animator::kFrameInterval);  // the pulse's step
      if (wholeWindow) platform::ScreenChanges::screenChanged();
      platform::UpdateCycle::run();
      const std::uint64_t before = window->presentedPixels();
      presented += frames.present() ? 1 : 0;
      const std::uint64_t sent = window->presentedPixels() - before;
      pixels += static_cast<double>(sent);
      mostPixels = std::max(mostPixels, sent);
    }
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["presented_share"] = presented / iterations;
  state.counters["pixels_sent_a_frame"] = pixels / iterations;
  state.counters["most_pixels_in_a_frame"] = static_cast<double>(mostPixels);
  platform::ScreenChanges::setListener(nullptr);
}

void BM_HomePulseFrame(benchmark::State& state) { presentPulseFrames(state, false); }
BENCHMARK(BM_HomePulseFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_HomeWholeWindowFrame(benchmark::State& state) { presentPulseFrames(state, true); }
BENCHMARK(BM_HomeWholeWindowFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
