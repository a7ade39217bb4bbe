// What the program costs while nothing moves: the built program run in its window on a virtual
// display (Xvfb) on each main tab of a returning home (simulated battery, Chinese, no servers), measured over 20 s starting 10 s after the
// launch: the CPU it spent (utime + stime from /proc/PID/stat) as a share of one core, and the
// frames the window presented (the program's --frame-count file), and its threads at the end. Then the same program headless:
// how often its main thread wakes a second (voluntary context switches over 60 s, starting 10 s in),
// how often all its other threads together do, and its memory at the end of that minute: PSS (alone
// when no other copy of the program runs), RSS (what PSS alone is at most) and the private pages.
// Wall time: the work happens in another process. BATTERYCARE_PROGRAM names another build of the
// program (an older one, to compare); one that cannot count its frames reports -1 frames.

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_home.h"
#include "bench/program_process.h"
#include "bench/virtual_display.h"


namespace {

namespace fs = std::filesystem;

constexpr auto kSettleTime = std::chrono::seconds(10);
constexpr auto kWindowMeasureTime = std::chrono::seconds(20);
constexpr auto kHeadlessMeasureTime = std::chrono::seconds(60);
constexpr int kDisplayNumber = 87;

std::string programPath() {
  const char* other = std::getenv("BATTERYCARE_PROGRAM");
  return other && *other ? other : BC_PROGRAM_BUILD_PATH;
}

bool runToEnd(std::vector<std::string> arguments) {
  pid_t process = spawnQuietly(std::move(arguments));
  int status = 0;
  return process > 0 && ::waitpid(process, &status, 0) == process && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// utime + stime of the process, in seconds.
double cpuSeconds(pid_t process) {
  std::ifstream file("/proc/" + std::to_string(process) + "/stat");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::size_t end = text.rfind(')');
  if (end == std::string::npos) return 0;
  std::istringstream fields(text.substr(end + 2));
  std::string field;
  double ticks = 0;
  // After the name: state is field 3; utime and stime are fields 14 and 15.
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number >= 14) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// A thread's voluntary context switches: each one a sleep that something ended.
long voluntarySwitches(pid_t process, pid_t thread) {
  std::ifstream file("/proc/" + std::to_string(process) + "/task/" + std::to_string(thread) + "/status");
  std::string line;
  while (std::getline(file, line)) {
    if (line.starts_with("voluntary_ctxt_switches:")) return std::stol(line.substr(24));
  }
  return -1;
}

// The voluntary switches of every thread but the main one, by thread: a worker that wakes costs the
// battery as the main thread does.
std::map<pid_t, long> otherThreadsSwitches(pid_t process) {
  std::map<pid_t, long> switches;
  std::error_code failure;
  for (const fs::directory_entry& task : fs::directory_iterator("/proc/" + std::to_string(process) + "/task", failure)) {
    const pid_t thread = static_cast<pid_t>(std::stol(task.path().filename().string()));
    if (thread != process) switches[thread] = voluntarySwitches(process, thread);
  }
  return switches;
}

// Switches made over the span by the threads seen at its end (a thread started during it counts
// from zero).
long switchesSince(const std::map<pid_t, long>& before, const std::map<pid_t, long>& after) {
  long total = 0;
  for (const auto& [thread, count] : after) {
    auto earlier = before.find(thread);
    total += count - (earlier == before.end() ? 0 : earlier->second);
  }
  return total;
}

// The process's threads now: a renderer of its own (a GL rasteriser in software) shows as a
// thread a core.
double threadCount(pid_t process) {
  std::error_code failure;
  fs::directory_iterator tasks("/proc/" + std::to_string(process) + "/task", failure);
  return failure ? -1 : static_cast<double>(std::distance(tasks, fs::directory_iterator{}));
}

double loadAverage() {
  std::ifstream file("/proc/loadavg");
  double load = -1;
  file >> load;
  return load;
}

std::int64_t framesCounted(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::uint64_t frames = 0;
  if (!file.read(reinterpret_cast<char*>(&frames), sizeof frames)) return -1;
  return static_cast<std::int64_t>(frames);
}

// Whether the program has --frame-count (an older build may not).
bool countsFrames() {
  const BenchHome folder("bc-window-usage");
  const std::string usage = folder.path() + "/usage.txt";
  bool counts = runToEnd({"/bin/sh", "-c", "\"$0\" --help > \"$1\"", programPath(), usage});
  std::ifstream file(usage);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return counts && text.find("--frame-count") != std::string::npos;
}

// The home launched twice, as a returning person's: the introduction seen and the agreement
// accepted, so that the tabs are what the window shows. False when a launch failed.
bool prepareReturningHome(const std::string& home) {
  if (home.empty()) return false;
  const BenchHome pictures("bc-window-picture");
  std::error_code failure;
  fs::create_directories(home + "/Library/Preferences", failure);
  std::ofstream(home + "/Library/Preferences/user-defaults.plist")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
         "\t<key>intro_51_foreign_15</key>\n\t<true/>\n\t<key>user_accepted_eula</key>\n\t<true/>\n</dict>\n</plist>\n";
  for (int launch = 0; launch < 2; ++launch) {
    if (!runToEnd({programPath(), "--home", home, "--battery", "simulated", "--language", "zh-Hans", "--locale",
                   "zh_CN", "--snapshot", pictures.path() + "/first.png", "--after", "0"})) {
      return false;
    }
  }
  return true;
}

std::vector<std::string> programArguments(const std::string& home) {
  return {programPath(), "--home", home, "--battery", "simulated", "--language", "zh-Hans", "--locale", "zh_CN"};
}

void BM_WindowAtRestOnATab(benchmark::State& state, const std::string& page) {
  VirtualDisplay display(kDisplayNumber);
  if (!display.ready()) {
    state.SkipWithError("no virtual display (Xvfb)");
    return;
  }
  const BenchHome home("bc-window-home");
  if (!prepareReturningHome(home.path())) {
    state.SkipWithError("the program could not prepare a home");
    return;
  }
  const bool counts = countsFrames();
  const std::string frameFile = home.path() + "/frames.count";
  for (auto _ : state) {
    std::vector<std::string> arguments = programArguments(home.path());
    for (std::string extra : {"--window", "--page", page.c_str()}) arguments.push_back(extra);
    if (counts) {
      arguments.push_back("--frame-count");
      arguments.push_back(frameFile);
    }
    pid_t process = spawnQuietly(arguments, display.environment());
    std::this_thread::sleep_for(kSettleTime);
    const double cpuBefore = cpuSeconds(process);
    const std::int64_t framesBefore = counts ? framesCounted(frameFile) : -1;
    std::this_thread::sleep_for(kWindowMeasureTime);
    const double cpu = cpuSeconds(process) - cpuBefore;
    const std::int64_t frames = counts ? framesCounted(frameFile) - framesBefore : -1;
    const double threads = threadCount(process);
    stopProcess(process);
    const double seconds = std::chrono::duration<double>(kWindowMeasureTime).count();
    state.SetIterationTime(seconds);
    state.counters["cpu_percent_of_a_core"] = cpu / seconds * 100;
    state.counters["frames_presented"] = static_cast<double>(frames);
    state.counters["threads"] = threads;
    state.counters["load_average"] = loadAverage();
  }
}
BENCHMARK_CAPTURE(BM_WindowAtRestOnATab, state, std::string("state"))->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_WindowAtRestOnATab, charge, std::string("charge"))->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_WindowAtRestOnATab, market, std::string("market"))->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_WindowAtRestOnATab, clear, std::string("clear"))->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_WindowAtRestOnATab, storage, std::string("storage"))->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

void BM_HeadlessWakeUpsAtRest(benchmark::State& state) {
  const BenchHome home("bc-window-home");
  if (!prepareReturningHome(home.path())) {
    state.SkipWithError("the program could not prepare a home");
    return;
  }
  for (auto _ : state) {
    std::vector<std::string> arguments = programArguments(home.path());
    arguments.push_back("--headless");
    pid_t process = spawnQuietly(arguments);
    std::this_thread::sleep_for(kSettleTime);
    const long switchesBefore = voluntarySwitches(process, process);
    const std::map<pid_t, long> othersBefore = otherThreadsSwitches(process);
    const double cpuBefore = cpuSeconds(process);
    std::this_thread::sleep_for(kHeadlessMeasureTime);
    const long switches = voluntarySwitches(process, process) - switchesBefore;
    const long otherSwitches = switchesSince(othersBefore, otherThreadsSwitches(process));
    const double cpu = cpuSeconds(process) - cpuBefore;
    const double proportionalMegabytes = proportionalSetMegabytes(process);
    const double residentMegabytes = rollupMegabytes(process, {"Rss:"});
    const double privateMegabytes = rollupMegabytes(process, {"Private_Clean:", "Private_Dirty:"});
    stopProcess(process);
    const double seconds = std::chrono::duration<double>(kHeadlessMeasureTime).count();
    state.SetIterationTime(seconds);
    state.counters["main_thread_wakeups_a_second"] = static_cast<double>(switches) / seconds;
    state.counters["other_threads_wakeups_a_second"] = static_cast<double>(otherSwitches) / seconds;
    state.counters["pss_megabytes"] = proportionalMegabytes;
    state.counters["rss_megabytes"] = residentMegabytes;
    state.counters["private_megabytes"] = privateMegabytes;
    state.counters["cpu_percent_of_a_core"] = cpu / seconds * 100;
    state.counters["load_average"] = loadAverage();
  }
}
BENCHMARK(BM_HeadlessWakeUpsAtRest)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
