/*
 * Reads /proc afresh at each call and keeps nothing between calls, so an answer is a snapshot that
 * may be outdated as soon as it is returned. The two process lists gather the children of each
 * thread and keep those whose kernel name starts with a prefix. The wait check walks the open
 * descriptors instead, looking for a socket with SO_PASSCRED on.
 */
#include "platform/web_engine/engine_processes.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace web_engine {

namespace {

// The kernel lists a child under the thread that started it, so each thread's file is read. A
// thread that ended meanwhile leaves a file that does not open and adds nothing.
std::vector<pid_t> childProcesses() {
  std::vector<pid_t> children;
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return children;
  while (const dirent* task = readdir(tasks)) {
    if (task->d_name[0] == '.') continue;
    std::ifstream listed(std::string("/proc/self/task/") + task->d_name + "/children");
    for (pid_t child = 0; listed >> child;) children.push_back(child);
  }
  closedir(tasks);
  return children;
}

// The process's name as the kernel keeps it: the program's first 15 bytes.
std::string processName(pid_t process) {
  std::ifstream comm("/proc/" + std::to_string(process) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// A child gone since the listing reads as an empty name, which matches neither prefix used here.
std::vector<pid_t> childrenNamed(std::string_view prefix) {
  std::vector<pid_t> found;
  for (pid_t child : childProcesses()) {
    if (processName(child).starts_with(prefix)) found.push_back(child);
  }
  return found;
}

bool takesCredentials(int descriptor) {
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || !S_ISSOCK(status.st_mode)) return false;
  int on = 0;
  socklen_t length = sizeof on;
  return getsockopt(descriptor, SOL_SOCKET, SO_PASSCRED, &on, &length) == 0 && on != 0;
}

}  // namespace

std::vector<pid_t> webKitProcesses() { return childrenNamed("WebKit"); }

// "WebKitWebProcess" cut to the kernel's 15 bytes.
std::vector<pid_t> webKitWebProcesses() { return childrenNamed("WebKitWebProces"); }

bool webKitAwaitsAProcessId() {
  DIR* descriptors = opendir("/proc/self/fd");
  // Without the descriptor list the answer is yes, so a caller holds off rather than ending a
  // process too early.
  if (!descriptors) return true;
  bool awaits = false;
  while (const dirent* entry = readdir(descriptors)) {
    // atoi would turn "." and ".." into 0 and test descriptor 0 by mistake.
    if (entry->d_name[0] == '.') continue;
    if (takesCredentials(std::atoi(entry->d_name))) {
      awaits = true;
      break;
    }
  }
  closedir(descriptors);
  return awaits;
}

}  // namespace web_engine
