// Pictures of the night screen for people to look at: by day and by night, in two colour themes,
// with and without a next plan, on both screen heights, in Chinese and English; and its settings
// page, the theme list, the lock-time picker and the weather as it comes. They go to
// gallery/night_*.png under the folder the tests run in. The checks stay on a few facts; the
// pictures are for the eye.

#include <gtest/gtest.h>

#include <string>

#include "common/widgets/page_controls.h"
#include "plans/night/night_screen_test_support.h"
#include "plans/night/screen_safe_alarm_clock_view.h"
#include "plans/night/screen_safe_color.h"
#include "plans/night/screen_safe_lock_time_view_controller.h"
#include "plans/night/screen_safe_setting_select_table_view_controller.h"
#include "plans/night/screen_safe_setting_view.h"
#include "plans/night/screen_saver_data_source.h"
#include "plans/night/screen_saver_mode.h"
#include "plans/scheduler/cvn_charge_plan.h"
#include "platform/device/device.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/string_table.h"
#include "platform/testing/gallery_path.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/snapshot.h"

namespace {

using platform::RunLoop;

struct NightPicture {
  const char* name;
  const char* language;
  double height;
  int hour;  // local time of the picture
  const char* theme;
  bool plan;
  bool goddess;
};

const NightPicture kNightPictures[] = {
    {"day_green_plan", "en", 568, 10, "ss.color.green", true, false},
    {"night_green_plan", "zh-Hans", 568, 23, "ss.color.green", true, false},
    {"night_blue_noplan", "en", 480, 2, "ss.color.blue", false, false},
    {"day_blue_noplan_goddess", "zh-Hans", 480, 15, "ss.color.blue", false, true},
};

std::string nightGalleryPath(const std::string& name) { return platform::testing::galleryPicturePath("night_" + name + ".png"); }

class NightGallery : public night_testing::NightScreenTest, public ::testing::WithParamInterface<NightPicture> {
 protected:
  void SetUp() override {
    platform::Device::setProfile(GetParam().height > 480 ? "iPhone5,2" : "iPhone4,1");
    platform::Languages::setPreferred({GetParam().language});
    platform::dropLocalizedStringCache();
    NightScreenTest::SetUp();
    plans_testing::setNow(plans_testing::kWednesdayMidnightUtc + GetParam().hour * plans_testing::kHour + 17 * 60);
    host->window->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
    host->messages = night_testing::titledMessages(0);
    weather->temperatures = "12° ~ 20°";
    UINavigationBar_Additions::initImageDictionary();
  }
};

TEST_P(NightGallery, TheNightScreen) {
  const NightPicture& picture = GetParam();
  host->messages = platform::Array{platform::Value::dictionary({{"title", platform::Value(picture.language == std::string("en") ? "Charge complete: unplug to care for the battery" : "充电已完成，请拔下充电器")}})};
  ScreenSafeColor::sharedInstance().changeHueToKey(picture.theme);
  picture.goddess ? ScreenSaverMode::setGoddessMode() : ScreenSaverMode::setColorfulMode();
  for (const auto& plan : CvnChargePlan::sharedInstance().planManger().allPlans()) plan->enable = picture.plan;
  start("0 0.64 charging\n");
  showNightScreen();
  RunLoop::main().advanceBy(5);  // the first showing plays the change into the present look
  RunLoop::main().advanceBy(2.4);  // a breath near its brightest
  const bool day = picture.hour >= 7 && picture.hour < 19;
  EXPECT_EQ(ScreenSaverDataSource::shearedInstance().IsCurrentIsDay(), day);
  EXPECT_EQ(screen().alarmClockView().bIsAlarmEnable(), picture.plan);
  EXPECT_TRUE(platform::renderScreenToPNG(nightGalleryPath(picture.name)));
}

// The settings and the lock-time picker as the night screen opens them, over the covered status bar.
TEST_P(NightGallery, TheScreensItOpens) {
  if (GetParam().goddess) GTEST_SKIP() << "the picture mode changes nothing here";
  start("0 0.64 charging\n");
  showNightScreen();
  RunLoop::main().advanceBy(2);
  ScreenSaverDataSource::shearedInstance().setIsShowSetting(true);
  controller().intoSettingView();
  RunLoop::main().advanceBy(1);
  EXPECT_TRUE(platform::renderScreenToPNG(nightGalleryPath(std::string(GetParam().name) + "_settings")));
  controller().userSelectCancel();
  RunLoop::main().advanceBy(1);
  controller().onAction_popChargingGuide();
  RunLoop::main().advanceBy(1);
  EXPECT_TRUE(platform::renderScreenToPNG(nightGalleryPath(std::string(GetParam().name) + "_locktime")));
}

// The weather as it comes, in its own navigation controller: a stand-in page with a page pushed on
// it, under the one skinned bar.
TEST_P(NightGallery, TheWeatherInItsOwnNavigationController) {
  start("0 0.64 charging\n");
  showNightScreen();
  RunLoop::main().advanceBy(2);
  const bool english = GetParam().language == std::string("en");
  auto weatherPage = std::make_shared<platform::ViewController>();
  weatherPage->setTitle(english ? "Weather" : "天气");
  weather->weatherScreen = std::make_shared<platform::NavigationController>(weatherPage);
  auto searchPage = std::make_shared<platform::ViewController>();
  searchPage->setTitle(english ? "City" : "城市");
  std::static_pointer_cast<platform::NavigationController>(weather->weatherScreen)->pushViewController(searchPage, false);
  controller().onAction_popWeatherSetting();
  RunLoop::main().advanceBy(1);
  EXPECT_EQ(controller().presentedViewController(), weather->weatherScreen);
  EXPECT_TRUE(platform::renderScreenToPNG(nightGalleryPath(std::string(GetParam().name) + "_weather")));
}

INSTANTIATE_TEST_SUITE_P(Pictures, NightGallery, ::testing::ValuesIn(kNightPictures),
                         [](const ::testing::TestParamInfo<NightPicture>& info) { return std::string(info.param.name); });

// The settings pages on both screen heights, in Chinese and English; the Chinese pages with the
// goddess style chosen, so that both marks of the style row are pictured.
class NightSettingsGallery : public night_testing::NightGalleryTest {
 protected:
  void SetUp() override {
    NightGalleryTest::SetUp();
    UINavigationBar_Additions::initImageDictionary();
    if (std::string(GetParam().language) != "en") ScreenSaverMode::setGoddessMode();
  }

  void show(std::shared_ptr<platform::ViewController> root, const std::string& name) {
    auto navigation = std::make_shared<platform::NavigationController>(root);
    host->window->setRootViewController(navigation);
    RunLoop::main().runUntilIdle();
    RunLoop::main().advanceBy(1);
    EXPECT_TRUE(platform::renderScreenToPNG(nightGalleryPath(name + "_" + GetParam().name)));
  }
};

TEST_P(NightSettingsGallery, TheSettingsPageTheThemeListAndTheLockTimePicker) {
  show(std::make_shared<ScreenSafeSettingView>(ScreenSafeSettingView::kFromNightScreen), "settings");
  auto themes = ScreenSafeSettingSelectTableViewController::getDefaultScreenSafeSettingSelectTableViewController();
  themes->setBIsSingSelected(true);
  show(themes, "themes");
  show(std::make_shared<ScreenSafeLockTimeViewController>(), "locktime");
}

INSTANTIATE_TEST_SUITE_P(Pictures, NightSettingsGallery, ::testing::ValuesIn(night_testing::kGalleryPictures),
                         night_testing::galleryPictureName);

}  // namespace
