#pragma once
// The processor bound of the engine's web processes: a page's script that never ends (a hostile
// server's `while(true){}`) held a core for as long as the page stood, and WebKit bounds no script's
// time. So the engine measures, four times a second, the processor time each web process has used
// (its threads' run time, never their wait for a core: on a loaded machine every thread waits, so
// an ordinary page looked as busy as a script that never ends), and ends one that used the bound's
// seconds within the last kWindowSeconds; its pages then fail as a page that cannot be loaded, as
// past the memory bound (engine_memory_bound.h). A script that never ends uses all the core it is
// given, so it meets the program's 5 s in 5 s on an idle machine and in 10 s on one that gives it
// half a core; it is ended as long as it gets more than a twelfth of one. An ordinary page uses a
// fraction of a second to load, however long it waits for a core.
//
// The network process, which serves every page, is never ended. Nor is a process that has just
// started: what it uses before WebKit has heard its id is its start, not its page's, and is not
// counted; and while WebKit waits to hear a new process's id no process is ended, since WebKit
// aborts the whole engine when that process ends first (webKitAwaitsAProcessId).

#include <glib.h>
#include <sys/types.h>

#include <deque>
#include <map>

namespace web_engine {

class CpuBound {
 public:
  // The window over which a process's processor time is added up, in seconds.
  static constexpr double kWindowSeconds = 60;

  explicit CpuBound(double seconds);
  ~CpuBound();
  CpuBound(const CpuBound&) = delete;
  CpuBound& operator=(const CpuBound&) = delete;

 private:
  // One look at a process: when (monotonic seconds), and the processor seconds it had used by then.
  struct Sample {
    double at = 0;
    double used = 0;
  };

  static gboolean onMeasure(gpointer self);
  void endProcessesPastTheBound();

  double seconds_;
  // Each web process's looks, the oldest at or just before the window's start.
  std::map<pid_t, std::deque<Sample>> watched_;
  guint measure_ = 0;
};

}  // namespace web_engine
