#pragma once
// The engine's WebKit processes (its web and network processes), as the bounds on their memory and
// their processor time find them in /proc.

#include <sys/types.h>

#include <vector>

namespace web_engine {

// The engine's child processes named "WebKit…", whichever of its threads started them.
std::vector<pid_t> webKitProcesses();

// Of those, the web processes alone: the ones that run pages, not the network process.
std::vector<pid_t> webKitWebProcesses();

// Whether WebKit has started a process that has not told it its id yet. WebKit waits for that on a
// socket of its own and aborts the whole engine when the process ends before it told (a short read
// there), so no process is ended meanwhile. That socket is the only one of the engine's that takes
// the sender's credentials; WebKit closes it once it has read the id.
bool webKitAwaitsAProcessId();

}  // namespace web_engine
