#include "platform/foundation/resources.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/reset_registry.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

bool isFolder(const fs::path& path) {
  bool folder = false;
  return files::exists(path.string(), &folder) && folder;
}

// Build folders live inside the source tree, so the tree's resources are found by walking up from
// the executable to the folder that holds both the top CMakeLists.txt and resources/.
std::string sourceTreeResources(const fs::path& executableFolder) {
  for (fs::path folder = executableFolder; !folder.empty(); folder = folder.parent_path()) {
    if (isFolder(folder / "resources") && files::exists((folder / "CMakeLists.txt").string())) {
      return (folder / "resources").string();
    }
    if (folder == folder.parent_path()) break;
  }
  return {};
}

std::string defaultRoot() {
  const char* configured = std::getenv("BATTERYCARE_RESOURCES");
  if (configured && *configured) return configured;
  std::error_code ec;
  fs::path executableFolder = fs::read_symlink("/proc/self/exe", ec).parent_path();
  if (ec) return {};
  fs::path installed = executableFolder / ".." / "share" / "batterycare" / "resources";
  if (isFolder(installed)) return fs::weakly_canonical(installed, ec).string();
  return sourceTreeResources(executableFolder);
}

struct State {
  std::mutex mutex;
  std::string root;
  bool resolved = false;
};

State& state() {
  static State s;
  return s;
}

void registerOnce() {
  static std::once_flag once;
  std::call_once(once, [] { registerReset("resources", [] { Resources::setRoot({}); }); });
}

bool isRegularFile(const std::string& path) {
  bool folder = false;
  return files::exists(path, &folder) && !folder;
}

}  // namespace

std::string ResourceBundle::pathForResource(std::string_view name, std::string_view type,
                                            std::string_view subdirectory) const {
  if (name.empty() || path_.empty()) return {};
  if (!type.empty() && type.front() == '.') type.remove_prefix(1);
  fs::path folder = fs::path(path_) / subdirectory;
  std::string file(name);
  if (!type.empty()) file += "." + std::string(type);
  std::string found = (folder / file).string();
  if (isRegularFile(found)) return found;
  if (!type.empty() && name.ends_with("." + std::string(type))) {
    found = (folder / name).string();
    if (isRegularFile(found)) return found;
  }
  return {};
}

const std::string& Resources::root() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (!s.resolved) {
    s.root = defaultRoot();
    s.resolved = true;
  }
  return s.root;
}

void Resources::setRoot(std::string root) {
  registerOnce();
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.resolved = !root.empty();
  s.root = std::move(root);
}

std::string Resources::pathForResource(std::string_view name, std::string_view type, std::string_view subdirectory) {
  return mainBundle().pathForResource(name, type, subdirectory);
}

ResourceBundle Resources::mainBundle() { return ResourceBundle(root()); }

}  // namespace platform
