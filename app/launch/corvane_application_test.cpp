#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/launch/corvane_application.h"
#include "battery/core/battery_test_support.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/application.h"
#include "platform/ui/screen.h"
#include "shell/context/cvn_app.h"

namespace {

// The whole launch with the real subsystems under the manual clock: plugged in at 20 % with the
// screen locked in the background, the charge-complete alert is shown to the person as a banner: the
// charging tab's own, which takes the place of the background task's.
TEST(CorvaneApplication, ChargeCompleteAlertIsShownWhileInTheBackground) {
  std::vector<std::string> shown;
  platform::setLogSink([&shown](std::string_view area, std::string_view message) {
    if (area == "app" && message.rfind("notification: ", 0) == 0) shown.emplace_back(message);
  });
  battery_testing::useBatteryScript(
      "0 0.20 unplugged\n30 0.20 charging\n600 0.60 charging\n1200 0.90 charging\n1800 1.00 full\n");
  CvnApp::currentApp().initialize();
  auto application = std::make_shared<CorvaneApplication>(false);
  platform::Application::shared().setDelegate(application);
  battery_testing::activateApplication();
  platform::RunLoop::main().advanceBy(120);
  // A locked screen shows as the screen going dark before the application leaves.
  platform::Screen::main().setBrightness(0);
  platform::Application::shared().enterBackground();
  platform::RunLoop::main().advanceBy(6 * 3600);
  platform::setLogSink(nullptr);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), "notification: " + platform::localizedString("notice_charging_complete"));
  EXPECT_EQ(platform::Application::shared().deliveredWhileInBackground().front().alertBody,
            platform::localizedString("notice_charging_complete"));
}

}  // namespace
