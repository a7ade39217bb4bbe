#pragma once
// What the night screen's CPU benchmarks share: the process's CPU time over clock seconds, and the
// night screen brought up over the tab bar's charging page and measured for a bright and then a
// dimmed clock minute.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>

#include "battery/core/battery_charging.h"
#include "plans/night/screen_safe_view_controller.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/window.h"
#include "shell/tabs/tabs_test_support.h"

namespace night_bench {

inline double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

inline double cpuOverClockSeconds(double seconds) {
  const double start = processCpuSeconds();
  platform::RunLoop::main().runUntilDate(platform::nowSince1970() + seconds);
  return processCpuSeconds() - start;
}

// The night screen over the tab bar with the charging page in front, resumed while charging, then a
// bright and a dimmed minute.
inline void measureBrightAndDimmedMinutes(benchmark::State& state) {
  const tabs_testing::ShownTabs shown = tabs_testing::showTabs({"NewStateViewController", "ChargingViewController"});
  shown.tabs->setSelectedIndex(ScreenSafeViewController::kChargeTabIndex);
  ScreenSafeViewController& controller = ScreenSafeViewController::sharedInstance();
  controller.addViewToWindow();
  BatteryCharging::sharedInstance().addObserver(&controller);
  BatteryCharging::sharedInstance().appControlWillResume(nullptr, {});
  platform::RunLoop::main().runUntilDate(platform::nowSince1970() + 2);
  controller.showViewOnScreen();
  for (auto _ : state) {
    state.counters["bright_cpu_percent"] = cpuOverClockSeconds(60) / 60 * 100;
    state.counters["dimmed_cpu_percent"] = cpuOverClockSeconds(60) / 60 * 100;
  }
}

}  // namespace night_bench
