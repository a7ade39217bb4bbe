// Pictures of the charging tab for people to look at: one full charge played on the scripted
// battery, shown unplugged (state 0, and at a fifth with the water line through the level's
// caption), in the three charging stages (2, 3, 4) and complete (5), on
// a 3.5-inch and a 4-inch screen, in Chinese and English; and the charging guide with every problem
// and with none. The pictures go to gallery/charging_*.png under the folder the tests run in. The
// checks stay on a few pixels; the pictures are for the eye.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "battery/background/charging_guide_view_controller.h"
#include "battery/charging/charge_main_view.h"
#include "battery/charging/charge_progress_control.h"
#include "battery/charging/charge_step_view.h"
#include "battery/charging/charging_test_support.h"
#include "battery/charging/charging_water_flow_view.h"
#include "common/widgets/page_controls.h"
#include "platform/device/accelerometer.h"
#include "platform/device/device.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/table_view.h"

namespace {

using charging_testing::ChargingTabHarness;

struct ChargingGalleryCase {
  const char* language;
  bool fourInch;
};

class ChargingTabGallery : public ::testing::TestWithParam<ChargingGalleryCase> {
 protected:
  void SetUp() override {
    platform::Languages::setPreferred({GetParam().language});
    platform::dropLocalizedStringCache();
    UINavigationBar_Additions::initImageDictionary();
  }

  std::string fileName(const std::string& what) const {
    std::filesystem::path folder = std::filesystem::current_path() / "gallery";
    std::filesystem::create_directories(folder);
    const std::string screen = GetParam().fourInch ? "4in" : "3.5in";
    return (folder / ("charging_" + what + "_" + screen + "_" + GetParam().language + ".png")).string();
  }

  // Brings the tab to the front long enough for the rings' first pulse, draws the screen, and puts
  // the home tab back in front for the rest of the charge.
  platform::Snapshot picture(ChargingTabHarness& harness, double at, const std::string& what) {
    harness.runUntil(at);
    harness.showChargingTab();
    harness.runUntil(at + 3);
    EXPECT_TRUE(platform::renderScreenToPNG(fileName(what)));
    platform::Snapshot shot = platform::snapshotScreen();
    harness.tabBar->setSelectedIndex(0);
    platform::RunLoop::main().runUntilIdle();
    return shot;
  }
};

TEST_P(ChargingTabGallery, TheTabThroughAFullCharge) {
  ChargingTabHarness harness;
  harness.start(charging_testing::kFullChargeScript, GetParam().fourInch);
  const double panelTop = 64 + (GetParam().fourInch ? 255 : 235);
  // Inside the circle (its rim covers the water view's outer 15 points), under any wave.
  const platform::Point waterMiddle{160, 64 + 5 + 155};
  const struct {
    double at;
    const char* name;
    int state;
  } moments[] = {{5, "state0", 0}, {1100, "state2", 2}, {3100, "state3", 3}, {5100, "state4", 4}, {7450, "state5_alert", 5}};
  for (const auto& moment : moments) {
    platform::Snapshot shot = picture(harness, moment.at, moment.name);
    EXPECT_EQ(chargingStateNumber(BatteryCharging::sharedInstance().State()), moment.state) << moment.name;
    if (moment.state == 5) break;  // the alert dims the screen
    const platform::Rgba8 water = shot.at(waterMiddle);
    EXPECT_GT(std::max(water.red, water.green), 180) << moment.name << ": the water fills the bottom of the circle";
    EXPECT_GT(shot.at({160, panelTop + 20}).alpha, 200) << moment.name;
  }
  ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1u);
  platform::AlertView::visibleAlerts()[0]->buttonAtIndex(0)->sendActionsForControlEvents(
      platform::ControlEvent::kTouchUpInside);
  platform::Snapshot complete = picture(harness, 7460, "state5");
  EXPECT_GT(complete.at(waterMiddle).green, 180) << "a full battery's green water";
  // The full battery's still water tilts with the phone within a frame (16 a second).
  harness.showChargingTab();
  platform::Accelerometer::shared().setSamples({{0.6, -0.8, 0, 0}});
  platform::RunLoop::main().advanceBy(1.0 / 16);
  EXPECT_TRUE(platform::renderScreenToPNG(fileName("state5_tilt")));
  EXPECT_NE(harness.tab->mainView()->waterView().rotate(), 0);
}

// At a fifth the water line runs through the level's caption.
TEST_P(ChargingTabGallery, TheTabAtAFifthWithTheWaterLineThroughTheCaption) {
  ChargingTabHarness harness;
  harness.start("0 0.20 unplugged\n", GetParam().fourInch);
  platform::Snapshot shot = picture(harness, 5, "level20");
  EXPECT_EQ(shot.width(), 640);
}

// The turning halo behind the stage rings, which the tab itself never starts.
TEST_P(ChargingTabGallery, TheStageRingsWithTheirHalo) {
  ChargingTabHarness harness;
  harness.start(charging_testing::kFullChargeScript, GetParam().fourInch);
  harness.runUntil(1100);
  harness.showChargingTab();
  harness.runUntil(1103);
  ASSERT_NE(harness.tab->stepView(), nullptr);
  for (int ring = 0; ring < 3; ++ring) harness.tab->stepView()->ring(ring).beginSubProgressAnimation();
  harness.runUntil(1104.5);
  EXPECT_TRUE(platform::renderScreenToPNG(fileName("state2_halo")));
  EXPECT_EQ(harness.tab->stepView()->ring(0).subProgressView().alpha(), 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, ChargingTabGallery,
                         ::testing::Values(ChargingGalleryCase{"zh-Hans", false}, ChargingGalleryCase{"zh-Hans", true},
                                           ChargingGalleryCase{"en", false}, ChargingGalleryCase{"en", true},
                                           ChargingGalleryCase{"zh-Hant", true}, ChargingGalleryCase{"ja", true}),
                         [](const ::testing::TestParamInfo<ChargingGalleryCase>& info) {
                           const std::string language = info.param.language;
                           const std::string name = language == "zh-Hans"   ? "Chinese"
                                                    : language == "zh-Hant" ? "TraditionalChinese"
                                                    : language == "ja"      ? "Japanese"
                                                                            : "English";
                           return name + (info.param.fourInch ? "FourInch" : "ThreeAndAHalfInch");
                         });

class ChargingGuideGallery : public ::testing::TestWithParam<ChargingGalleryCase> {};

TEST_P(ChargingGuideGallery, TheGuideWithEveryProblemAndWithNone) {
  platform::Languages::setPreferred({GetParam().language});
  platform::dropLocalizedStringCache();
  UINavigationBar_Additions::initImageDictionary();
  (void)platform::Device::current().modelIdentifier();
  platform::Screen::setMainBounds({320, GetParam().fourInch ? 568.0 : 480.0});
  const std::string suffix = std::string(GetParam().fourInch ? "4in_" : "3.5in_") + GetParam().language + ".png";
  platform::Application& app = platform::Application::shared();
  app.setBackgroundRefreshStatus(platform::BackgroundRefreshStatus::Denied);
  app.registerForRemoteNotificationTypes(1);
  platform::RunLoop::main().runUntilIdle();
  auto window = std::make_shared<platform::Window>();
  auto guide = std::make_shared<ChargingGuideViewController>();
  auto navigation = std::make_shared<platform::NavigationController>(guide);
  window->setRootViewController(navigation);
  window->makeKeyAndVisible();
  platform::RunLoop::main().runUntilIdle();
  EXPECT_GE(guide->items().size(), 2u);
  const std::string folder = (std::filesystem::current_path() / "gallery").string();
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(platform::renderScreenToPNG(folder + "/charging_guide_" + suffix));
  // The last steps, with the wide pictures of the notification settings beside their texts.
  platform::TableView& table = *guide->tableView();
  table.setContentOffset({0, std::max(0.0, table.contentSize().height - table.bounds().size.height)}, false);
  platform::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(platform::renderScreenToPNG(folder + "/charging_guide_end_" + suffix));

  app.setBackgroundRefreshStatus(platform::BackgroundRefreshStatus::Available);
  app.registerForRemoteNotificationTypes(1 | 2 | 4);
  platform::RunLoop::main().runUntilIdle();
  guide->applicationWillEnterForeground();
  platform::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(guide->items().empty());
  EXPECT_TRUE(platform::renderScreenToPNG(folder + "/charging_guide_allset_" + suffix));
}

INSTANTIATE_TEST_SUITE_P(Screens, ChargingGuideGallery,
                         ::testing::Values(ChargingGalleryCase{"zh-Hans", false}, ChargingGalleryCase{"zh-Hans", true},
                                           ChargingGalleryCase{"en", false}, ChargingGalleryCase{"en", true}),
                         [](const ::testing::TestParamInfo<ChargingGalleryCase>& info) {
                           return std::string(info.param.language[0] == 'z' ? "Chinese" : "English") +
                                  (info.param.fourInch ? "FourInch" : "ThreeAndAHalfInch");
                         });

}  // namespace
