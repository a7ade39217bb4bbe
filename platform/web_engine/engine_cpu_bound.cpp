#include "platform/web_engine/engine_cpu_bound.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "platform/web_engine/engine_processes.h"

namespace web_engine {

namespace {

constexpr guint kMeasureMilliseconds = 250;

// The processor seconds the process has used, user and system, its ended threads' included (the
// 14th and 15th fields of its stat, in clock ticks); none once it is gone.
std::optional<double> processorSeconds(pid_t process) {
  std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  // "pid (name) state ...": the name may hold anything but the last ") ".
  const std::size_t nameEnd = line.rfind(") ");
  if (nameEnd == std::string::npos) return std::nullopt;
  std::istringstream fields(line.substr(nameEnd + 2));
  std::string skipped;
  for (int field = 3; field < 14; ++field) fields >> skipped;
  unsigned long long user = 0;
  unsigned long long system = 0;
  if (!(fields >> user >> system)) return std::nullopt;
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double monotonicSeconds() { return static_cast<double>(g_get_monotonic_time()) / G_USEC_PER_SEC; }

}  // namespace

CpuBound::CpuBound(double seconds) : seconds_(seconds), measure_(g_timeout_add(kMeasureMilliseconds, &onMeasure, this)) {}

CpuBound::~CpuBound() { g_source_remove(measure_); }

gboolean CpuBound::onMeasure(gpointer self) {
  static_cast<CpuBound*>(self)->endProcessesPastTheBound();
  return G_SOURCE_CONTINUE;
}

// WebKit hears of the end as of a crash and starts a new process for the page's next load.
void CpuBound::endProcessesPastTheBound() {
  const double now = monotonicSeconds();
  const bool starting = webKitAwaitsAProcessId();
  std::map<pid_t, std::deque<Sample>> stillThere;
  for (pid_t process : webKitWebProcesses()) {
    auto found = watched_.find(process);
    // A process is looked at from once WebKit has heard its id: its start is not its page's.
    if (found == watched_.end() && starting) continue;
    const std::optional<double> used = processorSeconds(process);
    if (!used) continue;
    std::deque<Sample> samples = found == watched_.end() ? std::deque<Sample>() : std::move(found->second);
    samples.push_back({now, *used});
    while (samples.size() > 1 && samples[1].at <= now - kWindowSeconds) samples.pop_front();
    const Sample& first = samples.front();
    if (starting || *used - first.used < seconds_) {
      stillThere[process] = std::move(samples);
      continue;
    }
    kill(process, SIGKILL);
    std::fprintf(stderr,
                 "batterycare-web-engine: a WebKit web process used %.1f s of processor time in %.1f s, past its bound "
                 "of %.1f s in %.0f s; ended\n",
                 *used - first.used, now - first.at, seconds_, kWindowSeconds);
  }
  watched_ = std::move(stillThere);
}

}  // namespace web_engine
