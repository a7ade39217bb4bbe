#include "platform/host/status_bar_items.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/locale.h"
#include "platform/foundation/time_zone.h"
#include "platform/testing/test_environment.h"

namespace platform {
namespace {

// The time is formatted by a formatter kept from reading to reading, and kept for its minute: each
// reading still follows the locale, the zone and the clock of its moment, to the second the minute
// turns.
TEST(StatusBarItems, TheTimeFollowsTheLocaleZoneAndClockOfEachReading) {
  struct Case {
    const char* locale;
    const char* zone;
    double advance;  // seconds the clock moves first
    const char* time;
  };
  // The test clock starts at 22:13:20 UTC.
  const Case cases[] = {
      {"en_US", "GMT", 0, "10:13 PM"},
      {"en_US", "GMT", 0, "10:13 PM"},
      {"de_DE", "GMT", 0, "22:13"},
      {"de_DE", "Asia/Shanghai", 0, "06:13"},
      {"en_US", "Asia/Shanghai", 0, "6:13 AM"},
      {"en_US", "Asia/Shanghai", 120, "6:15 AM"},
      {"en_US", "Asia/Shanghai", 39, "6:15 AM"},
      {"en_US", "Asia/Shanghai", 1, "6:16 AM"},
  };
  for (const Case& c : cases) {
    Locale::setCurrent(c.locale);
    TimeZone::setDefault(*TimeZone::named(c.zone));
    testing::clock().advance(c.advance);
    EXPECT_EQ(readStatusBarItems().time, c.time) << c.locale << " " << c.zone;
  }
}

}  // namespace
}  // namespace platform
