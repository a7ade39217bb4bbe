#include "platform/web_engine/engine_memory_bound.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/web_engine/engine_processes.h"

namespace web_engine {

namespace {

// How often the engine measures its WebKit processes: a decode past the bound overshoots it by
// what the process writes in that time.
constexpr guint kMeasureMilliseconds = 100;
// How often a WebKit process measures itself (WebKit's own default is 30 s).
constexpr double kSelfMeasureSeconds = 0.5;

std::size_t residentBytes(pid_t process) {
  std::ifstream statm("/proc/" + std::to_string(process) + "/statm");
  std::size_t size = 0;
  std::size_t resident = 0;
  if (!(statm >> size >> resident)) return 0;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

MemoryBound::MemoryBound(unsigned megabytes)
    : megabytes_(megabytes), measure_(g_timeout_add(kMeasureMilliseconds, &onMeasure, this)) {}

MemoryBound::~MemoryBound() { g_source_remove(measure_); }

WebKitWebContext* MemoryBound::newContext() const {
  WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(settings, megabytes_);
  webkit_memory_pressure_settings_set_kill_threshold(settings, 1.0);
  webkit_memory_pressure_settings_set_poll_interval(settings, kSelfMeasureSeconds);
  webkit_website_data_manager_set_memory_pressure_settings(settings);
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
  auto* context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data,
                                                  "memory-pressure-settings", settings, nullptr));
  g_object_unref(data);
  webkit_memory_pressure_settings_free(settings);
  return context;
}

gboolean MemoryBound::onMeasure(gpointer self) {
  static_cast<const MemoryBound*>(self)->endProcessesPastTheBound();
  return G_SOURCE_CONTINUE;
}

// WebKit hears of the end as of a crash and starts a new process for the page's next load.
void MemoryBound::endProcessesPastTheBound() const {
  const std::size_t bound = static_cast<std::size_t>(megabytes_) << 20;
  for (pid_t child : webKitProcesses()) {
    const std::size_t resident = residentBytes(child);
    if (resident <= bound) continue;
    kill(child, SIGKILL);
    std::fprintf(stderr, "batterycare-web-engine: a WebKit process held %zu MB, past its bound of %u MB; ended\n",
                 resident >> 20, megabytes_);
  }
}

}  // namespace web_engine
