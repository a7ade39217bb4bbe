/*
 * Checks zones made by name and by fixed offset, their offsets and abbreviations on both sides of
 * daylight saving, and where the default zone comes from. Dates are fixed instants, and the test
 * of the present offset sets the test clock, so the day of the run does not matter.
 */
#include "platform/foundation/time_zone.h"

#include <gtest/gtest.h>

#include "platform/foundation/reset_registry.h"
#include "platform/foundation/scoped_environment_variable.h"
#include "platform/testing/test_environment.h"

namespace platform {
namespace {

Date zoneTestDateAt(double since1970) { return Date::fromSince1970(since1970); }

// The two instants fall outside and inside daylight saving in New York and London, so one zone can
// be seen with both offsets.
constexpr double kWinter2024 = 1705320000;  // 2024-01-15 12:00 UTC
constexpr double kSummer2024 = 1719835200;  // 2024-07-01 12:00 UTC

TEST(TimeZoneTest, UnknownNamesGiveNothing) {
  // A known name with text after it is refused as a whole, and so is "Etc/Unknown", the name ICU
  // uses for its own failed lookups.
  for (const char* name : {"Bogus/Zone", "", "Asia/Atlantis", "Etc/Unknown", "asia/shanghai extra"}) {
    EXPECT_FALSE(TimeZone::named(name).has_value()) << name;
  }
}

// London in summer reads "GMT+1" because the abbreviations use US English, which has no short name
// for it. Kolkata's 5 * 3600 + 1800 = 19800 seconds covers an offset that is not a whole hour.
TEST(TimeZoneTest, OffsetAndAbbreviationAtADate) {
  struct Case {
    const char* name;
    double when;
    int offset;
    const char* abbreviation;
  } cases[] = {
      {"Asia/Shanghai", kWinter2024, 8 * 3600, "GMT+8"},
      {"Asia/Hong_Kong", kSummer2024, 8 * 3600, "GMT+8"},
      {"America/New_York", kWinter2024, -5 * 3600, "EST"},
      {"America/New_York", kSummer2024, -4 * 3600, "EDT"},
      {"Europe/London", kWinter2024, 0, "GMT"},
      {"Europe/London", kSummer2024, 3600, "GMT+1"},
      {"Asia/Kolkata", kSummer2024, 5 * 3600 + 1800, "GMT+5:30"},
      {"GMT", kSummer2024, 0, "GMT"},
  };
  for (const Case& c : cases) {
    std::optional<TimeZone> zone = TimeZone::named(c.name);
    ASSERT_TRUE(zone.has_value()) << c.name;
    EXPECT_EQ(zone->name(), c.name);
    EXPECT_EQ(zone->secondsFromGMT(zoneTestDateAt(c.when)), c.offset) << c.name;
    EXPECT_EQ(zone->abbreviation(zoneTestDateAt(c.when)), c.abbreviation) << c.name;
  }
}

// The limit itself is allowed: 64800 seconds is 18 hours and works either way, while one second
// more gives nothing.
TEST(TimeZoneTest, FixedOffsets) {
  struct Case {
    int seconds;
    const char* name;
  } cases[] = {
      {0, "GMT"}, {28800, "GMT+0800"}, {-19800, "GMT-0530"}, {64800, "GMT+1800"}, {-64800, "GMT-1800"}};
  for (const Case& c : cases) {
    std::optional<TimeZone> zone = TimeZone::forSecondsFromGMT(c.seconds);
    ASSERT_TRUE(zone.has_value()) << c.seconds;
    EXPECT_EQ(zone->name(), c.name);
    EXPECT_EQ(zone->secondsFromGMT(zoneTestDateAt(kSummer2024)), c.seconds);
  }
  // The name and the abbreviation of the same zone differ in form: "GMT+0800" against "GMT+8".
  EXPECT_EQ(TimeZone::forSecondsFromGMT(28800)->abbreviation(zoneTestDateAt(kSummer2024)), "GMT+8");
  EXPECT_FALSE(TimeZone::forSecondsFromGMT(64801).has_value());
  EXPECT_FALSE(TimeZone::forSecondsFromGMT(-64801).has_value());
}

// One zone value gives both answers, as the clock is read at each call and not when the zone is
// made.
TEST(TimeZoneTest, PresentOffsetFollowsTheClock) {
  TimeZone newYork = TimeZone::named("America/New_York").value();
  testing::clock().set(kWinter2024);
  EXPECT_EQ(newYork.secondsFromGMT(), -5 * 3600);
  testing::clock().set(kSummer2024);
  EXPECT_EQ(newYork.secondsFromGMT(), -4 * 3600);
}

TEST(TimeZoneTest, DefaultComesFromTheEnvironmentUntilSetAndAfterReset) {
  // Has to be set before the first reading of the default, because the zone found then is kept.
  ScopedEnvironmentVariable tz("TZ", "Asia/Tokyo");
  EXPECT_EQ(TimeZone::local().name(), "Asia/Tokyo");

  TimeZone::setDefault(TimeZone::named("America/New_York").value());
  EXPECT_EQ(TimeZone::local().name(), "America/New_York");

  // Drops the zone set above. The variable is still in force, so the next reading finds Tokyo
  // again.
  resetAll();
  EXPECT_EQ(TimeZone::local().name(), "Asia/Tokyo");
}

// Separately made zones of one name are equal, while Shanghai and Hong Kong differ although both
// stand at GMT+8.
TEST(TimeZoneTest, EqualityIsByName) {
  EXPECT_EQ(TimeZone::named("Asia/Shanghai"), TimeZone::named("Asia/Shanghai"));
  EXPECT_NE(TimeZone::named("Asia/Shanghai"), TimeZone::named("Asia/Hong_Kong"));
  EXPECT_EQ(TimeZone::gmt().name(), "GMT");
}

}  // namespace
}  // namespace platform
