#pragma once
// Shared by the night-screen tests: the application around the night screen (its window, a tab bar
// showing the charging page, the message store), a weather, a battery script for the charging
// state and the English texts of the night screen.
// Included by tests only.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "battery/core/battery_charging.h"
#include "battery/core/battery_test_support.h"
#include "plans/night/night_messages_port.h"
#include "plans/night/night_weather_port.h"
#include "plans/night/screen_safe_view_controller.h"
#include "plans/night/total_screen.h"
#include "plans/plans_test_support.h"
#include "platform/device/device.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"
#include "shell/delegate/corvane_app_delegate.h"
#include "shell/tabs/cvn_page_jumps.h"
#include "shell/tabs/cvn_tab_bar_controller.h"
#include "shell/tabs/k_page_directory.h"

namespace night_testing {

// The application's state with its window, which the night screen lies in.
class NightApp final : public CorvaneAppDelegate {
 public:
  explicit NightApp(std::shared_ptr<platform::Window> window) { setWindow(std::move(window)); }
};

// What the night screen reads around it: the application's window, the application's tab bar with
// the charging page selected (not on screen), and the message store holding the messages a test
// sets.
class FakeNightHost : public NightMessagesPort {
 public:
  FakeNightHost() {
    window->makeKeyAndVisible();
    tabs->setViewControllers({KPageDirectory::shared().makePage("NewStateViewController"),
                              KPageDirectory::shared().makePage("ChargingViewController")});
    showChargePage(true);
    app.setAppTabBarController(tabs);
  }

  int messageCount() override { return static_cast<int>(messages.size()); }
  platform::Array messagesWithTitle() override { return messages; }
  std::optional<std::string> messageTitle(const platform::Value& message) override {
    return message["title"].stringValue();
  }

  // The charging tab in front, or the home tab.
  void showChargePage(bool shown) { tabs->setSelectedIndex(shown ? 1 : 0); }
  // A page of the market over the tab bar, or none.
  void coverTabBar(bool covered) {
    if (!covered) {
      if (auto cover = tabs->view()->viewWithTag(CvnPageJumps::kAppDetailViewTag)) cover->removeFromSuperview();
      return;
    }
    auto cover = std::make_shared<platform::View>(tabs->view()->bounds());
    cover->setTag(CvnPageJumps::kAppDetailViewTag);
    tabs->view()->addSubview(cover);
  }

  std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>();
  std::shared_ptr<CvnTabBarController> tabs = std::make_shared<CvnTabBarController>();
  NightApp app{window};
  platform::Array messages;
};

// The weather: counts refreshes and reports the range a test sets.
class FakeNightWeather : public NightWeatherPort {
 public:
  void refreshWeather() override { ++refreshes; }
  std::string currentTemperatureRange() override { return temperatures; }
  // The screen a test gives, as the weather makes it (in a navigation controller of its own).
  std::shared_ptr<platform::ViewController> makeWeatherScreen(std::function<void()> done) override {
    weatherScreenDone = std::move(done);
    return weatherScreen;
  }

  int refreshes = 0;
  std::string temperatures;
  std::shared_ptr<platform::ViewController> weatherScreen;
  std::function<void()> weatherScreenDone;
};

// Messages titled "message 0", "message 1", ...
inline platform::Array titledMessages(int count) {
  platform::Array messages;
  for (int i = 0; i < count; ++i) messages.push_back(platform::Value::dictionary({{"title", platform::Value("message " + std::to_string(i))}}));
  return messages;
}

class NightScreenTest : public ::testing::Test {
 protected:
  // 2023-11-15 12:00 UTC: day.
  void SetUp() override {
    plans_testing::useZone("UTC");
    plans_testing::setNow(plans_testing::kWednesdayMidnightUtc + 12 * plans_testing::kHour);
    host = std::make_shared<FakeNightHost>();
    nightMessagesPort().install(host);
    nightWeatherPort().install(weather);
  }

  // The battery plays the script; the night screen lies over the window, listening to the machine.
  void start(const std::string& script = "0 0.50 charging\n") {
    battery_testing::useBatteryScript(script);
    battery_testing::activateApplication();
    BatteryCharging& machine = BatteryCharging::sharedInstance();
    controller().addViewToWindow();
    machine.addObserver(&controller());
    machine.appControlWillResume(nullptr, {});
    platform::RunLoop::main().advanceBy(2);
  }

  ScreenSafeViewController& controller() { return ScreenSafeViewController::sharedInstance(); }
  TotalScreen& screen() { return TotalScreen::sharedInstance(); }

  // Shows the night screen and lets the slide-in end.
  void showNightScreen() {
    controller().showViewOnScreen();
    platform::RunLoop::main().advanceBy(1.5);
  }

  // A finger at screen points, one phase each.
  void drag(std::initializer_list<platform::Point> points) {
    platform::TouchDispatcher& touches = platform::TouchDispatcher::shared();
    auto it = points.begin();
    touches.touch(*it, platform::TouchPhase::Began);
    platform::Point last = *it;
    for (++it; it != points.end(); ++it) {
      touches.touch(*it, platform::TouchPhase::Moved);
      last = *it;
    }
    touches.touch(last, platform::TouchPhase::Ended);
  }

  std::shared_ptr<FakeNightHost> host;
  std::shared_ptr<FakeNightWeather> weather = std::make_shared<FakeNightWeather>();
};

// One picture of a night-screen gallery: its name, the interface language and its locale, and the
// screen height.
struct GalleryPicture {
  const char* name;
  const char* language;
  const char* locale;
  double height;
};

inline constexpr GalleryPicture kGalleryPictures[] = {
    {"en_480", "en", "en_US", 480},
    {"zh_568", "zh-Hans", "zh_CN", 568},
    {"en_568", "en", "en_GB", 568},
    {"zh_480", "zh-Hans", "zh_CN", 480},
};

inline std::string galleryPictureName(const ::testing::TestParamInfo<GalleryPicture>& info) { return info.param.name; }

// The night screen on the picture's device, in its language.
class NightGalleryTest : public NightScreenTest, public ::testing::WithParamInterface<GalleryPicture> {
 protected:
  void SetUp() override {
    platform::Device::setProfile(GetParam().height > 480 ? "iPhone5,2" : "iPhone4,1");
    platform::Languages::setPreferred({GetParam().language});
    platform::Locale::setCurrent(GetParam().locale);
    platform::dropLocalizedStringCache();
    NightScreenTest::SetUp();
  }
};

}  // namespace night_testing
