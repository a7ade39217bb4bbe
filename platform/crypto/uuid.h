#pragma once
// Universally unique identifiers in the phone's text form.

#include <string>

namespace platform::crypto {

// A new random (version 4) UUID as 36 characters: upper-case hexadecimal digits in groups of
// 8-4-4-4-12 joined by hyphens. Drawn from the process's random source, so tests can fix it.
std::string makeUuidString();

}  // namespace platform::crypto
