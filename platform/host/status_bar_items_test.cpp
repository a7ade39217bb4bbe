#include "platform/host/status_bar_items.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/device/carrier.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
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

// Without a SIM card the status bar says so in the interface's language, as a phone does, and never
// names the device; a carrier shows its own name.
TEST(StatusBarItems, ThePlaceOfTheCarrierSaysNoSimWithoutOne) {
  ASSERT_FALSE(Carrier::current()) << "the profile has no SIM card";
  const struct {
    const char* language;
    const char* shown;
  } cases[] = {{"en", "No SIM"}, {"zh-Hans", "无SIM卡"}, {"zh-Hant", "沒有SIM卡"}, {"ja", "SIMなし"}};
  for (const auto& c : cases) {
    Languages::setPreferred({c.language});
    dropLocalizedStringCache();
    EXPECT_EQ(readStatusBarItems().carrier, c.shown) << c.language;
  }
  UserDefaults::standard().setObject(Value("Carrier One"), Carrier::kNameDefault);
  EXPECT_EQ(readStatusBarItems().carrier, "Carrier One");
}

}  // namespace
}  // namespace platform
