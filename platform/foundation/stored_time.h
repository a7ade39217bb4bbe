#pragma once
// Times and intervals an earlier run stored, read before any arithmetic is done on them. Another
// version, a clock set wrong or a damaged file may have left any number there: a moment before
// 2001-01-01 or more than a day after now, or a negative interval, reads as absent, so that the
// caller acts as on a fresh home; sums and differences of whole seconds stop at the ends of their
// range instead of overflowing.

#include <cstdint>
#include <optional>

#include "platform/foundation/value.h"

namespace platform {

// The earliest moment a stored time may name, in seconds since 1970: 2001-01-01 00:00:00 UTC.
inline constexpr double kEarliestStoredTimeSince1970 = Date::kSince1970To2001;
// How far past now a stored time may lie: a stamp written in another time zone's idea of now, or
// before the clock was set back a little.
inline constexpr double kStoredTimeLeewaySeconds = 86400;

// A stored moment in seconds since 1970, from a date, a number or a text of one (the phone's
// conversion); nothing when absent, of another kind, or out of range.
std::optional<double> storedTimeSince1970(const Value& stored, double now);
// A stored length of time in the stored value's unit; nothing when absent, of another kind, not
// finite or negative.
std::optional<double> storedInterval(const Value& stored);

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b);
std::int64_t saturatingSubtract(std::int64_t a, std::int64_t b);

}  // namespace platform
