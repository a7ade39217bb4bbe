// The home tab's weather pill over the real weather screens: a city chosen from the pill's weather
// screen, through its settings and the city search, shows on the pill when the person comes back.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/testing/test_environment.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/label.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/table_view.h"
#include "platform/ui/touch_dispatcher.h"
#include "shell/home/new_state_view_controller.h"
#include "shell/home/top_tip_notification_view.h"
#include "weather/facade/weather_sync_adapter.h"
#include "weather/screens/weather_screens_module.h"
#include "weather/screens/weather_screens_test_support.h"
#include "weather/screens/weather_search_city_view_controller.h"
#include "weather/screens/weather_setting_view_controller.h"

namespace {

using namespace weathertest;

const std::string kHangzhou = "101210101";

class WeatherHomePillTest : public WeatherScreenTest {
 protected:
  void SetUp() override {
    WeatherScreenTest::SetUp();
    platform::testing::clock().set(kAlertsInForce);
    installWeatherScreensModule();
    window->setRootViewController(homeNavigation);
  }

  void TearDown() override {
    homeNavigation->popToRootViewControllerAnimated(false);
    WeatherScreenTest::TearDown();
  }

  template <typename Page>
  std::shared_ptr<Page> top() const {
    return std::dynamic_pointer_cast<Page>(homeNavigation->topViewController());
  }

  static void tap(const platform::View& view) {
    ASSERT_TRUE(platform::TouchDispatcher::shared().tap(view)) << "nothing took the tap";
  }

  // The weather screen's title bar holds the back arrow at its left and the settings at its right.
  static platform::View& titleBarButton(WeatherShowViewController& screen, bool right) {
    for (const auto& view : screen.titleLabel().superview()->subviews()) {
      if (std::dynamic_pointer_cast<platform::Button>(view) && (view->frame().origin.x > 160) == right) return *view;
    }
    ADD_FAILURE() << "no title bar button";
    return screen.titleLabel();
  }

  // The texts of the face that stands in the weather pill now, top line first; none between faces.
  static std::vector<std::string> pillTexts(TopTipNotificationView& strip) {
    std::vector<std::string> texts;
    for (const auto& face : strip.weatherButton().subviews()) {
      if (face->isHidden() || face->frame() != strip.weatherButton().bounds()) continue;
      for (const auto& view : face->subviews()) {
        auto label = std::dynamic_pointer_cast<platform::Label>(view);
        if (label && label->alpha() > 0 && !label->text().empty()) texts.push_back(label->text());
      }
    }
    return texts;
  }

  std::shared_ptr<NewStateViewController> home = NewStateViewController::create();
  std::shared_ptr<platform::NavigationController> homeNavigation =
      std::make_shared<platform::NavigationController>(home);
};

// Beijing's pill rolls between its weather and its alert. The person opens the weather screen
// from the pill and chooses Hangzhou, which has an alert too, while a roll behind the screens is
// moving the weather face out; back on the home the pill names Hangzhou with a second line, and no
// moment passes with neither face in the pill.
TEST_F(WeatherHomePillTest, AChosenCityWithAnAlertShowsOnThePillWithItsNameAndAText) {
  fillWeather(5);
  ASSERT_TRUE(settleFor(6));

  TopTipNotificationView& strip = *home->topTipNotificationView();
  ASSERT_TRUE(strip.isShowingWarning());
  ASSERT_EQ(pillTexts(strip).front(), "北京");

  tap(strip.weatherButton());
  ASSERT_TRUE(settleFor(1));
  auto screen = top<WeatherShowViewController>();
  ASSERT_TRUE(screen);
  tap(titleBarButton(*screen, true));
  ASSERT_TRUE(settleFor(1));
  auto settings = top<WeatherSettingViewController>();
  ASSERT_TRUE(settings);
  tap(*settings->tableView().cellForRowAtIndexPath({1, 1}));
  ASSERT_TRUE(settleFor(1));
  auto search = top<WeatherSearchCityViewController>();
  ASSERT_TRUE(search);
  server.route("/api/city/search", jsonReply(cityReply({cityObject(kHangzhou, "Asia/Shanghai", "杭州", "")})));
  server.route("/api/forecasts", jsonReply(forecastReply(kHangzhou, 5, 24, true)));
  server.route("/api/alert", jsonReply(alertReply(kHangzhou)));
  tap(search->searchBar());
  platform::Keyboard::shared().activeInput()->insertText("hangzhou");
  ASSERT_TRUE(settleFor(1.5));
  ASSERT_EQ(search->arrCityInfo().size(), 1u);

  const platform::View& weatherFace = *strip.weatherLocationLabel().superview();
  for (int step = 0; step < 140 && weatherFace.frame().origin.y >= 0; ++step) ASSERT_TRUE(settleFor(0.05, 0.05));
  ASSERT_LT(weatherFace.frame().origin.y, 0) << "a roll moves the weather face out";
  tap(*search->tableView().cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(settle());
  const double chosen = platform::testing::clock().now();
  ASSERT_EQ(weather::WeatherSyncAdapter::sharedInstance().getTargetCityInfo()->cityCode, kHangzhou);

  auto back = settings->navigationItem().leftBarButtonItem();
  ASSERT_TRUE(back && back->customView());
  tap(*back->customView());
  ASSERT_TRUE(settleFor(0.45, 0.05));
  tap(titleBarButton(*screen, false));
  ASSERT_TRUE(settleFor(0.45, 0.05));
  ASSERT_EQ(homeNavigation->topViewController(), home);
  // The roll behind the screens would have ended by now; the next one is due 3 s after the choice.
  while (platform::testing::clock().now() < chosen + 2.9) {
    const std::vector<std::string> texts = pillTexts(strip);
    ASSERT_EQ(texts.size(), 2u) << "at " << platform::testing::clock().now() - chosen << " s";
    EXPECT_EQ(texts[0], "杭州");
    ASSERT_TRUE(settleFor(0.25, 0.05));
  }
  EXPECT_TRUE(strip.isShowingWarning()) << "Hangzhou's alert rolls with its weather";
}

}  // namespace
