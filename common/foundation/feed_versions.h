#pragma once
// The version numbers that servers give their feeds and lists (the blacklist's "v", the push list's
// "p.v", a promotion's "v", the URL-scheme library's "version"). A feed keeps the version it took
// and takes only higher ones, so a version read loosely (1e300, 2^63, 23 nines, all saturating to
// the largest 64-bit integer) would, once stored, shut every later version out for good. Such a
// version is an integer, or a text of digits, of at most 15 digits; anything else is none.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/foundation/value.h"

namespace feed_versions {

inline constexpr std::int64_t kMostVersion = 999'999'999'999'999;
inline constexpr std::size_t kMostVersionDigits = 15;

// The version, or nothing: absent, or present and no version (of another kind, negative,
// fractional, past kMostVersion), which leaves one line in the log under `area` naming the feed
// ("<feed> refused: its version is no whole number of at most 15 digits").
std::optional<std::int64_t> readVersion(const platform::Value& version, std::string_view area, std::string_view feed);

}  // namespace feed_versions
