/*
 * Finds resource files below one process-wide root, which is worked out on first use and kept
 * until setRoot replaces it. A lookup through Resources wraps the root in a ResourceBundle, which
 * tries the folder asked for and then, if no subdirectory was given, the current language's
 * folder. One mutex guards the root and its resolved flag together.
 */
#include "platform/foundation/resources.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/reset_registry.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

bool isFolder(const fs::path& path) {
  bool folder = false;
  return files::exists(path.string(), &folder) && folder;
}

// The source tree's resources folder, which the build records when it is configured, so that a
// build folder anywhere finds them.
#ifndef BC_BUILD_RESOURCES_DIR
#define BC_BUILD_RESOURCES_DIR ""
#endif

std::string defaultRoot() {
  std::error_code ec;
  // On Linux this link leads to the running program. If it cannot be read, the empty path passed
  // on skips the installed folder.
  fs::path executable = fs::read_symlink("/proc/self/exe", ec);
  return detail::defaultResourcesRoot(std::getenv("BATTERYCARE_RESOURCES"), ec ? fs::path() : executable.parent_path(),
                                      BC_BUILD_RESOURCES_DIR);
}

struct ResourcesState {
  std::mutex mutex;
  std::string root;
  // Kept apart from root, because the default may itself be empty: the flag then records that the
  // search was made and need not be repeated.
  bool resolved = false;
};

ResourcesState& resourcesState() {
  static ResourcesState s;
  return s;
}

void registerResourcesResetOnce() {
  static std::once_flag once;
  // The reset calls setRoot, which comes back here; the flag is set by then, so nothing is
  // registered twice.
  std::call_once(once, [] { registerReset("resources", [] { Resources::setRoot({}); }); });
}

bool isRegularFile(const std::string& path) {
  bool folder = false;
  return files::exists(path, &folder) && !folder;
}

// The regular file "name.type" in the folder, or "name" when it already ends in the type.
std::string pathInFolder(const fs::path& folder, std::string_view name, std::string_view type) {
  std::string file(name);
  if (!type.empty()) file += "." + std::string(type);
  std::string found = (folder / file).string();
  if (isRegularFile(found)) return found;
  // Tried second, so "a.png" with type "png" first looks for "a.png.png" and only then for
  // "a.png".
  if (!type.empty() && name.ends_with("." + std::string(type))) {
    found = (folder / name).string();
    if (isRegularFile(found)) return found;
  }
  return {};
}

}  // namespace

std::string detail::defaultResourcesRoot(const char* environment, const std::filesystem::path& executableFolder,
                                         const std::string& buildFolder) {
  // An empty value counts as unset. Any other is taken as it is, without checking that the folder
  // exists.
  if (environment && *environment) return environment;
  if (!executableFolder.empty()) {
    fs::path installed = executableFolder / ".." / "share" / "batterycare" / "resources";
    std::error_code ec;
    // Removes the ".." step: "/usr/bin/../share/batterycare/resources" becomes
    // "/usr/share/batterycare/resources".
    if (isFolder(installed)) return fs::weakly_canonical(installed, ec).string();
  }
  if (!buildFolder.empty() && isFolder(buildFolder)) return buildFolder;
  return {};
}

std::string ResourceBundle::pathForResource(std::string_view name, std::string_view type,
                                            std::string_view subdirectory) const {
  // With an empty path the lookup would become relative to the working directory.
  if (name.empty() || path_.empty()) return {};
  // Lets ".png" and "png" mean the same, since pathInFolder adds the dot itself.
  if (!type.empty() && type.front() == '.') type.remove_prefix(1);
  std::string found = pathInFolder(fs::path(path_) / subdirectory, name, type);
  // As the phone's bundle does, a resource the bundle does not hold for every language is looked
  // for in the folder of the language shown.
  if (found.empty() && subdirectory.empty()) {
    found = pathInFolder(fs::path(path_) / (Languages::current() + ".lproj"), name, type);
  }
  return found;
}

const std::string& Resources::root() {
  ResourcesState& s = resourcesState();
  std::lock_guard lock(s.mutex);
  if (!s.resolved) {
    s.root = defaultRoot();
    s.resolved = true;
  }
  return s.root;
}

void Resources::setRoot(std::string root) {
  registerResourcesResetOnce();
  ResourcesState& s = resourcesState();
  std::lock_guard lock(s.mutex);
  // An empty root clears the flag, so the next root() searches again. This must come before the
  // move below, which empties the argument.
  s.resolved = !root.empty();
  s.root = std::move(root);
}

std::string Resources::pathForResource(std::string_view name, std::string_view type, std::string_view subdirectory) {
  return mainBundle().pathForResource(name, type, subdirectory);
}

// The bundle takes its own copy of the root, so one already held keeps its folder after a later
// setRoot.
ResourceBundle Resources::mainBundle() { return ResourceBundle(root()); }

}  // namespace platform
