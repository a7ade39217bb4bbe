/*
 * Checks how stored times and intervals are read and how whole-second arithmetic saturates. The
 * current time is passed in as a constant, so the range edges are exact and do not depend on the
 * clock. Values outside the range must read as absent, while sums and differences must stop at the
 * 64-bit ends.
 */
#include "platform/foundation/stored_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using platform::Value;

constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
constexpr double kNow = 1700000000;
// 2100-01-01 00:00:00 UTC, far beyond the one day allowed after kNow.
constexpr double kYear2100 = 4102444800;

TEST(StoredTimeTest, OnlyAMomentFrom2001ToADayAfterNowIsRead) {
  struct Case {
    const char* name;
    Value stored;
    std::optional<double> read;
  };
  // Both edges are inclusive: 978307200 is read and 978307199 is not; 1700086400 is read and
  // 1700086401 is not. NaN is absent because it fails every ordered comparison.
  const Case cases[] = {
      {"absent", Value(), std::nullopt},
      {"least integer", Value(kLeast), std::nullopt},
      {"most integer", Value(kMost), std::nullopt},
      {"2100", Value(std::int64_t{4102444800}), std::nullopt},
      {"a date in 2100", Value(platform::Date::fromSince1970(kYear2100)), std::nullopt},
      {"not a number", Value(std::nan("")), std::nullopt},
      {"infinity", Value(std::numeric_limits<double>::infinity()), std::nullopt},
      {"a second before 2001", Value(978307199), std::nullopt},
      {"a dictionary", Value(platform::Dictionary{{"t", Value(kNow)}}), std::nullopt},
      {"2001-01-01", Value(978307200), 978307200},
      {"now", Value(kNow), kNow},
      {"a day after now", Value(kNow + 86400), kNow + 86400},
      {"a second more", Value(kNow + 86401), std::nullopt},
      {"a date", Value(platform::Date::fromSince1970(kNow - 60)), kNow - 60},
      {"a text of digits", Value("1699999000"), 1699999000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::storedTimeSince1970(c.stored, kNow), c.read) << c.name;
  }
}

TEST(StoredTimeTest, ANegativeOrEndlessIntervalIsAbsent) {
  EXPECT_EQ(platform::storedInterval(Value(-1)), std::nullopt);
  EXPECT_EQ(platform::storedInterval(Value(kLeast)), std::nullopt);
  EXPECT_EQ(platform::storedInterval(Value(std::numeric_limits<double>::infinity())), std::nullopt);
  EXPECT_EQ(platform::storedInterval(Value(std::nan(""))), std::nullopt);
  EXPECT_EQ(platform::storedInterval(Value()), std::nullopt);
  EXPECT_EQ(platform::storedInterval(Value(0)), 0);
  EXPECT_EQ(platform::storedInterval(Value(2.5)), 2.5);
  // Intervals have no upper limit. As a double, 2^63 - 1 rounds to 2^63, so the expected value is
  // converted the same way.
  EXPECT_EQ(platform::storedInterval(Value(kMost)), static_cast<double>(kMost)) << "large, but a length";
}

TEST(StoredTimeTest, WholeSecondsStopAtTheEndsOfTheirRange) {
  EXPECT_EQ(platform::saturatingSubtract(1700000000, kLeast), kMost);
  // The exact result, -2^63 - 4, lies four below the least integer.
  EXPECT_EQ(platform::saturatingSubtract(-5, kMost), kLeast);
  EXPECT_EQ(platform::saturatingSubtract(1700000000, 1600000000), 100000000);
  EXPECT_EQ(platform::saturatingAdd(kMost, 86400), kMost);
  EXPECT_EQ(platform::saturatingAdd(kLeast, -1), kLeast);
  // Operands at opposite ends do not overflow: -2^63 + (2^63 - 1) is exactly -1.
  EXPECT_EQ(platform::saturatingAdd(kLeast, kMost), -1);
}

}  // namespace
