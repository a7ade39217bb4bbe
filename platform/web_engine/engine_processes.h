#pragma once
// The engine's WebKit processes (its web and network processes), as the bounds on their memory and
// their processor time find them in /proc.

#include <sys/types.h>

#include <vector>

namespace web_engine {

// The engine's child processes named "WebKit…", whichever of its threads started them.
std::vector<pid_t> webKitProcesses();

}  // namespace web_engine
