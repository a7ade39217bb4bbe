#include "net/package_install.h"

#include <unistd.h>

#include <filesystem>
#include <regex>
#include <system_error>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/format.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/random.h"

namespace fs = std::filesystem;

namespace package_install {

std::string tempName(std::string_view base) {
  return platform::format("%s_%d_%d_%d",
                          {platform::Value(base), platform::Value(platform::nowSince1970Whole()),
                           platform::Value(static_cast<int>(getpid())), platform::Value(platform::random::random())});
}

bool moveIntoPlace(const std::string& unpacked, const std::string& destination, const std::string& backup) {
  const bool hadDestination = platform::files::exists(destination);
  if (hadDestination && !platform::files::move(destination, backup)) return false;
  platform::files::createDirectories(fs::path(destination).parent_path().string());
  if (platform::files::move(unpacked, destination)) {
    if (hadDestination) platform::files::remove(backup);
    return true;
  }
  if (hadDestination) platform::files::move(backup, destination);
  return false;
}

std::optional<std::string> packageOfBackup(std::string_view name) {
  // tempName's numbers, as "%d" writes them. The package's name may hold any byte, a line break too,
  // which "." would not match.
  static const std::regex backup(R"(([\s\S]+)_-?\d+_-?\d+_-?\d+)");
  std::match_results<std::string_view::const_iterator> match;
  if (!std::regex_match(name.begin(), name.end(), match, backup)) return std::nullopt;
  return match[1].str();
}

namespace {

bool isRegularFileOrFolder(const fs::file_status& status) {
  return fs::is_regular_file(status) || fs::is_directory(status);
}

// Removes or restores one backup; true when it did either. No package but a package folder's own
// replaces a kept place, so any other "backup" of one is no backup: something planted it to be
// moved onto the store.
bool settle(const fs::path& backup, const fs::path& package) {
  std::error_code error;
  const fs::file_status packageStatus = fs::symlink_status(package, error);
  if (const std::optional<std::string> place = platform::keptPlaceMetByBackupOf(package.string())) {
    platform::log("net", "removed " + backup.string() + ", named like a swap backup of the kept place " + *place);
    return fs::remove_all(backup, error) > 0 && !error;
  }
  if (!fs::exists(packageStatus)) {
    fs::rename(backup, package, error);
    if (!error) platform::log("net", "moved the package " + package.string() + " back from its swap backup");
    return !error;
  }
  if (!isRegularFileOrFolder(packageStatus)) return false;
  return fs::remove_all(backup, error) > 0 && !error;
}

}  // namespace

std::size_t settleSwapBackups(const std::string& folder) {
  std::vector<std::pair<fs::path, fs::path>> backups;
  std::error_code error;
  for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    std::error_code entryError;
    if (!isRegularFileOrFolder(it->symlink_status(entryError))) continue;
    const std::optional<std::string> package = packageOfBackup(it->path().filename().string());
    if (package) backups.emplace_back(it->path(), it->path().parent_path() / *package);
  }
  // Settled after the walk, so that a backup moved back is not met again under its package's name.
  std::size_t settled = 0;
  for (const auto& [backup, package] : backups) settled += settle(backup, package) ? 1 : 0;
  return settled;
}

}  // namespace package_install
