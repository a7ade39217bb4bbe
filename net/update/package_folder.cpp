#include "net/update/package_folder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/foundation/ascii.h"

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
  fs::path real = fs::weakly_canonical(fs::path(path), error);
  if (error) return std::nullopt;
  return real.lexically_normal();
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
  fs::path below;
  for (const fs::path& part : pathParts) below /= part;
  return below.string();
}

}  // namespace package_folder
