// What the module gives the rest of the application: the pages, the home strip's weather, the
// router's range and the night screen's weather line.

#include <gtest/gtest.h>

#include "plans/night/night_screen_links.h"
#include "shell/home/home_links.h"
#include "shell/ports/weather_facade_port.h"
#include "shell/setting_screens/weather_settings_page_port.h"
#include "shell/tabs/k_page_directory.h"
#include "shell/tabs/k_tab_bar_controller_extension.h"
#include "weather/screens/weather_screens_module.h"
#include "weather/screens/bad_weather_view_controller.h"
#include "weather/screens/pm_warning_view_controller.h"
#include "weather/screens/weather_screens_test_support.h"
#include "weather/screens/weather_setting_view_controller.h"
#include "weather/screens/weather_view.h"

namespace {

using namespace weathertest;

using WeatherModuleTest = WeatherScreenTest;

TEST_F(WeatherModuleTest, TheModuleRegistersThePagesAndTheHomeStripReadsCityAndRange) {
  installWeatherScreensModule();
  EXPECT_TRUE(std::dynamic_pointer_cast<WeatherShowViewController>(
      KPageDirectory::shared().makePage("WeatherShowViewController")));
  EXPECT_TRUE(std::dynamic_pointer_cast<WeatherSearchCityViewController>(
      KPageDirectory::shared().makePage("WeatherSearchCityViewController")));
  std::shared_ptr<HomeWeatherSource> strip = HomeLinks::shared().weather;
  ASSERT_TRUE(strip);
  EXPECT_EQ(strip->temperatureRange(), std::nullopt);
  fillWeather(5, false);
  EXPECT_TRUE(strip->isEnabled());
  EXPECT_EQ(strip->cityName(), "北京");
  EXPECT_EQ(strip->temperatureRange(), "3/11℃");
  EXPECT_EQ(strip->pmValue(), "57");
  engine().setCelsius(false);
  EXPECT_EQ(strip->temperatureRange(), "37/51℉");
}

TEST_F(WeatherModuleTest, TheRouterAndTheNightScreenReadTheRangeAndHearEachRefresh) {
  installWeatherScreensModule();
  std::shared_ptr<WeatherFacadePort> port = weatherFacadePort();
  int heard = 0;
  weather_night_screen::observeWeather([&heard] { ++heard; });
  EXPECT_EQ(port->getCurrentTemperatureRangeString(), "");
  EXPECT_EQ(weather_night_screen::currentTemperatureRange(), "");
  fillWeather(5, false);
  EXPECT_EQ(port->getCurrentTemperatureRangeString(), "3/11℃");
  EXPECT_EQ(weather_night_screen::currentTemperatureRange(), "3/11℃");
  EXPECT_TRUE(port->isEnabled());
  EXPECT_EQ(heard, 1);
}

TEST_F(WeatherModuleTest, TheNightScreenGetsTheCitySearchOverTheWeatherScreenOnlyWithoutWeather) {
  auto withSearch = std::static_pointer_cast<platform::NavigationController>(weather_night_screen::makeWeatherScreen({}));
  ASSERT_EQ(withSearch->viewControllers().size(), 2u);
  EXPECT_TRUE(std::dynamic_pointer_cast<WeatherSearchCityViewController>(withSearch->viewControllers().back()));
  fillWeather(5, false);
  auto plain = std::static_pointer_cast<platform::NavigationController>(weather_night_screen::makeWeatherScreen({}));
  EXPECT_EQ(plain->viewControllers().size(), 1u);
}

TEST_F(WeatherModuleTest, TheWarningsAndSettingsPagesAndTheNightScreensParts) {
  registerWeatherScreenPages();
  EXPECT_TRUE(std::dynamic_pointer_cast<BadWeatherViewController>(KPageDirectory::shared().makePage("BadWeatherViewController")));
  EXPECT_TRUE(std::dynamic_pointer_cast<PMWarningViewController>(KPageDirectory::shared().makePage("PMWarningViewController")));
  auto settings = std::dynamic_pointer_cast<WeatherSettingViewController>(
      KPageDirectory::shared().makePage("WeatherSettingViewController"));
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->fatherIndex(), 3);
  EXPECT_TRUE(std::dynamic_pointer_cast<WeatherView>(weather_night_screen::makeWeatherLine({29, 221, 260, 36})));
  auto nightSettings = std::dynamic_pointer_cast<WeatherSettingViewController>(
      weather_night_screen::makeWeatherSettings(1, {}, {}));
  ASSERT_TRUE(nightSettings);
  EXPECT_EQ(nightSettings->fatherIndex(), 4);
  auto pageSettings = std::dynamic_pointer_cast<WeatherSettingViewController>(weather_settings_page::makeWeatherSettings({}));
  ASSERT_TRUE(pageSettings);
  EXPECT_EQ(pageSettings->fatherIndex(), 2);

  // Weather off: the night screen opens the weather settings over its weather screen.
  engine().setEnabled(false);
  auto offStack = std::static_pointer_cast<platform::NavigationController>(weather_night_screen::makeWeatherScreen({}));
  ASSERT_EQ(offStack->viewControllers().size(), 2u);
  auto offSettings = std::dynamic_pointer_cast<WeatherSettingViewController>(offStack->viewControllers().back());
  ASSERT_TRUE(offSettings);
  EXPECT_EQ(offSettings->fatherIndex(), 1);
}

TEST_F(WeatherModuleTest, TheSettingsPagesWeatherSettingsTellAChange) {
  int changes = 0;
  auto settings = weather_settings_page::makeWeatherSettings([&changes] { ++changes; });
  navigation->pushViewController(settings, false);
  platform::RunLoop::main().runUntilIdle();
  auto screen = std::static_pointer_cast<WeatherSettingViewController>(settings);
  auto list = std::make_shared<ScreenSafeSettingSelectTableViewController>();
  screen->tableControllerUserSelectedKey(*list, "w.u.f", true);
  navigation->popViewControllerAnimated(false);
  EXPECT_EQ(changes, 1);
}

// The night screen's host the message center installs before the weather joins.
class OtherNightHost final : public NightScreenHost {
 public:
  int selectedTabIndex() override { return 2; }
  int messageCount() override { return 3; }
  std::string currentTemperatureRange() override { return "not the weather's"; }
};

// The module joins the router, the night screen and the settings page; what the others linked
// keeps working.
TEST_F(WeatherModuleTest, TheJoinsReachTheWeatherAndKeepWhatOthersLinked) {
  int medalShares = 0;
  KTabBarControllerExtension::Links router;
  router.shareFirstMedal = [&medalShares](platform::ViewController&) { ++medalShares; };
  KTabBarControllerExtension::link(std::move(router));
  NightScreenLinks::install(std::make_shared<OtherNightHost>());

  installWeatherScreensModule();
  NightScreenHost& night = NightScreenLinks::host();
  const KTabBarControllerExtension::Links& routerLinks = KTabBarControllerExtension::linked();
  int heard = 0;
  night.observeWeather([&heard] { ++heard; });
  EXPECT_EQ(night.currentTemperatureRange(), "");
  fillWeather(5, false);
  EXPECT_EQ(heard, 1) << "told after the refresh, on a later turn";
  EXPECT_EQ(night.currentTemperatureRange(), "3/11℃");
  EXPECT_EQ(weatherFacadePort()->getCurrentTemperatureRangeString(), "3/11℃");
  EXPECT_TRUE(night.isWeatherEnabled());
  EXPECT_TRUE(std::dynamic_pointer_cast<WeatherView>(night.makeWeatherLine({29, 221, 260, 36})));
  auto weatherPage = std::dynamic_pointer_cast<WeatherSettingViewController>(
      weatherSettingsPagePort().get()->makeWeatherSettingsPage(nullptr));
  ASSERT_TRUE(weatherPage);
  EXPECT_EQ(weatherPage->fatherIndex(), 2);
  engine().setEnabled(false);
  EXPECT_FALSE(night.isWeatherEnabled());
  EXPECT_FALSE(weatherFacadePort()->isEnabled());

  EXPECT_EQ(night.messageCount(), 3);
  EXPECT_EQ(night.selectedTabIndex(), 2);
  platform::ViewController page;
  routerLinks.shareFirstMedal(page);
  EXPECT_EQ(medalShares, 1);
}

}  // namespace
