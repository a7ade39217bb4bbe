#pragma once
// Counters an earlier run stored, read before any arithmetic is done on them. Another version or a
// damaged file may have left any number there (1e300, 2^63 - 1, -1, NaN): a counter that is
// negative, not finite or beyond what its readers compute or show with reads as absent, so that
// the reader counts as on a fresh home; a counter counted up stops at its limit instead of
// overflowing. Stored times and lengths of time are read through stored_time.h.

#include <cstdint>
#include <optional>

#include "platform/foundation/value.h"

namespace platform {

// A stored count (an integer, a real or a text of one), whole; nothing when absent, of another
// kind, not finite, negative or above `limit`. A fraction is dropped.
std::optional<std::int64_t> storedCount(const Value& stored, std::int64_t limit);
// A stored amount in the stored value's unit (seconds of use, say); nothing when absent, of another
// kind, not finite, negative or above `limit`.
std::optional<double> storedAmount(const Value& stored, double limit);

// `count` plus one, stopping at `limit`.
std::int64_t saturatingIncrement(std::int64_t count, std::int64_t limit);
// `count` (0 to `limit`) plus `amount`, which may be negative, held between 0 and `limit`.
std::int64_t saturatingAdd(std::int64_t count, std::int64_t amount, std::int64_t limit);

}  // namespace platform
