#include "platform/foundation/stored_count.h"

#include <algorithm>

namespace platform {

namespace {

// 2^63: the first real a 64-bit integer cannot hold.
constexpr double kPastInteger64 = 9223372036854775808.0;

}  // namespace

std::optional<std::int64_t> storedCount(const Value& stored, std::int64_t limit) {
  if (stored.isInteger() || stored.isBool()) {
    const std::int64_t count = stored.integerValue();
    if (count < 0 || count > limit) return std::nullopt;
    return count;
  }
  if (!stored.isReal() && !stored.isText()) return std::nullopt;
  const double count = stored.doubleValue();
  // Written so that NaN fails it too.
  if (!(count >= 0 && count < kPastInteger64)) return std::nullopt;
  const auto whole = static_cast<std::int64_t>(count);
  if (whole > limit) return std::nullopt;
  return whole;
}

std::optional<double> storedAmount(const Value& stored, double limit) {
  if (!stored.isNumber() && !stored.isText()) return std::nullopt;
  const double amount = stored.doubleValue();
  if (!(amount >= 0 && amount <= limit)) return std::nullopt;
  return amount;
}

std::int64_t saturatingIncrement(std::int64_t count, std::int64_t limit) { return count < limit ? count + 1 : limit; }

std::int64_t saturatingAdd(std::int64_t count, std::int64_t amount, std::int64_t limit) {
  count = std::clamp<std::int64_t>(count, 0, limit);
  // Neither difference can overflow with the count between 0 and the limit.
  if (amount >= limit - count) return limit;
  if (amount <= -count) return 0;
  return count + amount;
}

}  // namespace platform
