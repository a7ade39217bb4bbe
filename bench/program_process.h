#pragma once
// The program benchmarks start the program, and the servers it talks to, as children whose output
// is thrown away.

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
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

// The sum of the named fields of /proc/PID/smaps_rollup ("Pss:", "Rss:"), in megabytes; -1 when
// it cannot be read.
inline double rollupMegabytes(pid_t process, std::initializer_list<std::string_view> fields) {
  std::ifstream file("/proc/" + std::to_string(process) + "/smaps_rollup");
  std::string line;
  double kilobytes = 0;
  bool found = false;
  while (std::getline(file, line)) {
    for (std::string_view field : fields) {
      if (!line.starts_with(field)) continue;
      kilobytes += std::stod(line.substr(field.size()));
      found = true;
    }
  }
  return found ? kilobytes / 1024 : -1;
}

// The process's proportional set size in megabytes (Pss of /proc/PID/smaps_rollup): its private
// pages and its share of those it shares, so alone only when no other copy of the program runs;
// -1 when it cannot be read.
inline double proportionalSetMegabytes(pid_t process) { return rollupMegabytes(process, {"Pss:"}); }
