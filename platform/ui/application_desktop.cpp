#include "platform/ui/application_desktop.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/foundation/reset_registry.h"

extern char** environ;

namespace platform::desktop {

namespace {

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

bool spawnDetached(const std::vector<std::string>& argv, std::string* error) {
  if (argv.empty() || argv.front().empty()) {
    if (error) *error = "no program given";
    return false;
  }
  std::vector<char*> arguments;
  arguments.reserve(argv.size() + 1);
  for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  pid_t child = 0;
  int failure = posix_spawnp(&child, arguments[0], nullptr, nullptr, arguments.data(), environ);
  if (failure != 0) {
    if (error) *error = argv.front() + ": " + std::strerror(failure);
    return false;
  }
  // Reaped by a thread of its own, so no finished child is left behind as a zombie. The reaper reads
  // nothing of the program's, so it is not background work the program's end waits for: the
  // opened program may well outlive this one.
  std::thread([child] { waitpid(child, nullptr, 0); }).detach();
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

bool launch(const std::vector<std::string>& argv, std::string* error) {
  Launcher launcher;
  {
    LauncherSlot& s = slot();
    std::lock_guard lock(s.mutex);
    launcher = s.launcher;
  }
  return launcher ? launcher(argv, error) : spawnDetached(argv, error);
}

void setLauncher(Launcher launcher) {
  LauncherSlot& s = slot();
  std::lock_guard lock(s.mutex);
  s.launcher = std::move(launcher);
}

}  // namespace platform::desktop
