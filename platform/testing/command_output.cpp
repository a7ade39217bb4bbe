#include "platform/testing/command_output.h"

#include <sys/wait.h>

#include <cstdio>

namespace platform::testing {

std::optional<CommandOutput> runCommand(const std::string& command) {
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  CommandOutput output;
  char buffer[4096];
  while (std::size_t count = std::fread(buffer, 1, sizeof buffer, pipe)) output.out.append(buffer, count);
  const int status = ::pclose(pipe);
  output.status = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

}  // namespace platform::testing
