// What the module gives the rest of the application: the pages, the home strip's weather, the
// router's range and the night screen's weather line.

#include <gtest/gtest.h>

#include "shell/home/home_links.h"
#include "shell/tabs/k_page_directory.h"
#include "weather/screens/weather_screens_module.h"
#include "weather/screens/weather_screens_test_support.h"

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
  EXPECT_EQ(strip->temperatureRange(), "3~11℃");
  EXPECT_EQ(strip->pmValue(), "57");
  engine().setCelsius(false);
  EXPECT_EQ(strip->temperatureRange(), "37~51℉");
}

TEST_F(WeatherModuleTest, TheRouterAndTheNightScreenReadTheRangeAndHearEachRefresh) {
  KTabBarControllerExtension::Links links;
  joinWeatherRoute(links);
  int heard = 0;
  weather_night_screen::observeWeather([&heard] { ++heard; });
  EXPECT_EQ(links.currentTemperatureRangeString(), "");
  EXPECT_EQ(weather_night_screen::currentTemperatureRange(), "");
  fillWeather(5, false);
  EXPECT_EQ(links.currentTemperatureRangeString(), "3~11℃");
  EXPECT_EQ(weather_night_screen::currentTemperatureRange(), "3~11℃");
  EXPECT_TRUE(links.isWeatherEnabled());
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

}  // namespace
