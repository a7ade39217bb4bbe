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
#include "weather/screens/bad_weather_view_controller.h"
#include "weather/screens/pm_warning_view_controller.h"
#include "weather/facade/weather_sync_adapter.h"
#include "weather/screens/weather_setting_view_controller.h"
#include "weather/screens/weather_view.h"
#include "common/helpers/language_check.h"
#include "platform/ui/image_view.h"

namespace {

using namespace weathertest;


class WeatherGallery : public WeatherScreenTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    WeatherScreenTest::SetUp();
    useLanguage(GetParam());
    platform::TimeZone::setDefault(*platform::TimeZone::named("Asia/Shanghai"));
    platform::testing::clock().set(kAlertsInForce);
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

  void savePicture(const std::string& name, double height, const std::shared_ptr<const platform::Image>& image) {
    ASSERT_TRUE(image);
    const std::filesystem::path folder = std::filesystem::current_path() / "gallery";
    std::filesystem::create_directories(folder);
    const std::string size = height > 480 ? "568" : "480";
    auto shown = std::make_shared<platform::ImageView>(image);
    shown->setFrame(platform::Rect(0, 0, image->size().width, image->size().height));
    EXPECT_TRUE(platform::renderToPNG(*shown, (folder / ("weather_" + name + "_" + size + "_" + GetParam() + ".png")).string()));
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

// The located city with its alert strip, then the screen once another city without alerts is chosen
// (the strip shows only in simplified Chinese).
TEST_P(WeatherGallery, AChosenCityAfterTheLocatedOneWithAnAlert) {
  for (double height : {480.0, 568.0}) {
    engine().setLocationEnabled(true);
    fillWeather(5, true);
    showOn(height);
    auto screen = pushWeatherScreen();
    save("show_located_alert", height);
    server.route("/api/forecasts", jsonReply(forecastReply(kShanghai, 5, 24, false)));
    showChosenCity(kShanghai);
    navigation->pushViewController(std::make_shared<platform::ViewController>(), false);  // the city search
    screen->userSelectedCityInfo();
    ASSERT_TRUE(settleFor(1));
    EXPECT_TRUE(screen->weatherAlertArray().empty());
    save("show_chosen_city", height);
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
  HeldReply forecast(server, "/api/forecasts", jsonReply(forecastReply(kBeijing, 5)));
  showChosenCity(kBeijing);
  engine().clearLastRefreshTime();
  engine().refreshWeatherIfExceedsInterval(14400);
  ASSERT_TRUE(engine().isRequestingWeather());
  for (double height : {480.0, 568.0}) {
    showOn(height);
    auto loading = pushWeatherScreenWhileReplyHeld();
    EXPECT_FALSE(loading->loadingBlueView().isHidden());
    EXPECT_TRUE(loading->emptyView().isHidden());
    save("show_loading", height);
  }
  forecast.release();
  settle();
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
    ASSERT_TRUE(settle());
    EXPECT_EQ(search->arrCityInfo().size(), 3u);
    save("search_results", height);
  }
}

// The network goes while a search is under way: the engine's no-network error only ends the search,
// and the loading notice stays until the search's own answer.
TEST_P(WeatherGallery, TheCitySearchLosingItsNetwork) {
  for (double height : {480.0, 568.0}) {
    showOn(height);
    auto search = pushSearch();
    HeldReply answer(server, "/api/city/search", jsonReply(cityReply({cityObject("101020100", "Asia/Shanghai", "上海", "")})));
    search->searchBar().setText("shang");
    search->searchBarTextDidChange("shang");
    platform::RunLoop::main().advanceBy(WeatherSearchCityViewController::kSearchDelay);
    ASSERT_TRUE(search->getCity());
    weather::WeatherSyncAdapter::sharedInstance().weatherManagerError(WeatherManagerV2::sharedInstance(), 0);
    EXPECT_FALSE(search->labelNotice().isHidden());
    EXPECT_EQ(search->labelNotice().text(), platform::localizedString("loading..."));
    save("search_error_still_loading", height);
    answer.release();
    ASSERT_TRUE(settle());
  }
}

TEST_P(WeatherGallery, TheWeatherSettingsOnAndOff) {
  fillWeather(5);
  for (double height : {480.0, 568.0}) {
    showOn(height);
    auto on = WeatherSettingViewController::create(3);
    navigation->pushViewController(on, false);
    platform::RunLoop::main().advanceBy(1);
    EXPECT_EQ(on->numberOfSectionsInTableView(on->tableView()), 2);
    save("settings_on", height);
  }
  engine().setEnabled(false);
  for (double height : {480.0, 568.0}) {
    showOn(height);
    auto off = WeatherSettingViewController::create(3);
    navigation->pushViewController(off, false);
    platform::RunLoop::main().advanceBy(1);
    EXPECT_FALSE(off->footerLabel().text().empty());
    save("settings_off", height);
    // A city chosen while the weather is off turns it on: the switch shows on and the hint goes.
    off->onAction_getSelectedCity();
    platform::RunLoop::main().advanceBy(1);
    engine().saveUserDefinedCityInfos({city(kBeijing, std::string(GetParam()) == "en" ? "Beijing" : "北京")});
    off->userSelectedCityInfo();
    ASSERT_TRUE(settle());
    EXPECT_EQ(off->footerLabel().text(), "");
    save("settings_city_chosen", height);
    engine().setEnabled(false);
  }
}

TEST_P(WeatherGallery, TheAlertsAndTheirSharePicture) {
  const Value second = [] {
    Value alert = alertObject(5, "1765591200", "1765677600");
    alert.set("al", 3);
    alert.set("desc", "北京市气象台发布暴雨橙色预警：预计今天夜间本市有大到暴雨，局地大暴雨，请注意防范。");
    return alert;
  }();
  server.route("/api/alert", jsonReply(Value::dictionary(
                                  {{"rc", 1}, {"data", Value::dictionary({{kBeijing, Value::array({alertObject(3, "1765591200", "1765677600"), second})}})}})));
  fillWeather(5);
  for (double height : {480.0, 568.0}) {
    showOn(height);
    auto alerts = BadWeatherViewController::create();
    navigation->pushViewController(alerts, false);
    platform::RunLoop::main().advanceBy(1);
    save("badweather", height);
    // Alerts are fetched for a simplified Chinese interface only; elsewhere the page stays empty.
    ASSERT_EQ(alerts->shareData().image != nullptr, LanguageCheck::isSimplifiedChinese());
    if (alerts->shareData().image) savePicture("badweather_share", height, alerts->shareData().image);
    alerts->whenBackButtonPressed();  // closes its share panel before the next screen size
  }
}

TEST_P(WeatherGallery, TheAirQualityDialAndItsSharePicture) {
  fillWeather(5);
  engine().getWeatherInfoForCity(kBeijing)->front()->pollutionDegree = 168;
  for (double height : {480.0, 568.0}) {
    showOn(height);
    auto pm = PMWarningViewController::create();
    navigation->pushViewController(pm, false);
    platform::RunLoop::main().advanceBy(PMWarningViewController::kTouchPause + 0.5);
    save("pm", height);
    savePicture("pm_share", height, pm->shareData().image);
    pm->whenBackButtonPressed();  // closes its share panel before the next screen size
  }
}

TEST_P(WeatherGallery, TheNightScreensWeatherWidget) {
  weather::WeatherSyncAdapter::sharedInstance();
  fillWeather(5);
  const struct {
    const char* name;
    bool alertLine;
    bool off;
  } pictures[] = {{"widget_line", false, false}, {"widget_alert", true, false}, {"widget_off", false, true}};
  for (const auto& picture : pictures) {
    if (picture.off) engine().setEnabled(false);
    for (double height : {480.0, 568.0}) {
      showOn(height);
      auto backdrop = std::make_shared<platform::ViewController>();
      backdrop->view()->setBackgroundColor(platform::Color::fromRGB255(20, 24, 36));
      auto widget = std::make_shared<WeatherView>(platform::Rect(29, 221, 260, 36));
      backdrop->view()->addSubview(widget);
      navigation->pushViewController(backdrop, false);
      widget->refreshImageAndColor();
      if (picture.alertLine) {
        EXPECT_EQ(widget->showWeatherAnimation(), LanguageCheck::isSimplifiedChinese());
        platform::RunLoop::main().advanceBy(WeatherView::kTickerSlide + 0.1);
      }
      save(picture.name, height);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, WeatherGallery, ::testing::Values("zh-Hans", "en"));

}  // namespace
