#include "platform/foundation/stored_time.h"

#include <cmath>
#include <limits>

namespace platform {

namespace {

// Seconds as the stored value holds them; nothing for a kind that holds no number.
std::optional<double> storedSeconds(const Value& stored) {
  if (stored.isDate()) return stored.date().since1970();
  if (!stored.isNumber() && !stored.isText()) return std::nullopt;
  // Integers past 2^53 lose their last digits here, which only matters far outside every range.
  return stored.doubleValue();
}

std::int64_t rangeEnd(bool maximum) {
  return maximum ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

}  // namespace

std::optional<double> storedTimeSince1970(const Value& stored, double now) {
  const std::optional<double> seconds = storedSeconds(stored);
  // Written so that NaN fails it too.
  if (!seconds || !(*seconds >= kEarliestStoredTimeSince1970 && *seconds <= now + kStoredTimeLeewaySeconds)) {
    return std::nullopt;
  }
  return seconds;
}

std::optional<double> storedInterval(const Value& stored) {
  const std::optional<double> seconds = storedSeconds(stored);
  if (!seconds || !std::isfinite(*seconds) || *seconds < 0) return std::nullopt;
  return seconds;
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return rangeEnd(b > 0);
  return sum;
}

std::int64_t saturatingSubtract(std::int64_t a, std::int64_t b) {
  std::int64_t difference = 0;
  if (__builtin_sub_overflow(a, b, &difference)) return rangeEnd(b < 0);
  return difference;
}

}  // namespace platform
