#pragma once
// Shared by the weather screen tests: the engine fixture (loopback weather server, network up,
// location allowed, a position in Beijing) with a key window whose navigation stack has a plain
// root page, the engine filled by a real refresh, and a share panel that writes down what it was
// asked to show. Included by tests only.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/helpers/language_check.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "messages/share/sharer_test_support.h"
#include "platform/device/device.h"
#include "platform/ui/window.h"
#include "platform/testing/held_reply.h"
#include "platform/testing/test_environment.h"
#include "weather/engine/weather_engine_test_support.h"
#include "weather/screens/bad_weather_view_controller.h"
#include "weather/screens/pm_warning_view_controller.h"
#include "weather/screens/weather_show_view_controller.h"

namespace weathertest {

using platform::testing::HeldReply;

// 2025-12-13 16:40 in Beijing: the sample alerts are in force and the data is a few hours old.
constexpr double kAlertsInForce = 1765615200;

class WeatherScreenTest : public WeatherEngineTest {
 protected:
  void SetUp() override {
    WeatherEngineTest::SetUp();
    // The screens draw the application's own pictures and read its hint cities.
    platform::Resources::setRoot(platform::testing::resourcesPath());
    useLanguage("zh-Hans");
    useScreen(568);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
  }

  void TearDown() override {
    leaveWeatherScreens();
    WeatherEngineTest::TearDown();
  }

  // A warning screen's share panel holds the screen until its share ends: the warning screens leave
  // as their back button makes them, which closes their panels, and the stack goes back to its root.
  void leaveWeatherScreens() {
    const std::vector<std::shared_ptr<platform::ViewController>> pages = navigation->viewControllers();
    for (const auto& page : pages) {
      if (auto alerts = std::dynamic_pointer_cast<BadWeatherViewController>(page)) alerts->whenBackButtonPressed();
      if (auto pm = std::dynamic_pointer_cast<PMWarningViewController>(page)) pm->whenBackButtonPressed();
    }
    navigation->popToRootViewControllerAnimated(false);
  }

  static void useLanguage(const std::string& language) {
    platform::Languages::setPreferred({language});
    platform::dropLocalizedStringCache();
    platform::Locale::setCurrent(language == "en" ? "en_US" : language == "ja" ? "ja_JP" : "zh_CN");
  }

  static void useScreen(double height) {
    ASSERT_TRUE(platform::Device::setProfile(height > 480 ? "iPhone5,2" : "iPhone3,1"));
    platform::Screen::setMainBounds({320, height});
  }

  // A full refresh of Beijing with `days` days and, when asked, an alert in force.
  void fillWeather(int days, bool alert = true) {
    server.route("/api/forecasts", jsonReply(forecastReply(kBeijing, days, 24, alert)));
    delegate->events.clear();
    engine().clearLastRefreshTime();
    engine().refreshWeatherIfExceedsInterval(14400);
    ASSERT_TRUE(waitForEventStarting("check")) << ::testing::PrintToString(delegate->events);
    // Alerts are asked for only in a simplified Chinese interface.
    if (alert && LanguageCheck::isSimplifiedChinese()) {
      ASSERT_TRUE(waitForEventStarting("alert ok"));
    }
    settle();
  }

  bool waitForEventStarting(const std::string& start) {
    return platform::RunLoop::main().runUntil(
        [&] {
          for (const std::string& event : delegate->events) {
            if (event.rfind(start, 0) == 0) return true;
          }
          return false;
        },
        10);
  }

  // The weather screen pushed over the root page, settled.
  std::shared_ptr<WeatherShowViewController> pushWeatherScreen() {
    auto screen = WeatherShowViewController::create();
    navigation->pushViewController(screen, false);
    settle();
    return screen;
  }

  // The same while a HeldReply keeps the engine's request under way: only the turns the push
  // posted run, since settling would wait for the held answer.
  std::shared_ptr<WeatherShowViewController> pushWeatherScreenWhileReplyHeld() {
    auto screen = WeatherShowViewController::create();
    navigation->pushViewController(screen, false);
    platform::RunLoop::main().runUntilIdle();
    return screen;
  }

  std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>();
  std::shared_ptr<platform::ViewController> root = std::make_shared<platform::ViewController>();
  std::shared_ptr<platform::NavigationController> navigation = std::make_shared<platform::NavigationController>(root);
};

}  // namespace weathertest
