#include "platform/ui/application_desktop.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/foundation/reset_registry.h"
#include "platform/foundation/work_in_flight.h"

extern char** environ;

namespace platform::desktop {

namespace {

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

WorkInFlight& reapersWithAnswers() {
  static auto* kind = new WorkInFlight("desktop programs");
  return *kind;
}

// Waits for the child (through interruptions) and tells onExit how it ended.
void reap(pid_t child, const ExitHandler& onExit) {
  int status = 0;
  pid_t waited = 0;
  do {
    waited = waitpid(child, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (!onExit) return;
  onExit(waited == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  reapersWithAnswers().end();
}

bool spawnDetached(const std::vector<std::string>& argv, std::string* error, ExitHandler onExit) {
  if (argv.empty() || argv.front().empty()) {
    if (error) *error = "no program given";
    return false;
  }
  std::vector<char*> arguments;
  arguments.reserve(argv.size() + 1);
  for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  // What the program prints goes nowhere: it may repeat what it was handed whole (the opener
  // prints a link it cannot open, query and all), and the log is this program's own.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  int failure = posix_spawnp(&child, arguments[0], &quiet, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (failure != 0) {
    if (error) *error = argv.front() + ": " + std::strerror(failure);
    return false;
  }
  // Reaped by a thread of its own, so no finished child is left behind as a zombie. The reaper is
  // not background work the program's end waits for: the opened program may well outlive this one.
  if (onExit) reapersWithAnswers().begin();
  std::thread([child, onExit = std::move(onExit)] { reap(child, onExit); }).detach();
  return true;
}

struct LauncherSlot {
  std::mutex mutex;
  Launcher launcher;

  LauncherSlot() {
    registerReset("platform.desktop", [this] {
      std::lock_guard lock(mutex);
      launcher = nullptr;
    });
  }
};

LauncherSlot& slot() {
  static LauncherSlot* instance = new LauncherSlot;
  return *instance;
}

}  // namespace

bool hasDisplay() { return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY"); }

bool hasSessionBus() { return isSet("DBUS_SESSION_BUS_ADDRESS"); }

bool launch(const std::vector<std::string>& argv, std::string* error, ExitHandler onExit) {
  Launcher launcher;
  {
    LauncherSlot& s = slot();
    std::lock_guard lock(s.mutex);
    launcher = s.launcher;
  }
  return launcher ? launcher(argv, error) : spawnDetached(argv, error, std::move(onExit));
}

void setLauncher(Launcher launcher) {
  LauncherSlot& s = slot();
  std::lock_guard lock(s.mutex);
  s.launcher = std::move(launcher);
}

}  // namespace platform::desktop
