// Pictures of the tab bar for people to look at, in Chinese and in English: the tab set with the
// cleaning modules and the market on, and the one with both switches off, each with the "more"
// badge where it shows. They go to gallery/tabs_*_<language>.png under the folder the tests run in.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/device/device.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "shell/context/cvn_app.h"
#include "shell/settings/c_app_setting.h"
#include "shell/tabs/tabs_test_support.h"

namespace {

using namespace tabs_testing;

class TabsGallery : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    platform::Languages::setPreferred({GetParam()});
    platform::Locale::setCurrent(std::string(GetParam()) == "en" ? "en_US" : "zh_CN");
    ASSERT_TRUE(platform::Device::setProfile("iPhone3,1"));
    platform::Screen::setMainBounds({320, 480});
    CvnApp::currentApp().initialize();
  }

  platform::Snapshot save(const std::string& name) {
    std::filesystem::path folder = std::filesystem::current_path() / "gallery";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / ("tabs_" + name + "_" + GetParam() + ".png")).string();
    EXPECT_TRUE(platform::renderScreenToPNG(path)) << path;
    return platform::snapshotScreen();
  }
};

TEST_P(TabsGallery, TabBars) {
  ShownTabs full = showTabs({"NewStateViewController", "ChargingViewController", "StorageCleanViewController",
                             "NewMemoryCleaningViewController", "FreeAppRootViewController"});
  full.tabs->setSelectedIndex(1);
  platform::Snapshot picture = save("cleaning_market");
  // The selected tab's title is drawn in the strip's green, the others stay grey: sample the
  // button centres' title rows for a greenish pixel only under the selected one.
  auto greenUnder = [&](std::size_t index) {
    const auto frame = full.tabs->customIconArray()[index]->frame();
    for (double x = frame.origin.x + 8; x < frame.maxX() - 8; x += 1) {
      platform::Rgba8 pixel = picture.at({x, 480 - 49 + 37});
      if (pixel.green > 150 && pixel.red < 190 && pixel.blue < 80) return true;
    }
    return false;
  };
  EXPECT_TRUE(greenUnder(1));
  EXPECT_FALSE(greenUnder(0));

  CAppSetting::sharedInstance().setNewestAppVersion("999.0");
  ShownTabs off = showTabs(switchesOffTabs());
  off.window->setHidden(false);
  full.window->setHidden(true);
  save("switches_off");
  EXPECT_TRUE(off.tabs->isShowBadgeForController("more"));

  // A routed page over the module grid: the themed back button and the page's title; the tab bar
  // goes while it is pushed.
  off.tabs->jumpToViewController("setting");
  platform::RunLoop::main().advanceBy(2);
  save("routed_setting");
  auto top = off.tabs->currentSelectedNavigationController()->topViewController();
  EXPECT_TRUE(top->navigationItem().leftBarButtonItem());
}

INSTANTIATE_TEST_SUITE_P(Languages, TabsGallery, ::testing::Values("zh-Hans", "en"));

}  // namespace
