#pragma once
// What the installers that swap an unpacked package in for the one on disk share (the light
// update, the request helper, the app-info manager and the blacklist): the temporary names, the
// swap that never loses the old package, and the launch's settling of the backups a kill left.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace package_install {

// "<base>_<seconds since 1970>_<process id>_<random number>".
std::string tempName(std::string_view base);

// Moves `unpacked` to `destination`, making the folders above it. What was at `destination` is moved
// to `backup` first, removed once the new one is in place and put back when the move fails. True
// when `unpacked` took its place. Every installer names the backup tempName(destination), the
// name settleSwapBackups knows.
bool moveIntoPlace(const std::string& unpacked, const std::string& destination, const std::string& backup);

// The name of the package whose swap backup is called `name` ("<package>_<n>_<n>_<n>"), or nothing
// for any other name.
std::optional<std::string> packageOfBackup(std::string_view name);

// The swap backups a kill left right inside `folder`: one whose package stands beside it is
// removed; one whose package is missing (the kill came between the two moves) is the only copy and
// is moved back into its place. One whose package is, lies in or holds a kept place
// (platform::keptPlaces) is removed whatever stands beside it: no package replaces a kept place,
// so it was planted to be moved onto one. A package folder's own backups (of the folder or of what
// lies in it) are the exception: its installer made them. A link is neither removed, moved nor
// followed, on either side.
// Answers how many backups were settled.
std::size_t settleSwapBackups(const std::string& folder);

}  // namespace package_install
