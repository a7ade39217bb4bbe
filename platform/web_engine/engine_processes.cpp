#include "platform/web_engine/engine_processes.h"

#include <dirent.h>

#include <fstream>
#include <string>

namespace web_engine {

namespace {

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

bool isWebKitProcess(pid_t process) {
  std::ifstream comm("/proc/" + std::to_string(process) + "/comm");
  std::string name;
  return std::getline(comm, name) && name.starts_with("WebKit");
}

}  // namespace

std::vector<pid_t> webKitProcesses() {
  std::vector<pid_t> found;
  for (pid_t child : childProcesses()) {
    if (isWebKitProcess(child)) found.push_back(child);
  }
  return found;
}

}  // namespace web_engine
