#pragma once
// The web engine for the application's web views: the engine process (batterycare-web-engine, which
// owns WebKitGTK) started when the first web view needs it, and ended a while after the last one
// went, so that a program without web pages neither loads the engine nor keeps its memory.
//
// install() makes every web view made from then on show real pages through the process. The
// process's socket is watched by a DescriptorWatch: messages reach the main loop as they come, and
// an idle program is not woken for the engine. A script's value is waited for (the phone's web view
// answers scripts at once); other messages that come meanwhile are handled after it.
//
// A page's load is work in flight (work_in_flight.h), so the settle point waits for it: from the
// command that may start one (or, for a load the page starts itself, from when its start is heard
// of) until the engine says the page is at rest and what it sent before has been handled, or the
// page, the process or its connection goes. An ended process counts until it is reaped.
//
// In tests and picture runs the proxy setting sends every address of every page to a loopback
// server, so nothing leaves the machine. Main thread only; the test reset ends the process.

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/web_engine/web_engine_protocol.h"

namespace platform {

struct WebEngineOptions {
  // The engine program; empty for defaultProgram().
  std::string program;
  // "http://127.0.0.1:PORT": every address a page asks for goes there; empty for none.
  std::string proxy;
  // How long the process stays after the last web view went, in the run loop's seconds.
  double idleSeconds = 10;
  // The memory each of the engine's WebKit processes may hold, in MB: one past it is ended and its
  // pages fail, as a page that cannot be reached does.
  unsigned memoryLimitMegabytes = web_engine::kDefaultMemoryLimitMegabytes;
  // The processor time, in seconds, each of the engine's web processes may use within a minute
  // (a script that never ends uses a core's worth): one past it is ended and its pages fail, as past
  // the memory bound. The network process is not bound.
  double cpuLimitSeconds = web_engine::kDefaultCpuLimitSeconds;
};

class WebEngineProcess {
 public:
  // Web views made from now on show real pages through the engine process.
  static void install(WebEngineOptions options);
  // The program named by BATTERYCARE_WEB_ENGINE, else the one beside this program, else the build's.
  static std::string defaultProgram();

  // The running engine's process id, or -1 when none runs.
  static pid_t runningProcess();
  // For tests and benchmarks: waits up to that many real milliseconds for the engine's next messages
  // and handles them; false when none came.
  static bool waitForMessages(int milliseconds);
  // For tests, picture runs and benchmarks: handles the engine's messages and the main loop's due
  // work until the condition holds (true) or that many real seconds passed (false). The clock is not
  // moved. Tests use it only for a state a page reaches by itself (after a tap or a script), which
  // no count of work can know of; loads are waited for by the settle point.
  static bool runUntil(const std::function<bool()>& condition, double realSeconds);
  // Ends the engine now (pages still open show nothing more).
  static void stop();

  class Connection;
};

}  // namespace platform
