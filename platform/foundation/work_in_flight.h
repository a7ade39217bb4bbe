#pragma once
// Work that another thread may still hand to the main loop, counted by kind: background jobs, HTTP
// transfers, the web engine's pages and answers, a loopback server's requests. A kind's count rises
// before its work is given and falls only after the work's last post to the main loop, so whoever
// finds every count at zero and then nothing due on the main loop knows that nothing is left that
// can still reach it (RunLoop::runUntilAtRest). Any thread.

#include <atomic>
#include <string>
#include <vector>

namespace platform {

class WorkInFlight {
 public:
  // Kinds live for the process: make them function-local statics that are never destroyed.
  explicit WorkInFlight(std::string name);
  WorkInFlight(const WorkInFlight&) = delete;
  WorkInFlight& operator=(const WorkInFlight&) = delete;

  void begin();
  void end();
  int count() const;
  const std::string& name() const;

  // Every kind with work in flight, as "name (count)", in the order the kinds were made; empty
  // when nothing is in flight.
  static std::vector<std::string> busy();

 private:
  ~WorkInFlight() = default;
  friend struct WorkInFlightRegistry;

  const std::string name_;
  std::atomic<int> count_{0};
};

}  // namespace platform
