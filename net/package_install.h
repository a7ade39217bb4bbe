#pragma once
// What the request helper and the light update share when they swap an unpacked package in for
// the one on disk: the temporary names and the swap that never loses the old package.

#include <string>
#include <string_view>

namespace package_install {

// "<base>_<seconds since 1970>_<process id>_<random number>".
std::string tempName(std::string_view base);

// Moves `unpacked` to `destination`, making the folders above it. What was at `destination` is moved
// to `backup` first, removed once the new one is in place and put back when the move fails. True
// when `unpacked` took its place.
bool moveIntoPlace(const std::string& unpacked, const std::string& destination, const std::string& backup);

}  // namespace package_install
