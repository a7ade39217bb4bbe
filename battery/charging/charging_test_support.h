#pragma once
// The charging tab as the shell sets it up, for the tab's tests and pictures: the application's
// state with a window and the application's tab bar, whose second tab is a navigation controller
// holding the charging tab, the charging state machine playing a battery script, and ports that
// record what the tab asks of the night screen and medals.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battery/charging/charging_view_controller.h"
#include "battery/core/battery_test_support.h"
#include "battery/ports/launch_overlays_port.h"
#include "battery/ports/medal_events_port.h"
#include "battery/ports/night_screen_port.h"
#include "net/config/remote_switch_config.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/time_zone.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/tab_bar_item.h"
#include "platform/ui/window.h"
#include "shell/delegate/corvane_app_delegate.h"
#include "shell/tabs/cvn_tab_bar_controller.h"
#include "shell/tabs/k_tab_bar_item.h"

namespace charging_testing {

// A full charge from 30 %: plugged in at 10 s, the continuous stage from 3000 s, full at 5000 s
// (the trickle stage), complete 2400 s later, unplugged at 8000 s.
inline constexpr const char* kFullChargeScript =
    "0 0.30 unplugged\n10 0.30 charging\n1000 0.55 charging\n3000 0.88 charging\n5000 1.0 full\n8000 1.0 unplugged\n";

// The medal event source, writing each use the tab reports into the harness's calls.
class ChargingRecordingMedalEvents final : public MedalEventsPort {
 public:
  explicit ChargingRecordingMedalEvents(std::vector<std::string>& calls) : calls_(calls) {}
  void onUseSystemFuction(int /*function*/) override { calls_.push_back("medal"); }

 private:
  std::vector<std::string>& calls_;
};

// The night screen, writing its slide-in, its switch button's animation and its unplugged slide-out
// into the harness's calls; it never shows.
class ChargingRecordingNightScreen final : public NightScreenPort {
 public:
  explicit ChargingRecordingNightScreen(std::vector<std::string>& calls) : calls_(calls) {}
  void showViewOnScreen() override { calls_.push_back("showViewOnScreen"); }
  void showSwitchButtonAnimation() override { calls_.push_back("showSwitchButtonAnimation"); }
  void hideViewWithUnplug() override { calls_.push_back("hideViewWithUnplug"); }

 private:
  std::vector<std::string>& calls_;
};

// The launch overlays, showing while the harness says so.
class ChargingOverlays final : public LaunchOverlaysPort {
 public:
  ChargingOverlays(const bool& introduction, const bool& launchImages)
      : introduction_(introduction), launchImages_(launchImages) {}
  bool introductionMaskIsShowing() const override { return introduction_; }
  bool launchingImagesIsShowing() const override { return launchImages_; }

 private:
  const bool& introduction_;
  const bool& launchImages_;
};

struct ChargingTabHarness {
  std::vector<std::string> calls;  // what the tab asked through its ports, in order
  // Jumps bring the charging tab to the front, where its water draws every frame: tests that run
  // long allow them only when they look at the jump. Read at start.
  bool canJump = false;
  bool launchImagesShowing = false;
  bool introductionShowing = false;
  std::unique_ptr<CorvaneAppDelegate> app;
  std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>();
  std::shared_ptr<CvnTabBarController> tabBar = std::make_shared<CvnTabBarController>();
  std::shared_ptr<platform::ViewController> homeTab = std::make_shared<platform::ViewController>();
  std::shared_ptr<ChargingViewController> tab = std::make_shared<ChargingViewController>();
  std::shared_ptr<platform::NavigationController> navigation =
      std::make_shared<platform::NavigationController>(tab);
  double t0 = 0;

  void install() {
    app = std::make_unique<CorvaneAppDelegate>();
    app->setCanJump(canJump);
    app->setAppTabBarController(tabBar);
    medalEventsPort().install(std::make_shared<ChargingRecordingMedalEvents>(calls));
    nightScreenPort().install(std::make_shared<ChargingRecordingNightScreen>(calls));
    launchOverlaysPort().install(std::make_shared<ChargingOverlays>(introductionShowing, launchImagesShowing));
  }

  // The remote switch for the cleaning modules decides whether the stage view shows while charging.
  static void showClearModule(bool on) {
    RemoteSwitchConfigManager::sharedSingleton()._doUpdateWithConfig(
        std::make_shared<RemoteSwitchConfig>(platform::Value::dictionary({{"i.s.c", on}})));
  }

  // Plays the script in an active application, with the tab bar on screen showing the home tab. Long
  // runs keep the home tab in front: the charging tab's water draws every frame while it shows.
  // The test clock starts at 22:13:20 UTC: the full charge completes at night in GMT and in the
  // morning in Tokyo.
  void start(const std::string& script, bool fourInch = false, const char* zone = "Asia/Tokyo") {
    platform::TimeZone::setDefault(*platform::TimeZone::named(zone));
    showClearModule(true);
    install();
    battery_testing::useBatteryScript(script);
    battery_testing::activateApplication();
    // After the device's profile is read, which sizes the screen.
    (void)platform::Device::current().modelIdentifier();
    platform::Screen::setMainBounds({320, fourInch ? 568.0 : 480.0});
    // The shell builds the tab at launch, before anyone looks at it and before the charging state
    // machine first reports.
    tab->view();
    t0 = platform::nowSince1970();
    BatteryCharging::sharedInstance().addObserver(tab.get());
    BatteryCharging::sharedInstance().appControlWillResume(nullptr, {});
    homeTab->tabBarItem().setTitle("home");
    std::shared_ptr<KTabBarItem> item = tab->customTabBarItem();
    navigation->tabBarItem().setTitle(item->title());
    navigation->tabBarItem().setImage(item->image());
    navigation->tabBarItem().setSelectedImage(item->selectedImage());
    tabBar->setViewControllers({homeTab, navigation});
    window->setFrame(platform::Screen::main().bounds());
    window->setRootViewController(tabBar);
    window->makeKeyAndVisible();
    platform::RunLoop::main().runUntilIdle();
  }

  void runUntil(double secondsSinceStart) { platform::RunLoop::main().runUntilDate(t0 + secondsSinceStart); }
  void showChargingTab() {
    tabBar->setSelectedIndex(1);
    platform::RunLoop::main().runUntilIdle();
  }
  bool called(const std::string& what) const { return std::find(calls.begin(), calls.end(), what) != calls.end(); }
};

}  // namespace charging_testing
