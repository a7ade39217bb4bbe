/*
 * Runs shell commands for tests, either to their end through popen or alongside the test as a
 * RunningCommand. The latter watches two descriptors in waitForMore(): a pidfd for the command's
 * end and a pipe for its output. readLine() and finish() loop over it, working out the time left
 * from deadline_ on each round, while it fills unread_ and sets status_. A set status_ means the
 * process has been reaped and must not be waited for or signalled again.
 */
#include "platform/testing/command_output.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>

extern char** environ;

namespace platform::testing {

namespace {

// Real time, for the bounds of waits on another process; the test's clock does not move then.
double realSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Called through syscall: the C library's own declarations are not usable from C++ everywhere.
int openProcess(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }
void signalProcess(int process, int number) { ::syscall(SYS_pidfd_send_signal, process, number, nullptr, 0); }

// Rounded up so that 0.0002 seconds left gives 1 and not 0, which would make poll return at once
// and the caller spin until the deadline.
int millisecondsOf(double seconds) { return static_cast<int>(std::ceil(seconds * 1000)); }

int exitStatus(int waitStatus) { return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1; }

}  // namespace

std::optional<CommandOutput> runCommand(const std::string& command) {
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  CommandOutput output;
  char buffer[4096];
  while (std::size_t count = std::fread(buffer, 1, sizeof buffer, pipe)) output.out.append(buffer, count);
  const int status = ::pclose(pipe);
  output.status = status != -1 ? exitStatus(status) : -1;
  return output;
}

std::unique_ptr<RunningCommand> RunningCommand::start(const std::string& command, double limitSeconds) {
  int ends[2];
  // Close-on-exec keeps both ends out of the command; the copy that dup2 makes as its standard
  // output does not carry the flag.
  if (::pipe2(ends, O_CLOEXEC) != 0) return nullptr;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  const std::string replaced = "exec " + command;
  const char* arguments[] = {"sh", "-c", replaced.c_str(), nullptr};
  pid_t pid = -1;
  const int failure =
      ::posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char* const*>(arguments), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  const int ended = failure == 0 ? openProcess(pid) : -1;
  if (ended < 0) {
    // The process already runs although its pidfd could not be opened, so it is ended and reaped
    // here.
    if (failure == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    ::close(ends[0]);
    return nullptr;
  }
  return std::unique_ptr<RunningCommand>(new RunningCommand(pid, ended, ends[0], realSeconds() + limitSeconds));
}

RunningCommand::~RunningCommand() {
  if (!status_) kill();
  ::close(ended_);
  if (output_ >= 0) ::close(output_);
}

bool RunningCommand::waitForMore(int timeoutMilliseconds) {
  pollfd watched[2];
  nfds_t count = 0;
  // A pidfd stays readable after the end, so watching it once status_ is set would make every
  // later poll return at once.
  if (!status_) watched[count++] = {ended_, POLLIN, 0};
  if (output_ >= 0) watched[count++] = {output_, POLLIN, 0};
  if (count == 0) return false;
  const int ready = ::poll(watched, count, timeoutMilliseconds);
  // An interrupted poll counts as progress, so that callers go round again instead of taking it
  // for silence.
  if (ready < 0) return errno == EINTR;
  if (ready == 0) return false;
  for (nfds_t index = 0; index < count; ++index) {
    if (watched[index].revents == 0) continue;
    if (watched[index].fd == output_) {
      takeOutput();
    } else {
      int waitStatus = 0;
      if (::waitpid(pid_, &waitStatus, WNOHANG) == pid_) status_ = exitStatus(waitStatus);
    }
  }
  return true;
}

void RunningCommand::takeOutput() {
  char buffer[4096];
  // One read for each report of poll: the pipe is blocking, and a second read could hang past the
  // deadline.
  const ssize_t count = ::read(output_, buffer, sizeof buffer);
  if (count > 0) {
    unread_.append(buffer, static_cast<std::size_t>(count));
  } else if (count == 0 || errno != EINTR) {
    ::close(output_);
    output_ = -1;
  }
}

std::optional<std::string> RunningCommand::readLine() {
  for (;;) {
    // Buffered lines are served before the deadline is looked at, so they still come after it has
    // passed. A last piece without a newline stays in unread_ for finish().
    const std::size_t end = unread_.find('\n');
    if (end != std::string::npos) {
      std::string line = unread_.substr(0, end);
      unread_.erase(0, end + 1);
      return line;
    }
    const double left = deadline_ - realSeconds();
    if (output_ < 0 || left <= 0) return std::nullopt;
    waitForMore(millisecondsOf(left));
  }
}

void RunningCommand::signal(int number) {
  if (!status_) signalProcess(ended_, number);
}

// The command's own end is what counts; what it wrote before is in the pipe then and is read at
// once, and output something it started may still write is not waited for.
std::optional<CommandOutput> RunningCommand::finish() {
  while (!status_) {
    const double left = deadline_ - realSeconds();
    if (left <= 0) {
      kill();
      return std::nullopt;
    }
    waitForMore(millisecondsOf(left));
  }
  // Drains the pipe without waiting, up to 4096 bytes a round: 10000 bytes left there take at
  // least three.
  while (waitForMore(0)) {
  }
  return CommandOutput{std::exchange(unread_, {}), *status_};
}

void RunningCommand::kill() {
  signalProcess(ended_, SIGKILL);
  int waitStatus = 0;
  while (::waitpid(pid_, &waitStatus, 0) < 0 && errno == EINTR) {
  }
  // Marks the process as reaped, so that signal() and the destructor leave it alone.
  status_ = -1;
}

}  // namespace platform::testing
