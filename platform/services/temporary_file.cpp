/*
 * Creates the file, loops over partial writes, syncs and closes it, and hands back the path if all
 * of that succeeded.
 */
#include "platform/services/temporary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::services {

std::string writeTemporaryFile(const std::string& folder, std::string_view stem, std::string_view bytes, mode_t mode,
                               std::string* error) {
  std::string path = folder + "/." + std::string(stem) + ".XXXXXX";
  // mkostemp replaces the X's inside path itself, so path then names the created file.
  const int fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = "create temporary file in " + folder + ": " + std::strerror(errno);
    return {};
  }
  bool written = ::fchmod(fd, mode) == 0;
  for (std::size_t done = 0; written && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) done += static_cast<std::size_t>(n);
  }
  written = written && ::fsync(fd) == 0;
  // close stands first so that the descriptor is closed even when an earlier step failed.
  written = ::close(fd) == 0 && written;
  if (!written) {
    // Copied before unlink, which may overwrite errno.
    const int cause = errno;
    ::unlink(path.c_str());
    if (error) *error = "write " + path + ": " + std::strerror(cause);
    return {};
  }
  return path;
}

}  // namespace platform::services
