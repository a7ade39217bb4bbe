#include "platform/foundation/sandbox.h"

#include <cstdlib>
#include <mutex>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/reset_registry.h"

namespace platform {

namespace {

std::string defaultHome() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data) return std::string(data) + "/batterycare";
  const char* user = std::getenv("HOME");
  return std::string(user && *user ? user : ".") + "/.local/share/batterycare";
}

struct State {
  std::mutex mutex;
  std::string home;
};

// Never destroyed: jobs and transfers still running while the process exits read the home after
// the program's other statics are gone.
State& state() {
  static auto* s = new State;
  return *s;
}

void registerOnce() {
  static std::once_flag once;
  std::call_once(once, [] { registerReset("sandbox", [] { Sandbox::setHome({}); }); });
}

}  // namespace

Sandbox& Sandbox::current() {
  static Sandbox sandbox;
  return sandbox;
}

void Sandbox::setHome(std::string home) {
  registerOnce();
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.home = home.empty() ? defaultHome() : std::move(home);
}

const std::string& Sandbox::home() const {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (s.home.empty()) s.home = defaultHome();
  return s.home;
}

std::string Sandbox::folder(const char* relative) const {
  std::string path = home() + "/" + relative;
  // Callers go on to use the path either way; the failure shows when they open a file there.
  if (!files::createDirectories(path)) log("files", "cannot create folder " + path);
  return path;
}

std::string Sandbox::documentsPath() const { return folder("Documents"); }
std::string Sandbox::libraryPath() const { return folder("Library"); }
std::string Sandbox::cachesPath() const { return folder("Library/Caches"); }
std::string Sandbox::preferencesPath() const { return folder("Library/Preferences"); }
std::string Sandbox::tmpPath() const { return folder("tmp"); }

}  // namespace platform
