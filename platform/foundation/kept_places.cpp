/*
 * Tells whether a path touches one of the registered places by comparing both as lists of resolved
 * path parts. Places enter a process-wide list when they are built and leave it when they are
 * destroyed, and one mutex guards that list. A query holds the lock just long enough to copy out
 * the current paths with their kinds, then resolves and compares the copies. The two public
 * queries share one routine and differ in how they treat package folders.
 */
#include "platform/foundation/kept_places.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace platform {

namespace {

namespace fs = std::filesystem;

struct KeptPlaceRegistry {
  std::mutex mutex;
  std::vector<const KeptPlace*> places;
};

// Never destroyed: stores register from static objects, whose destructors may run after any other
// static's at exit.
KeptPlaceRegistry& keptPlaceRegistry() {
  static KeptPlaceRegistry* registry = new KeptPlaceRegistry();
  return *registry;
}

// The path's parts without the empty one a trailing separator leaves.
std::vector<fs::path> keptPathParts(const std::string& path) {
  std::error_code error;
  const fs::path real = fs::weakly_canonical(fs::path(path).lexically_normal(), error);
  std::vector<fs::path> parts;
  // When resolving fails, the path as written is compared instead, so a file system error still
  // leads to an answer.
  for (const fs::path& part : (error ? fs::path(path) : real).lexically_normal()) {
    if (!part.empty()) parts.push_back(part);
  }
  return parts;
}

// Compares whole parts, not characters: "/a/bc" does not start with "/a/b", though "/a/b/c" does.
bool startsWith(const std::vector<fs::path>& parts, const std::vector<fs::path>& prefix) {
  return parts.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), parts.begin());
}

struct KeptPath {
  std::string path;
  KeptPlaceKind kind;
};

std::vector<KeptPath> keptPaths() {
  KeptPlaceRegistry& registry = keptPlaceRegistry();
  std::lock_guard lock(registry.mutex);
  std::vector<KeptPath> kept;
  for (const KeptPlace* place : registry.places) {
    std::vector<std::string> paths;
    // This runs the place's path function under the lock, so that function must not register a
    // place or ask for the kept places: the mutex is not recursive.
    place->addPathsTo(paths);
    for (std::string& path : paths) kept.push_back({std::move(path), place->kind()});
  }
  return kept;
}

// With `backupOwnedByPackageFolders`, a package folder is met only by a path that holds it.
std::optional<std::string> keptPlaceMet(const std::string& path, bool backupOwnedByPackageFolders) {
  if (path.empty() || path.front() != '/') return std::nullopt;
  const std::vector<fs::path> pathParts = keptPathParts(path);
  for (const KeptPath& place : keptPaths()) {
    if (place.path.empty() || place.path.front() != '/') continue;
    const std::vector<fs::path> placeParts = keptPathParts(place.path);
    const bool inPlace = startsWith(pathParts, placeParts);
    const bool holdsPlace = startsWith(placeParts, pathParts);
    // For a package folder "/h/p" in backup mode, "/h" is met, while "/h/p" and "/h/p/x" are not;
    // otherwise all three are met.
    const bool met = backupOwnedByPackageFolders && place.kind == KeptPlaceKind::packageFolder
                         ? holdsPlace && !inPlace
                         : holdsPlace || inPlace;
    if (met) return place.path;
  }
  return std::nullopt;
}

}  // namespace

KeptPlace::KeptPlace(std::function<std::string()> path, std::vector<std::string> suffixes, KeptPlaceKind kind)
    : path_(std::move(path)), suffixes_(std::move(suffixes)), kind_(kind) {
  KeptPlaceRegistry& registry = keptPlaceRegistry();
  std::lock_guard lock(registry.mutex);
  registry.places.push_back(this);
}

KeptPlace::~KeptPlace() {
  KeptPlaceRegistry& registry = keptPlaceRegistry();
  std::lock_guard lock(registry.mutex);
  // Runs before the members are destroyed, so a query holding the lock cannot reach a
  // half-destroyed place.
  std::erase(registry.places, this);
}

void KeptPlace::addPathsTo(std::vector<std::string>& paths) const {
  const std::string path = path_();
  for (const std::string& suffix : suffixes_) paths.push_back(path + suffix);
}

std::vector<std::string> keptPlaces() {
  std::vector<std::string> paths;
  for (KeptPath& place : keptPaths()) paths.push_back(std::move(place.path));
  return paths;
}

std::optional<std::string> keptPlaceMetBy(const std::string& path) { return keptPlaceMet(path, false); }

std::optional<std::string> keptPlaceMetByBackupOf(const std::string& path) { return keptPlaceMet(path, true); }

}  // namespace platform
