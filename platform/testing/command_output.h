#pragma once
// For tests that check our files with the tools other readers use (Python's plistlib, the sqlite3
// shell) or run a program as a person would.

#include <optional>
#include <string>

namespace platform::testing {

struct CommandOutput {
  std::string out;  // all it wrote on standard output
  int status = -1;  // its exit status; -1 when it did not exit normally
};

// Runs the command through the shell; nothing when it cannot be started.
std::optional<CommandOutput> runCommand(const std::string& command);

}  // namespace platform::testing
