#pragma once
// Shared by the charge-plan tests: a fixed zone and a settable "now", a copy of the application's
// resources in the test's home with the plan texts and ring sounds of known length added, and
// readers of the scheduled plan notifications. Included by tests only.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/time_zone.h"
#include "platform/services/audio_test_files.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/application.h"

namespace plans_testing {

// 2023-11-15 00:00:00 UTC, a Wednesday.
inline constexpr double kWednesdayMidnightUtc = 1700006400.0;
inline constexpr double kDay = 86400.0;
inline constexpr double kHour = 3600.0;

inline void useZone(const char* name) {
  std::optional<platform::TimeZone> zone = platform::TimeZone::named(name);
  ASSERT_TRUE(zone) << name;
  platform::TimeZone::setDefault(*zone);
}

inline void setNow(double since1970) { platform::testing::clock().set(since1970); }
inline platform::Date at(double since1970) { return platform::Date::fromSince1970(since1970); }

// English texts for every key the charge plans look up.
inline const char* kPlanTestStrings = R"(
"calendar_weekdays" = "Sun;Mon;Tue;Wed;Thu;Fri;Sat";
"charge_plan_alarm_none" = "Never";
"charge_plan_alarm_everyday" = "Every day";
"charge_plan_alarm_workday" = "Weekdays";
"charge_plan_tip_alarm" = "Wake-up alarm";
"charge_plan_tip_plan" = "Charge plan";
"charge_plan_timestring_format" = "%d:%02d";
"charge_plan_alert_alarm" = "Alarm at %@";
"charge_plan_alert_plan" = "Time to charge: %@";
"charge_plan_close_alarm" = "Stop alarm";
"charge_plan_close_plan" = "Got it";
"close" = "Close";
"alarm_alertBody" = "Time to get up";
"alarm_stop_title" = "Stop";
"a.m_time" = "AM";
"p.m_time" = "PM";
)";

// Copies the resources into the test's home, adds the plan texts to the English table and makes
// that copy the resource root, so sounds written with writeRing are found like shipped ones.
inline std::string useTestResources() {
  namespace fs = std::filesystem;
  const std::string root = platform::testing::homePath() + "/resources";
  fs::copy(platform::testing::resourcesPath(), root, fs::copy_options::recursive);
  const std::string strings = root + "/en.lproj/Localizable.strings";
  std::string text = platform::files::readText(strings).value_or("");
  EXPECT_TRUE(platform::files::writeFile(strings, text + kPlanTestStrings));
  platform::Resources::setRoot(root);
  platform::Languages::setPreferred({"en"});
  platform::dropLocalizedStringCache();
  return root;
}

// A silent WAV ring of that many seconds under the resource root, by the given name.
inline void writeRing(const std::string& name, std::uint32_t seconds) {
  const platform::Data bytes = platform::testing::wavFile(8000, 1, 16, 8000 * seconds);
  ASSERT_TRUE(platform::files::writeFile(platform::Resources::root() + "/" + name,
                                         std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

inline bool isPlanNotification(const platform::LocalNotification& n) {
  return platform::valueFor(n.userInfo, "type") == platform::Value("alarmClock");
}

inline std::vector<platform::LocalNotification> scheduledPlanNotifications() {
  std::vector<platform::LocalNotification> found;
  for (const auto& n : platform::Application::shared().scheduledLocalNotifications()) {
    if (isPlanNotification(n)) found.push_back(n);
  }
  return found;
}

}  // namespace plans_testing
