#pragma once
// Writing zip archives: the application's own uploads, and fixtures for tests.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::codec {

struct ZipEntry {
  // The path inside the archive with "/" between folders; a name ending in "/" is a folder.
  std::string name;
  std::string contents;
  // The Unix file type and permissions kept in the archive; folder entries are always 040755.
  std::uint32_t unixMode = 0100644;
};

// Writes the entries in order, deflated, to a temporary file that replaces archivePath only once
// it is complete. False, with the reason in error, when it cannot be written.
bool writeZip(const std::string& archivePath, const std::vector<ZipEntry>& entries, std::string* error = nullptr);

// The regular files and folders under folder (not the folder itself), in name order, with their
// paths relative to it. Symbolic links and special files are left out.
bool zipFolder(const std::string& folder, const std::string& archivePath, std::string* error = nullptr);

}  // namespace platform::codec
