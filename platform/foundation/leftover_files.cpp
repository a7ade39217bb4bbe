#include "platform/foundation/leftover_files.h"

#include <filesystem>
#include <system_error>

namespace platform::files {

std::size_t removeLeftovers(const std::string& folder,
                            const std::function<bool(std::string_view name, LeftoverKind kind)>& isLeftover) {
  namespace fs = std::filesystem;
  std::size_t removed = 0;
  std::error_code error;
  for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    std::error_code entryError;
    const fs::file_status status = it->symlink_status(entryError);
    const std::string name = it->path().filename().string();
    if (fs::is_regular_file(status) && isLeftover(name, LeftoverKind::File)) {
      if (fs::remove(it->path(), entryError)) ++removed;
    } else if (fs::is_directory(status) && isLeftover(name, LeftoverKind::Folder)) {
      // remove_all takes a link inside the folder away without following it.
      if (fs::remove_all(it->path(), entryError) > 0 && !entryError) ++removed;
    }
  }
  return removed;
}

}  // namespace platform::files
