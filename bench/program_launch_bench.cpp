// The program's launch as a person sees it: the built program started in a home of its own, timed
// from its start to the first picture of the screen written (a PNG snapshot taken on the launch's
// first turn), with the CPU the whole process spent and its whole run. A fresh home is a first
// launch; a returning home is a copy of one that has launched twice before. Wall time: the work
// happens in another process. BATTERYCARE_PROGRAM names another build of the program to time (an
// older one, to compare).

#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_home.h"
#include "bench/program_process.h"


namespace {

namespace fs = std::filesystem;
using LaunchClock = std::chrono::steady_clock;

// A launch that takes longer than this is a failure, not a figure.
constexpr int kLaunchLimitMilliseconds = 20000;

struct LaunchFigures {
  double pictureSeconds = 0;  // start to the picture's file written
  double processSeconds = 0;  // start to the process's end
  double cpuSeconds = 0;      // user and system time of the whole process
  bool succeeded = false;
};

double secondsOf(const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; }

// True once an event in the batch names the picture's file, closed after writing or moved into place.
bool namesPicture(const char* events, ssize_t length, const std::string& name) {
  for (ssize_t offset = 0; offset < length;) {
    const auto* event = reinterpret_cast<const inotify_event*>(events + offset);
    if (event->len > 0 && name == event->name) return true;
    offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
  }
  return false;
}

// Waits for the picture's file to appear in the watched folder; false when the process ended or the
// limit passed first.
bool waitForPicture(int watch, const std::string& name, pid_t process) {
  alignas(inotify_event) char events[4096];
  const auto limit = LaunchClock::now() + std::chrono::milliseconds(kLaunchLimitMilliseconds);
  while (LaunchClock::now() < limit) {
    pollfd ready{watch, POLLIN, 0};
    if (::poll(&ready, 1, 50) > 0) {
      ssize_t length = ::read(watch, events, sizeof events);
      if (length > 0 && namesPicture(events, length, name)) return true;
      continue;
    }
    if (::waitpid(process, nullptr, WNOHANG | WNOWAIT) == process) return false;
  }
  return false;
}

std::string programPath() {
  const char* other = std::getenv("BATTERYCARE_PROGRAM");
  return other && *other ? other : BC_PROGRAM_BUILD_PATH;
}

LaunchFigures launch(const std::string& home) {
  LaunchFigures figures;
  const BenchHome pictures("bc-launch-picture");
  const std::string name = "first.png";
  int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch < 0 || ::inotify_add_watch(watch, pictures.path().c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) return figures;
  const std::string picture = pictures.path() + "/" + name;
  std::vector<std::string> arguments{programPath(), "--home",  home,    "--battery", "simulated",
                                     "--snapshot",   picture,   "--after", "0"};
  const auto start = LaunchClock::now();
  const pid_t process = spawnQuietly(std::move(arguments));
  if (process > 0) {
    bool pictured = waitForPicture(watch, name, process);
    const auto pictureTime = LaunchClock::now();
    int status = 0;
    rusage usage{};
    ::wait4(process, &status, 0, &usage);
    const auto end = LaunchClock::now();
    figures.pictureSeconds = std::chrono::duration<double>(pictureTime - start).count();
    figures.processSeconds = std::chrono::duration<double>(end - start).count();
    figures.cpuSeconds = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
    figures.succeeded = pictured && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  ::close(watch);
  return figures;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A launch in a new home of the stem, which the filler fills first; the home goes with the launch.
template <class FillHome>
LaunchFigures launchInANewHome(const std::string& stem, FillHome fillHome) {
  const BenchHome home(stem);
  fillHome(home.path());
  return launch(home.path());
}

// Runs a launch per iteration in a new home of the stem that the filler fills, and reports the
// medians in milliseconds beside the mean of the picture times.
template <class FillHome>
void measureLaunches(benchmark::State& state, const std::string& stem, FillHome fillHome) {
  std::vector<double> pictures, processes, cpus;
  for (auto _ : state) {
    LaunchFigures figures = launchInANewHome(stem, fillHome);
    if (!figures.succeeded) {
      state.SkipWithError("the program wrote no picture or failed");
      return;
    }
    state.SetIterationTime(figures.pictureSeconds);
    pictures.push_back(figures.pictureSeconds * 1000);
    processes.push_back(figures.processSeconds * 1000);
    cpus.push_back(figures.cpuSeconds * 1000);
  }
  state.counters["picture_median_ms"] = median(pictures);
  state.counters["process_median_ms"] = median(processes);
  state.counters["cpu_median_ms"] = median(cpus);
}

void BM_LaunchToFirstPictureFreshHome(benchmark::State& state) {
  measureLaunches(state, "bc-launch-fresh", [](const std::string&) {});
}
BENCHMARK(BM_LaunchToFirstPictureFreshHome)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// The returning home launched twice (the second launch settles what a first one leaves to the next),
// then copied afresh for each launch so that every launch finds the same home.
void BM_LaunchToFirstPictureReturningHome(benchmark::State& state) {
  const BenchHome prepared("bc-launch-prepared");
  for (int launchNumber = 0; launchNumber < 2; ++launchNumber) {
    if (!launch(prepared.path()).succeeded) {
      state.SkipWithError("the program could not prepare a home");
      return;
    }
  }
  measureLaunches(state, "bc-launch-returning", [&](const std::string& home) {
    std::error_code failure;
    fs::copy(prepared.path(), home, fs::copy_options::recursive | fs::copy_options::overwrite_existing, failure);
  });
}
BENCHMARK(BM_LaunchToFirstPictureReturningHome)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
