// Pictures of the weather screens for people to look at, in Chinese and in English on the 3.5- and
// 4-inch screens: the weather of a city, the loading picture, the empty page, the city search with
// its suggestions and with search results. They go to gallery/weather_<screen>_<height>_<language>.png
// under the folder the tests run in. The checks stay on which part of the screen shows.

#include <gtest/gtest.h>

#include <filesystem>

#include "common/widgets/page_controls.h"
#include "platform/foundation/time_zone.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/snapshot.h"
#include "weather/screens/weather_refresh_table_view.h"
#include "weather/screens/weather_screens_test_support.h"
#include "weather/screens/weather_search_city_view_controller.h"

namespace {

using namespace weathertest;
using platform::testing::Reply;

// 2025-12-13 16:40 in Beijing: the sample alert is in force and the data is a few hours old.
constexpr double kWeatherGalleryNow = 1765615200;

class WeatherGallery : public WeatherScreenTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    WeatherScreenTest::SetUp();
    useLanguage(GetParam());
    platform::TimeZone::setDefault(*platform::TimeZone::named("Asia/Shanghai"));
    platform::testing::clock().set(kWeatherGalleryNow);
    // The application's navigation bars wear the skin's picture.
    UINavigationBar_Additions::initImageDictionary();
  }

  void showOn(double height) {
    useScreen(height);
    window = std::make_shared<platform::Window>();
    root = std::make_shared<platform::ViewController>();
    navigation = std::make_shared<platform::NavigationController>(root);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
  }

  void save(const std::string& screen, double height) {
    platform::RunLoop::main().advanceBy(1);
    const std::filesystem::path folder = std::filesystem::current_path() / "gallery";
    std::filesystem::create_directories(folder);
    const std::string size = height > 480 ? "568" : "480";
    EXPECT_TRUE(platform::renderScreenToPNG((folder / ("weather_" + screen + "_" + size + "_" + GetParam() + ".png")).string()));
  }

  std::shared_ptr<WeatherSearchCityViewController> pushSearch() {
    auto search = WeatherSearchCityViewController::create();
    navigation->pushViewController(search, false);
    platform::RunLoop::main().advanceBy(1);
    return search;
  }
};

TEST_P(WeatherGallery, TheWeatherOfACityOnBothScreens) {
  fillWeather(5);
  for (double height : {480.0, 568.0}) {
    showOn(height);
    auto screen = pushWeatherScreen();
    EXPECT_FALSE(screen->weatherTableView().isHidden());
    EXPECT_TRUE(screen->emptyView().isHidden());
    save("show", height);
  }
}

TEST_P(WeatherGallery, TheEmptyPageAndTheLoadingPicture) {
  // Neither a position nor a chosen city: nothing to fetch.
  engine().setLocationEnabled(false);
  for (double height : {480.0, 568.0}) {
    showOn(height);
    auto empty = pushWeatherScreen();
    EXPECT_FALSE(empty->emptyView().isHidden());
    save("show_empty", height);
  }
  // The forecast of the chosen city is on its way for as long as the pictures take.
  Reply slow = jsonReply(forecastReply(kBeijing, 5));
  slow.delaySeconds = 60;
  server.route("/api/forecasts", slow);
  showChosenCity(kBeijing);
  engine().clearLastRefreshTime();
  engine().refreshWeatherIfExceedsInterval(14400);
  ASSERT_TRUE(engine().isRequestingWeather());
  for (double height : {480.0, 568.0}) {
    showOn(height);
    auto loading = pushWeatherScreen();
    EXPECT_FALSE(loading->loadingBlueView().isHidden());
    EXPECT_TRUE(loading->emptyView().isHidden());
    save("show_loading", height);
  }
}

TEST_P(WeatherGallery, TheCitySearchWithSuggestionsAndWithResults) {
  server.route("/api/city/search",
               jsonReply(cityReply({cityObject("101010100", "Asia/Shanghai", "北京", ""),
                                    cityObject("101010200", "Asia/Shanghai", "北京", "海淀"),
                                    cityObject("101010300", "Asia/Shanghai", "北京", "朝阳")})));
  for (double height : {480.0, 568.0}) {
    showOn(height);
    auto search = pushSearch();
    EXPECT_FALSE(search->tableView().isHidden());
    save("search", height);
    search->searchBar().setText("bei");
    search->searchBarTextDidChange("bei");
    platform::RunLoop::main().advanceBy(WeatherSearchCityViewController::kSearchDelay);
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !search->getCity(); }, 10));
    EXPECT_EQ(search->arrCityInfo().size(), 3u);
    save("search_results", height);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, WeatherGallery, ::testing::Values("zh-Hans", "en"));

}  // namespace
