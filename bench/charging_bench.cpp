// Costs of the charging tab: one frame of its water (drawn 16 to 30 times a second while the tab
// shows and the battery is not lying still), alone and as the window draws it (the water and the
// labels over it redrawn, the damaged area found and that area of the screen drawn again at the
// window's zoom of 1), the same frame presented in a desktop window on a virtual display (Xvfb)
// as the program's window does, and the process's CPU use over real seconds of the
// main loop with the tab on screen: with the animation flag saying no (the night screen covers it),
// with a full battery lying still, with the water moving while it charges, and with the
// application in the background.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "battery/charging/charging_animation_flag.h"
#include "battery/charging/charging_view_controller.h"
#include "battery/charging/charging_water_flow_view.h"
#include "battery/core/battery_charging.h"
#include "bench/bench_home.h"
#include "bench/virtual_display.h"
#include "platform/device/battery_script.h"
#include "platform/device/device.h"
#include "platform/device/scripted_battery_source.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/graphics/graphics_context.h"
#include "platform/host/desktop_window.h"
#include "platform/host/status_bar_items.h"
#include "platform/host/window_frames.h"
#include "platform/ui/application.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_changes.h"
#include "platform/ui/screen.h"
#include "platform/ui/screen_damage.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/update_cycle.h"
#include "platform/ui/window.h"

// Font libraries keep their caches for the life of the process by design.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libpango\nleak:libharfbuzz.so\nleak:libcairo.so\nleak:libglib-2.0.so\n";
}

namespace {

double processCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The environment below is made once for the program and never destroyed; its home is a static of
// its own, so that it still goes at exit.
const BenchHome& chargingBenchHome() {
  static const BenchHome home("bc-charging-bench");
  return home;
}

// A home of its own, the system clock and the charging tab on screen over a battery at the given
// level, made once for the program.
struct ChargingBenchEnvironment {
  explicit ChargingBenchEnvironment(const char* script) {
    platform::Sandbox::setHome(chargingBenchHome().path());
    platform::RunLoop::main().bindToCurrentThread();
    platform::Device::setBatterySource(
        std::make_unique<platform::ScriptedBatterySource>(*platform::parseBatteryScript(script)));
    platform::Application& application = platform::Application::shared();
    application.launch();
    application.becomeActive();
    BatteryCharging::sharedInstance().addObserver(tab.get());
    BatteryCharging::sharedInstance().appControlWillResume(nullptr, {});
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    runFor(3);  // the first readings, the water's easing and the first pulses
  }
  static void runFor(double seconds) { platform::RunLoop::main().runUntilDate(platform::nowSince1970() + seconds); }

  std::shared_ptr<ChargingViewController> tab = std::make_shared<ChargingViewController>();
  std::shared_ptr<platform::NavigationController> navigation = std::make_shared<platform::NavigationController>(tab);
  std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>();
};

void BM_ChargingWaterFrame(benchmark::State& state) {
  auto water = std::make_shared<ChargingWaterFlowView>(platform::Rect(0, 0, 180, 180));
  water->layer().setContentsScale(2);
  water->setLevel(0.55f);
  water->setWaveHeight(30);
  for (auto _ : state) {
    water->setNeedsDisplay();
    water->layer().displayIfNeeded();
    benchmark::DoNotOptimize(water->layer().contents());
  }
}
BENCHMARK(BM_ChargingWaterFrame)->Unit(benchmark::kMicrosecond);

// The tab and its battery are made once for the process, so the figures of another battery run in
// a process of their own (--benchmark_filter); one asked for in the same process reports an error
// instead of a figure.
ChargingBenchEnvironment* environmentFor(benchmark::State& state, const char* script) {
  static ChargingBenchEnvironment* environment = nullptr;
  static std::string environmentScript;
  if (!environment) {
    environment = new ChargingBenchEnvironment(script);
    environmentScript = script;
  }
  if (environmentScript == script) return environment;
  state.SkipWithError("run each battery's figures alone, with --benchmark_filter");
  return nullptr;
}

constexpr const char* kChargingBenchCharging = "0 0.55 charging\n";
constexpr const char* kChargingBenchFull = "0 1.0 full\n";

ChargingWaterFlowView* findWater(platform::View& view) {
  if (auto* water = dynamic_cast<ChargingWaterFlowView*>(&view)) return water;
  for (const auto& subview : view.subviews()) {
    if (ChargingWaterFlowView* water = findWater(*subview)) return water;
  }
  return nullptr;
}

// One frame of the water as the window presents it, but for the upload to the display.
void BM_ChargingTabWindowFrame(benchmark::State& state) {
  ChargingBenchEnvironment* environment = environmentFor(state, kChargingBenchCharging);
  if (!environment) return;
  ChargingAnimationFlag::set(true);
  ChargingWaterFlowView* water = findWater(*environment->window);
  if (!water) {
    state.SkipWithError("the charging tab has no water");
    return;
  }
  water->stopAnimation();  // the frames are the benchmark's own
  platform::ScreenChanges::setListener([] {});
  platform::ScreenDamage damage(1);
  platform::ReusableBitmap bitmap;
  damage.takeDamagedArea();
  double pixels = 0;
  for (auto _ : state) {
    water->setNeedsDisplay();  // as its frame timer does
    platform::UpdateCycle::run();
    const platform::Rect area = damage.takeDamagedArea();
    benchmark::DoNotOptimize(damage.renderArea(bitmap, area));
    pixels += area.width() * area.height();
  }
  state.counters["damaged_points"] = pixels / static_cast<double>(state.iterations());
  platform::ScreenChanges::setListener(nullptr);
  water->startAnimation();
}
BENCHMARK(BM_ChargingTabWindowFrame)->Unit(benchmark::kMicrosecond);

constexpr int kChargingBenchDisplay = 88;

// One frame of the water as the program's window presents it (platform/host's WindowFrames): the
// water drawn, the damaged area found, drawn again and sent to the display server, with the status
// bar's items read as the program has them. The time is the main thread's.
void BM_ChargingTabWindowPresentedFrame(benchmark::State& state) {
  ChargingBenchEnvironment* environment = environmentFor(state, kChargingBenchCharging);
  if (!environment) return;
  VirtualDisplay display(kChargingBenchDisplay);
  if (!display.ready()) {
    state.SkipWithError("no virtual display (Xvfb)");
    return;
  }
  ::setenv("DISPLAY", display.name().c_str(), 1);
  std::string reason;
  std::unique_ptr<platform::DesktopWindow> window =
      platform::DesktopWindow::open("charging bench", platform::Screen::main().bounds().size, 1, &reason);
  ChargingWaterFlowView* water = findWater(*environment->window);
  if (!window || !water) {
    state.SkipWithError(window ? "the charging tab has no water" : reason.c_str());
    return;
  }
  ChargingAnimationFlag::set(true);
  platform::StatusBar::setItemsProvider(platform::readStatusBarItems);
  water->stopAnimation();  // the frames are the benchmark's own
  platform::ScreenChanges::setListener([] {});
  double presented = 0;
  {
    platform::WindowFrames frames(*window, 1);
    frames.present();  // the whole screen
    for (auto _ : state) {
      water->setNeedsDisplay();  // as its frame timer does
      platform::UpdateCycle::run();
      presented += frames.present() ? 1 : 0;
    }
  }
  state.counters["presented_share"] = presented / static_cast<double>(state.iterations());
  platform::ScreenChanges::setListener(nullptr);
  platform::StatusBar::setItemsProvider(nullptr);
  water->startAnimation();
}
BENCHMARK(BM_ChargingTabWindowPresentedFrame)->Unit(benchmark::kMicrosecond);

// One real second of the main loop a run; the counter is the CPU time over the wall time.
void measureIdleSecond(benchmark::State& state, bool animationFlag, const char* script, bool background = false) {
  if (!environmentFor(state, script)) return;
  ChargingAnimationFlag::set(animationFlag);
  if (background) platform::Application::shared().enterBackground();
  ChargingBenchEnvironment::runFor(3);  // the water settles or stops
  double cpu = 0;
  for (auto _ : state) {
    const double before = processCpuSeconds();
    ChargingBenchEnvironment::runFor(1);
    cpu += processCpuSeconds() - before;
  }
  state.counters["cpu_percent"] = 100 * cpu / static_cast<double>(state.iterations());
}

void BM_ChargingTabCoveredByTheNightScreen(benchmark::State& state) {
  measureIdleSecond(state, false, kChargingBenchCharging);
}
BENCHMARK(BM_ChargingTabCoveredByTheNightScreen)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ChargingTabWithTheWaterMoving(benchmark::State& state) {
  measureIdleSecond(state, true, kChargingBenchCharging);
}
BENCHMARK(BM_ChargingTabWithTheWaterMoving)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ChargingTabFullBatteryLyingStill(benchmark::State& state) { measureIdleSecond(state, true, kChargingBenchFull); }
BENCHMARK(BM_ChargingTabFullBatteryLyingStill)->Iterations(5)->Unit(benchmark::kMillisecond);

// The tab as it was left, water moving, with the application in the background.
void BM_ChargingTabInTheBackground(benchmark::State& state) {
  measureIdleSecond(state, true, kChargingBenchCharging, true);
}
BENCHMARK(BM_ChargingTabInTheBackground)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
