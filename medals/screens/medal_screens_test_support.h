#pragma once
// Shared by the medal screens' tests: the language, a window with a navigation stack and owned
// medals put straight into the store; the share kit is the real one (messages/share/sharer_test_support.h).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "medals/medals_test_support.h"
#include "medals/store/ui_medals_mgr.h"
#include "messages/share/sharer_test_support.h"
#include "platform/device/device.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace medal_screens_testing {


inline void useLanguage(const char* language) {
  platform::Languages::setPreferred({language});
  platform::dropLocalizedStringCache();
}

// An owned built-in medal awarded at that second.
inline void own(int medalId, int subId, double date) {
  UiMedalsMgr::sharedSingleton().addNewMedal(MedalUiAbstract::UiMedalfromDictionary(
      {{"id", platform::Value(medalId)}, {"sid", platform::Value(subId)}, {"date", platform::Value(date)}}));
}

class MedalScreensTest : public medals_testing::MedalsTest {
 protected:
  void SetUp() override {
    MedalsTest::SetUp();
    useLanguage("en");
    medals_testing::setClock(2026, 3, 4);  // a Wednesday
  }

  // Pushes the page on a navigation stack in a window of that height.
  void show(std::shared_ptr<platform::ViewController> page, double height = 568) {
    ASSERT_TRUE(platform::Device::setProfile(height > 480 ? "iPhone5,2" : "iPhone4,1"));
    platform::Screen::setMainBounds({320, height});
    window = std::make_shared<platform::Window>();
    window->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
    navigation = std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>());
    navigation->pushViewController(std::move(page), false);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    medals_testing::settleFor(1);
  }

  std::shared_ptr<platform::Window> window;
  std::shared_ptr<platform::NavigationController> navigation;
};

}  // namespace medal_screens_testing
