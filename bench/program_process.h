#pragma once
// The program benchmarks start the program, and the servers it talks to, as children whose output
// is thrown away.

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <fstream>
#include <string>
#include <vector>

extern char** environ;

// The child's id, or -1 when it could not start; the program is looked up on PATH when its name has
// no slash. The environment is this process's unless another is given.
inline pid_t spawnQuietly(std::vector<std::string> arguments, char** environment = environ) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t process = -1;
  if (::posix_spawnp(&process, argv[0], &actions, nullptr, argv.data(), environment) != 0) process = -1;
  posix_spawn_file_actions_destroy(&actions);
  return process;
}

// The process's proportional set size in megabytes (Pss of /proc/PID/smaps_rollup): its private
// pages and its share of those it shares, so alone only when no other copy of the program runs;
// -1 when it cannot be read.
inline double proportionalSetMegabytes(pid_t process) {
  std::ifstream file("/proc/" + std::to_string(process) + "/smaps_rollup");
  std::string line;
  while (std::getline(file, line)) {
    if (line.starts_with("Pss:")) return std::stod(line.substr(4)) / 1024;
  }
  return -1;
}
