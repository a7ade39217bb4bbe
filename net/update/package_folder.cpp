#include "net/update/package_folder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "net/package_install.h"
#include "platform/foundation/ascii.h"
#include "platform/foundation/kept_places.h"

namespace fs = std::filesystem;

namespace package_folder {

namespace {

// The path's parts without the empty one a trailing separator leaves.
std::vector<fs::path> partsOf(const fs::path& path) {
  std::vector<fs::path> parts;
  for (const fs::path& part : path) {
    if (!part.empty()) parts.push_back(part);
  }
  return parts;
}

std::optional<fs::path> resolved(const std::string& path) {
  if (path.empty() || path.front() != '/') return std::nullopt;
  std::error_code error;
  fs::path real = fs::weakly_canonical(fs::path(path).lexically_normal(), error);
  if (error) return std::nullopt;
  return real.lexically_normal();
}

// True when `path` is `folder` or lies below it; both resolved.
bool isWithin(const fs::path& path, const fs::path& folder) {
  const std::vector<fs::path> pathParts = partsOf(path);
  const std::vector<fs::path> folderParts = partsOf(folder);
  return pathParts.size() >= folderParts.size() &&
         std::equal(folderParts.begin(), folderParts.end(), pathParts.begin());
}

// Resolving follows the links of the parts that exist, but a part can be swapped for a link
// between the resolving and the swap; each existing part below the root is looked at once more.
// A file above the folder would only fail the install later.
bool passesOnlyFoldersBelow(const std::vector<fs::path>& pathParts, std::size_t rootSize) {
  fs::path walked;
  for (std::size_t index = 0; index < pathParts.size(); ++index) {
    walked /= pathParts[index];
    if (index < rootSize) continue;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(walked, error);
    if (fs::is_symlink(status)) return false;
    if (!fs::exists(status)) return true;
    if (index + 1 < pathParts.size() && !fs::is_directory(status)) return false;
  }
  return true;
}

// The parts of `folder` below the deepest of `roots` that holds it; all of them when none does.
std::vector<fs::path> partsBelowRoot(const fs::path& folder, const std::vector<std::string>& roots) {
  const std::vector<fs::path> parts = partsOf(folder);
  std::size_t rootSize = 0;
  for (const std::string& root : roots) {
    const std::optional<fs::path> realRoot = resolved(root);
    if (realRoot && isWithin(folder, *realRoot)) rootSize = std::max(rootSize, partsOf(*realRoot).size());
  }
  return {parts.begin() + static_cast<std::ptrdiff_t>(rootSize), parts.end()};
}

// The launch's settling takes a part named like a swap backup ("<name>_<n>_<n>_<n>") for the only
// copy of "<name>" when that is missing, and moves it there: a package so named would come back
// as "<name>". Answers the kept place either name meets, or nothing.
std::optional<std::string> whyNotKept(const fs::path& folder, const std::vector<fs::path>& below) {
  if (const std::optional<std::string> place = platform::keptPlaceMetBy(folder.string())) {
    return "it is, lies in or holds a place the program keeps, " + *place;
  }
  fs::path settled = folder;
  for (std::size_t count = below.size(); count > 0; --count) settled = settled.parent_path();
  bool backupForm = false;
  for (const fs::path& part : below) {
    const std::optional<std::string> package = package_install::packageOfBackup(part.string());
    backupForm = backupForm || package.has_value();
    settled /= package.value_or(part.string());
  }
  if (!backupForm) return std::nullopt;
  if (const std::optional<std::string> place = platform::keptPlaceMetBy(settled.string())) {
    return "the launch would move it back onto a place the program keeps, " + *place;
  }
  return "its name has the form of a swap backup";
}

std::optional<std::string> whyNotOwnFolder(const fs::path& folder, bool installedBefore) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(folder, error);
  if (!fs::exists(status)) return std::nullopt;
  if (!fs::is_directory(status)) return "it is no folder";
  // What a package unpacked is the package's own, with "pkgversion" or without.
  if (installedBefore) return std::nullopt;
  if (fs::is_regular_file(fs::symlink_status(folder / "pkgversion", error))) return std::nullopt;
  if (fs::is_empty(folder, error) && !error) return std::nullopt;
  return "it holds what is no package";
}

}  // namespace

std::optional<std::pair<std::string, std::string>> leadingRoot(std::string_view path,
                                                               const std::map<std::string, std::string>& variables) {
  const std::string folded = platform::asciiLowercase(path);
  std::optional<std::pair<std::string, std::string>> best;
  for (const auto& [name, folder] : variables) {
    if (name.empty() || folded.rfind(platform::asciiLowercase(name), 0) != 0) continue;
    if (!best || name.size() > best->first.size()) best = {name, folder};
  }
  return best;
}

std::optional<std::string> resolveBelow(const std::string& path, const std::string& root) {
  const std::optional<fs::path> realRoot = resolved(root);
  const std::optional<fs::path> realPath = resolved(path);
  if (!realRoot || !realPath) return std::nullopt;
  const std::vector<fs::path> rootParts = partsOf(*realRoot);
  const std::vector<fs::path> pathParts = partsOf(*realPath);
  if (pathParts.size() <= rootParts.size()) return std::nullopt;
  if (!std::equal(rootParts.begin(), rootParts.end(), pathParts.begin())) return std::nullopt;
  if (!passesOnlyFoldersBelow(pathParts, rootParts.size())) return std::nullopt;
  fs::path below;
  for (const fs::path& part : pathParts) below /= part;
  return below.string();
}

std::optional<std::string> whyNotReplaceable(const std::string& folder, const std::vector<std::string>& roots,
                                             bool installedBefore) {
  const fs::path target(folder);
  for (const std::string& root : roots) {
    const std::optional<fs::path> realRoot = resolved(root);
    if (realRoot && isWithin(*realRoot, target)) return "it is or holds the root of a variable, " + root;
  }
  if (std::optional<std::string> reason = whyNotKept(target, partsBelowRoot(target, roots))) return reason;
  return whyNotOwnFolder(target, installedBefore);
}

}  // namespace package_folder
