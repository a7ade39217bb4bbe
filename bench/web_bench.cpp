// The web engine: the first page shown (the engine process's start included), a second page, and
// the memory of the program and the engine's processes with a page open and a minute after it
// closed. Wall time: the work happens in other processes.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "platform/foundation/clock.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/run_loop.h"
#include "platform/host/web_engine_process.h"
#include "platform/ui/web_view.h"

namespace {

constexpr double kWebBenchSeconds = 60;

std::string eulaURL(const char* name) { return "file://" + platform::Resources::root() + "/" + name + ".html"; }

// Loads the page and waits until it has finished and its picture is there.
bool showPage(platform::WebView& web, const std::string& url) {
  platform::URLRequest request;
  request.url = url;
  web.loadRequest(request);
  platform::RunLoop::main().runUntilIdle();
  return platform::WebEngineProcess::runUntil([&] { return !web.isLoading(); }, kWebBenchSeconds);
}

// Proportional set size in kilobytes, from /proc/<pid>/smaps_rollup.
long pssKilobytes(pid_t process) {
  std::ifstream rollup("/proc/" + std::to_string(process) + "/smaps_rollup");
  std::string line;
  while (std::getline(rollup, line)) {
    if (line.rfind("Pss:", 0) == 0) return std::atol(line.c_str() + 4);
  }
  return 0;
}

pid_t parentOf(pid_t process) {
  std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(text.substr(close + 2));
  char state = 0;
  pid_t parent = 0;
  rest >> state >> parent;
  return parent;
}

// This process and every process under it (the engine, its display server, WebKit's processes).
std::set<pid_t> processTree() {
  std::set<pid_t> tree{getpid()};
  bool grew = true;
  while (grew) {
    grew = false;
    DIR* folder = opendir("/proc");
    while (dirent* entry = folder ? readdir(folder) : nullptr) {
      pid_t process = std::atoi(entry->d_name);
      if (process > 0 && !tree.contains(process) && tree.contains(parentOf(process))) {
        tree.insert(process);
        grew = true;
      }
    }
    if (folder) closedir(folder);
  }
  return tree;
}

long treePssKilobytes() {
  long total = 0;
  for (pid_t process : processTree()) total += pssKilobytes(process);
  return total;
}

void installEngine() {
  // Nothing leaves the machine: the agreement pages are local, anything else is refused.
  platform::WebEngineProcess::install({.program = {}, .proxy = "http://127.0.0.1:9", .idleSeconds = 10});
}

void BM_WebFirstPageWithEngineStart(benchmark::State& state) {
  installEngine();
  for (auto _ : state) {
    platform::WebEngineProcess::stop();
    auto web = std::make_shared<platform::WebView>(platform::Rect(0, 0, 320, 416));
    if (!showPage(*web, eulaURL("EULA_zh"))) state.SkipWithError("the page did not load");
  }
  platform::WebEngineProcess::stop();
}
BENCHMARK(BM_WebFirstPageWithEngineStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_WebSecondPage(benchmark::State& state) {
  installEngine();
  auto web = std::make_shared<platform::WebView>(platform::Rect(0, 0, 320, 416));
  showPage(*web, eulaURL("EULA_zh"));
  const char* pages[] = {"EULA_enus", "EULA_tw"};
  int next = 0;
  for (auto _ : state) {
    if (!showPage(*web, eulaURL(pages[next++ % 2]))) state.SkipWithError("the page did not load");
  }
  web.reset();
  platform::WebEngineProcess::stop();
}
BENCHMARK(BM_WebSecondPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// Memory before any page, with one open, and a minute after it closed (on a manual clock, so the
// engine's idle end comes as it would a minute later).
void BM_WebMemory(benchmark::State& state) {
  auto clock = std::make_shared<platform::ManualClock>(1.7e9);
  platform::Clock::install(clock);
  installEngine();
  long before = 0, open = 0, closed = 0;
  for (auto _ : state) {
    before = treePssKilobytes();
    auto web = std::make_shared<platform::WebView>(platform::Rect(0, 0, 320, 416));
    showPage(*web, eulaURL("EULA_zh"));
    open = treePssKilobytes();
    std::set<pid_t> engineProcesses = processTree();
    engineProcesses.erase(getpid());
    web.reset();
    platform::RunLoop::main().advanceBy(60);
    platform::WebEngineProcess::runUntil([] { return platform::WebEngineProcess::runningProcess() < 0; }, 10);
    // The engine's processes take a moment to end after it let go; the minute is long past by then.
    platform::WebEngineProcess::runUntil(
        [&] {
          for (pid_t process : engineProcesses) {
            if (kill(process, 0) == 0) return false;
          }
          return true;
        },
        kWebBenchSeconds);
    closed = treePssKilobytes();
  }
  state.counters["pss_before_MB"] = static_cast<double>(before) / 1024;
  state.counters["pss_page_open_MB"] = static_cast<double>(open) / 1024;
  state.counters["pss_minute_after_MB"] = static_cast<double>(closed) / 1024;
  platform::Clock::install(std::make_shared<platform::SystemClock>());
}
BENCHMARK(BM_WebMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
