#pragma once
// For tests that check our files with the tools other readers use (Python's plistlib, the sqlite3
// shell) or run a program as a person would.

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>

namespace platform::testing {

struct CommandOutput {
  std::string out;  // all it wrote on standard output
  int status = -1;  // its exit status; -1 when it did not exit normally
};

// Runs the command through the shell; nothing when it cannot be started.
std::optional<CommandOutput> runCommand(const std::string& command);

// A command the test talks to while it runs: started through the shell, which it replaces (so a
// signal reaches the command itself), its standard output read as it comes. It is given a bound of
// real time from its start: every wait ends there, and a command still running then is killed. One
// still running when this goes is killed and reaped, so no process outlives the test that started it.
class RunningCommand {
 public:
  // Nothing when it cannot be started.
  static std::unique_ptr<RunningCommand> start(const std::string& command, double limitSeconds);
  ~RunningCommand();
  RunningCommand(const RunningCommand&) = delete;
  RunningCommand& operator=(const RunningCommand&) = delete;

  // The next line of its standard output, without the newline; nothing once the output has ended
  // or at the bound.
  std::optional<std::string> readLine();
  void signal(int number);
  // Reads the rest of its output until it ends and reaps it: its output (what readLine did not
  // take) and status; nothing when it was still running at the bound and was killed.
  std::optional<CommandOutput> finish();

 private:
  RunningCommand(pid_t pid, int ended, int output, double deadline)
      : pid_(pid), ended_(ended), output_(output), deadline_(deadline) {}
  // Waits at most that long for output or the command's end and takes in what came: false when
  // nothing came (or nothing is left to wait for).
  bool waitForMore(int timeoutMilliseconds);
  void takeOutput();
  void kill();

  pid_t pid_;
  int ended_;   // readable once the command has ended
  int output_;  // -1 once its output has ended
  double deadline_;  // real seconds (steady clock)
  std::optional<int> status_;
  std::string unread_;
};

}  // namespace platform::testing
