#include "platform/web_engine/engine_cpu_bound.h"

#include <dirent.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

#include "platform/web_engine/engine_processes.h"

namespace web_engine {

namespace {

constexpr guint kMeasureMilliseconds = 250;
// Of the time between two looks, the share a process must ask for to count as holding a core: a
// thread that never stops runs or waits all of it, give or take the scheduler's ticks.
constexpr double kBusyShare = 0.9;

// Each thread's nanoseconds run and waiting to run (its schedstat's first two figures).
std::map<pid_t, std::uint64_t> threadDemands(pid_t process) {
  std::map<pid_t, std::uint64_t> demands;
  const std::string tasksFolder = "/proc/" + std::to_string(process) + "/task";
  DIR* tasks = opendir(tasksFolder.c_str());
  if (!tasks) return demands;
  while (const dirent* task = readdir(tasks)) {
    if (task->d_name[0] == '.') continue;
    std::ifstream schedstat(tasksFolder + "/" + task->d_name + "/schedstat");
    std::uint64_t ran = 0;
    std::uint64_t waited = 0;
    if (schedstat >> ran >> waited) demands[static_cast<pid_t>(std::stol(task->d_name))] = ran + waited;
  }
  closedir(tasks);
  return demands;
}

double monotonicSeconds() { return static_cast<double>(g_get_monotonic_time()) / G_USEC_PER_SEC; }

}  // namespace

CpuBound::CpuBound(double seconds) : seconds_(seconds), measure_(g_timeout_add(kMeasureMilliseconds, &onMeasure, this)) {}

CpuBound::~CpuBound() { g_source_remove(measure_); }

gboolean CpuBound::onMeasure(gpointer self) {
  static_cast<CpuBound*>(self)->endProcessesHoldingACore();
  return G_SOURCE_CONTINUE;
}

// A thread that started since the last look asked for all it has; one that ended is no longer asked
// of, which can only make the process look less busy.
bool CpuBound::askedForACore(Watched& watched, pid_t process, double now) {
  std::map<pid_t, std::uint64_t> threads = threadDemands(process);
  std::uint64_t asked = 0;
  for (const auto& [thread, demand] : threads) {
    auto before = watched.threads.find(thread);
    asked += before == watched.threads.end() ? demand : demand - std::min(demand, before->second);
  }
  const double elapsed = now - watched.lookedAt;
  watched.threads = std::move(threads);
  watched.lookedAt = now;
  return static_cast<double>(asked) >= kBusyShare * elapsed * 1e9;
}

// WebKit hears of the end as of a crash and starts a new process for the page's next load.
void CpuBound::endProcessesHoldingACore() {
  const double now = monotonicSeconds();
  std::map<pid_t, Watched> stillThere;
  for (pid_t process : webKitProcesses()) {
    auto found = watched_.find(process);
    if (found == watched_.end()) {
      stillThere[process] = Watched{threadDemands(process), now, now};
      continue;
    }
    Watched watched = std::move(found->second);
    if (!askedForACore(watched, process, now)) watched.busySince = now;
    if (now - watched.busySince < seconds_) {
      stillThere[process] = std::move(watched);
      continue;
    }
    kill(process, SIGKILL);
    std::fprintf(stderr, "batterycare-web-engine: a WebKit process held a core for %.1f s, past its bound of %.1f s; ended\n",
                 now - watched.busySince, seconds_);
  }
  watched_ = std::move(stillThere);
}

}  // namespace web_engine
