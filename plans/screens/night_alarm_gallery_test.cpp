// Pictures of the old alarm clock's page opened over the night screen, on both screen heights, in
// Chinese and English. They go to gallery/night_old_alarm_*.png.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "plans/night/night_screen_test_support.h"
#include "plans/night/screen_saver_data_source.h"
#include "plans/ring/alarm_clock_manager.h"
#include "plans/screens/screen_safe_setting_alarm_clock_view_controller.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/gallery_path.h"
#include "platform/testing/settle.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/snapshot.h"

namespace {

class NightOldAlarmGallery : public night_testing::NightGalleryTest {};

TEST_P(NightOldAlarmGallery, TheOldAlarmPageOverTheNightScreen) {
  // The stored alarm is written before the page opens, so the picture shows an enabled alarm at
  // 06:45 with five repeat days.
  platform::UserDefaults::standard().setBool(true, kAlarmClockEnableKey);
  platform::UserDefaults::standard().setObject(platform::Value("06:45"), kAlarmClockTimeKey);
  platform::UserDefaults::standard().setObject(platform::Value("0;1;2;3;4"), kAlarmClockRepeatKey);
  // The setting has to be installed before the alarm action below is run.
  alarmClockSettingPort().install(std::make_shared<NightScreenAlarmClockSetting>());
  start("0 0.64 charging\n");
  showNightScreen();
  ScreenSaverDataSource::shearedInstance().setIsShowSetting(true);
  controller().onAction_popAlarmSetting();
  platform::RunLoop::main().advanceBy(1);
  ASSERT_TRUE(platform::testing::settle());
  // The page is presented inside a navigation controller of its own. If something else was
  // presented, the cast gives null and the test stops before it writes a picture of the wrong
  // screen.
  auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(controller().presentedViewController());
  ASSERT_TRUE(navigation);
  EXPECT_TRUE(std::dynamic_pointer_cast<ScreenSafeSettingAlarmClockViewController>(navigation->topViewController()));
  // The parameter's name becomes part of the file name, so pictures with different names do not
  // overwrite each other.
  EXPECT_TRUE(platform::renderScreenToPNG(
      platform::testing::galleryPicturePath("night_old_alarm_" + std::string(GetParam().name) + ".png")));
}

// Runs the test once for each entry of kGalleryPictures.
INSTANTIATE_TEST_SUITE_P(Pictures, NightOldAlarmGallery, ::testing::ValuesIn(night_testing::kGalleryPictures),
                         night_testing::galleryPictureName);

}  // namespace
