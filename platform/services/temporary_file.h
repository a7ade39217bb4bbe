#pragma once
// A file written whole into a new temporary name before it takes its real one: the keychain
// renames it over the old file, the photo album links it under a name nobody has yet. The
// temporary is created exclusively and given its mode before any byte is written.

#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform::services {

// Writes the bytes to a new file "<folder>/.<stem>.XXXXXX" with the mode and flushes it to disk.
// Answers its path, or empty with the reason in error (nothing is left behind then).
std::string writeTemporaryFile(const std::string& folder, std::string_view stem, std::string_view bytes, mode_t mode,
                               std::string* error);

}  // namespace platform::services
