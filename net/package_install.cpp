#include "net/package_install.h"

#include <unistd.h>

#include <filesystem>

#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/format.h"
#include "platform/foundation/random.h"

namespace package_install {

std::string tempName(std::string_view base) {
  return platform::format("%s_%d_%d_%d",
                          {platform::Value(base), platform::Value(platform::nowSince1970Whole()),
                           platform::Value(static_cast<int>(getpid())), platform::Value(platform::random::random())});
}

bool moveIntoPlace(const std::string& unpacked, const std::string& destination, const std::string& backup) {
  const bool hadDestination = platform::files::exists(destination);
  if (hadDestination && !platform::files::move(destination, backup)) return false;
  platform::files::createDirectories(std::filesystem::path(destination).parent_path().string());
  if (platform::files::move(unpacked, destination)) {
    if (hadDestination) platform::files::remove(backup);
    return true;
  }
  if (hadDestination) platform::files::move(backup, destination);
  return false;
}

}  // namespace package_install
