#pragma once
// The processor bound of the engine's WebKit processes: a page's script that never ends (a hostile
// server's `while(true){}`) held a core for as long as the page stood, and WebKit bounds no
// script's time. So the engine measures, four times a second, what each process's threads asked of
// the processors (the time they ran and the time they waited to run, so that a loaded machine, which
// shares a core out, hides nothing), and ends a process that asked for a whole core for longer than
// the bound, without a pause: its pages then fail as a page that cannot be loaded, as past the
// memory bound (engine_memory_bound.h).

#include <glib.h>
#include <sys/types.h>

#include <cstdint>
#include <map>

namespace web_engine {

class CpuBound {
 public:
  explicit CpuBound(double seconds);
  ~CpuBound();
  CpuBound(const CpuBound&) = delete;
  CpuBound& operator=(const CpuBound&) = delete;

 private:
  // A process as last measured: each thread's nanoseconds run and waiting to run, and since when
  // (monotonic seconds) it has asked for a whole core.
  struct Watched {
    std::map<pid_t, std::uint64_t> threads;
    double lookedAt = 0;
    double busySince = 0;
  };

  static gboolean onMeasure(gpointer self);
  void endProcessesHoldingACore();
  // True when the process asked for a whole core since it was last looked at.
  static bool askedForACore(Watched& watched, pid_t process, double now);

  double seconds_;
  std::map<pid_t, Watched> watched_;
  guint measure_ = 0;
};

}  // namespace web_engine
