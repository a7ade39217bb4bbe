// Whole user paths through the market's search, the weather screen and the wallpapers, each as a
// person takes it in a Chinese and an English interface: through the windows with the user-path
// driver (platform/testing/user_path.h), over the fixture servers. Each path is a suite of its own
// and each language an instantiation of its own, so that each runs in a process of its own: a
// second launch in one process finds state of the first (see user_paths_test.cpp).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <regex>
#include <string>
#include <string_view>

#include "app/launch/launched_app_test_support.h"
#include "platform/testing/settle.h"
#include "platform/testing/user_path.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"
#include "shell/tabs/cvn_tab_bar_controller.h"

namespace {

// The new-medal banner that the first visits bring covers the top of the page for 15 s.
constexpr double kBannerSeconds = 16;
// The navigation bar's lower edge.
constexpr double kBarBottom = 64;
// A page's slide or a panel's entrance is over well within this.
constexpr double kTransitionSeconds = 1;
// A request's answer arrives and is shown within this.
constexpr double kLoadSeconds = 3;

using platform::testing::shownText;
using platform::testing::visibleRectOnScreen;

// What a person reads, types and taps on the way, in the interface's language.
struct Language {
  const char* code;
  const char* marketTab;
  const char* marketTile;  // an app of the market's first screen
  // The search: the newer (Chinese) market's bar is in the market's own title bar and lays a panel
  // over the interface, closed by its cancel button; the older market's search button pushes a
  // screen of its own, left by its back arrow.
  bool searchPushed;
  const char* cancel;  // the panel's cancel button
  const char* hotWord;
  // A result row reads its app's line under the name; the recommended apps beside the hot words
  // show names only.
  const char* hotWordResult;  // the line of an app the hot word finds
  const char* typed;
  const char* typedResult;  // the line of an app the typed text finds
};

void PrintTo(const Language& language, std::ostream* out) { *out << language.code; }

const Language kChinese{"zh-Hans", "应用推荐", "相机大师", false, "取消", "天气", "明天带不带伞一看便知", "地图",
                        "离线地图，不怕迷路"};
const Language kEnglish{"en", "Apps", "Leaf Notes", true, nullptr, "Clock", "Know the tide before you sail", "weather",
                        "Forecasts with a clear view"};

// The interface's language names the suite's instantiation.
template <typename Param>
std::string languageName(const ::testing::TestParamInfo<Param>& info) {
  return info.param.code == std::string("en") ? "English" : "Chinese";
}

// A path starts on a launched program, the home page shown and the new-medal banner of the launch
// gone.
template <typename Param>
class LaunchedPath : public ::testing::TestWithParam<Param> {
 protected:
  void SetUp() override {
    app_ = std::make_unique<LaunchedApp>(this->GetParam().code, TabSwitches::Market);
    ASSERT_TRUE(app_->tabs());
    ASSERT_TRUE(platform::testing::settleFor(kBannerSeconds, 1));
  }
  void TearDown() override { app_.reset(); }

  // The market tab, loaded, with the new-medal banner of its first visit gone.
  void openMarket() {
    ASSERT_TRUE(user_.tap(this->GetParam().marketTab));
    ASSERT_TRUE(platform::testing::settleFor(kBannerSeconds, 1));
  }
  // The first button on screen whose place the test accepts.
  std::shared_ptr<platform::View> buttonWhere(const std::function<bool(const platform::Rect&)>& accepts) const {
    const auto found = user_.findAll([&](const platform::View& view) {
      return dynamic_cast<const platform::Button*>(&view) && accepts(*visibleRectOnScreen(view));
    });
    return found.empty() ? nullptr : found.front();
  }
  // A button of the navigation bar: at its left (a back arrow) or at its right.
  std::shared_ptr<platform::View> barButton(bool right) const {
    return buttonWhere([right](const platform::Rect& place) {
      const bool atSide = right ? place.origin.x > 260 : place.origin.x < 40;
      return atSide && place.origin.y >= 20 && place.origin.y < kBarBottom;
    });
  }
  // The front-most text field on screen.
  std::shared_ptr<platform::View> textField() const {
    const auto found = user_.findAll([](const platform::View& view) {
      return dynamic_cast<const platform::TextField*>(&view) != nullptr;
    });
    return found.empty() ? nullptr : found.front();
  }
  // The front-most view covering the whole screen.
  std::shared_ptr<platform::View> fullScreenView() const {
    const auto found = user_.findAll([](const platform::View& view) {
      const auto place = visibleRectOnScreen(view);
      return place->size.width >= 320 && place->size.height >= 480;
    });
    return found.empty() ? nullptr : found.front();
  }

  std::unique_ptr<LaunchedApp> app_;
  platform::testing::UserPath user_;
};

class MarketSearchPath : public LaunchedPath<Language> {
 protected:
  // The search as a person opens it: the bar in the market's title, or the search button at the
  // bar's right.
  void openSearch() {
    if (GetParam().searchPushed) {
      const auto button = barButton(true);
      ASSERT_TRUE(button) << "a search button at the bar's right";
      ASSERT_TRUE(user_.tap(*button));
    } else {
      const auto field = textField();
      ASSERT_TRUE(field) << "a search bar in the market's title";
      ASSERT_TRUE(user_.tap(*field));
    }
    ASSERT_TRUE(platform::testing::settleFor(kLoadSeconds));
  }
  void closeSearch() {
    if (GetParam().searchPushed) {
      const auto back = barButton(false);
      ASSERT_TRUE(back) << "the search screen's back arrow";
      ASSERT_TRUE(user_.tap(*back));
    } else {
      ASSERT_TRUE(user_.tap(GetParam().cancel));
    }
    ASSERT_TRUE(platform::testing::settleFor(kTransitionSeconds));
  }
};

// The search bar, its hot words, a hot word's results, a typed search's results, and the way back
// to the market.
TEST_P(MarketSearchPath, HotWordTypingResultsAndCancel) {
  const Language& language = GetParam();
  openMarket();
  openSearch();
  ASSERT_TRUE(user_.shows(language.hotWord)) << "the hot words are shown";
  EXPECT_FALSE(user_.shows(language.hotWordResult));

  ASSERT_TRUE(user_.tap(language.hotWord));
  ASSERT_TRUE(platform::testing::settleFor(kLoadSeconds));
  EXPECT_TRUE(user_.shows(language.hotWordResult)) << "the hot word's results";
  const auto field = textField();
  ASSERT_TRUE(field);
  EXPECT_EQ(shownText(*field), language.hotWord) << "the bar shows the word searched";

  ASSERT_TRUE(user_.tap(*field));
  ASSERT_TRUE(user_.erase(static_cast<int>(shownText(*field).size())));
  ASSERT_TRUE(user_.type(language.typed));
  EXPECT_EQ(shownText(*field), language.typed);
  ASSERT_TRUE(user_.type("\n"));
  ASSERT_TRUE(platform::testing::settleFor(kLoadSeconds));
  EXPECT_TRUE(user_.shows(language.typedResult)) << "the typed text's results";
  EXPECT_FALSE(user_.shows(language.hotWordResult)) << "the earlier results are gone";

  closeSearch();
  EXPECT_FALSE(user_.shows(language.typedResult)) << "the search is closed";
  EXPECT_FALSE(user_.shows(language.hotWord)) << "the search is closed";
  EXPECT_TRUE(user_.shows(language.marketTile)) << "the market is on screen again";
}

// The weather: its way in from the home page, a city chosen, the settings' city changed, and back.
struct WeatherLanguage {
  const char* code;
  const char* noCity;  // the home page's weather before a city is chosen
  // The weather service's warnings reach a simplified Chinese interface only.
  bool warningsShown;
  const char* firstCity;
  const char* firstWarning;  // the title of the first city's warning
  const char* cityRow;  // the settings' row of the city
  const char* secondCity;
  const char* secondWarning;
  // The warning's text, as the weather service gives it (in Chinese in every language).
  const char* secondWarningText;
  const char* firstWarningText;
  const char* listedCity;  // a city of the city list's suggestions that no test types
  const char* noWeather;  // the weather screen's empty page
  const char* degrees;  // the unit of today's temperature
};

void PrintTo(const WeatherLanguage& language, std::ostream* out) { *out << language.code; }

const WeatherLanguage kWeatherChinese{"zh-Hans", "未找到城市", true,         "北京",         "大风预警",
                                      "城市选择",   "上海",       "暴雨预警",   "上海中心气象台", "北京市气象台",
                                      "广州",       "暂无天气数据", "°"};
const WeatherLanguage kWeatherEnglish{"en",       "No city yet", false,           "Beijing",        "Gale alert",
                                      "City",     "Shanghai",    "Rainstorm alert", "上海中心气象台", "北京市气象台",
                                      "New York", "No weather to show yet", "°"};

class WeatherPath : public LaunchedPath<WeatherLanguage> {
 protected:
  // The city list's search: the city's name typed, and its row tapped.
  void chooseCity(const char* city) {
    const auto field = textField();
    ASSERT_TRUE(field) << "the city search field";
    ASSERT_TRUE(user_.tap(*field));
    ASSERT_TRUE(user_.type(city));
    ASSERT_TRUE(platform::testing::settleFor(kLoadSeconds));
    // The field shows the name too: the row is the other view that shows it.
    const auto rows = user_.findAll([&](const platform::View& view) {
      return shownText(view) == city && !dynamic_cast<const platform::TextField*>(&view);
    });
    ASSERT_FALSE(rows.empty()) << "a row for " << city;
    ASSERT_TRUE(user_.tap(*rows.front()));
    ASSERT_TRUE(platform::testing::settleFor(kLoadSeconds));
  }
  // From the weather screen, by the settings button at its bar's right, to the settings' city row.
  void openCitySettings() {
    const auto settings = barButton(true);
    ASSERT_TRUE(settings) << "the settings button at the bar's right";
    ASSERT_TRUE(user_.tap(*settings));
    ASSERT_TRUE(platform::testing::settleFor(kTransitionSeconds));
    ASSERT_TRUE(user_.tap(GetParam().cityRow));
    ASSERT_TRUE(platform::testing::settleFor(kTransitionSeconds));
  }
  // The settings' back arrow, and the weather screen loaded again.
  void backFromTheSettings() {
    const auto back = barButton(false);
    ASSERT_TRUE(back) << "the settings' back arrow";
    ASSERT_TRUE(user_.tap(*back));
    ASSERT_TRUE(platform::testing::settleFor(kLoadSeconds));
  }
  // Whether some text on screen, a label's or a text view's, holds the words.
  bool showsSomewhere(std::string_view words) const {
    return !user_.findAll([&](const platform::View& view) {
                   const auto* textView = dynamic_cast<const platform::TextView*>(&view);
                   return (textView ? textView->text() : shownText(view)).find(words) != std::string::npos;
                 }).empty();
  }
  // Whether the navigation bar shows the title.
  bool titled(std::string_view title) const {
    return !user_.findAll([&](const platform::View& view) {
              return shownText(view) == title && visibleRectOnScreen(view)->origin.y < kBarBottom;
            }).empty();
  }
};

// The weather opened from the home page for a first city, its settings' city changed, and back: the
// screen shows the new city and only its warnings, and a warning opens the new city's text.
TEST_P(WeatherPath, ChangedCityShowsItsOwnWarnings) {
  const WeatherLanguage& language = GetParam();
  ASSERT_TRUE(user_.tap(language.noCity));
  ASSERT_TRUE(platform::testing::settleFor(kTransitionSeconds));
  chooseCity(language.firstCity);
  EXPECT_TRUE(titled(language.firstCity)) << "the weather of the city chosen";
  EXPECT_EQ(user_.shows(language.firstWarning), language.warningsShown) << "the city's warning";

  ASSERT_NO_FATAL_FAILURE(openCitySettings());
  chooseCity(language.secondCity);
  EXPECT_TRUE(user_.shows(language.secondCity)) << "the settings name the new city";
  ASSERT_NO_FATAL_FAILURE(backFromTheSettings());

  EXPECT_TRUE(titled(language.secondCity)) << "the weather of the new city";
  EXPECT_FALSE(user_.shows(language.firstWarning)) << "the old city's warning is gone";
  ASSERT_EQ(user_.shows(language.secondWarning), language.warningsShown) << "the new city's warning";
  if (!language.warningsShown) return;
  ASSERT_TRUE(user_.tap(language.secondWarning));
  ASSERT_TRUE(platform::testing::settleFor(kTransitionSeconds));
  EXPECT_TRUE(titled(language.secondCity)) << "the warning page of the new city";
  EXPECT_TRUE(showsSomewhere(language.secondWarningText)) << "the new city's warning text";
  EXPECT_FALSE(showsSomewhere(language.firstWarningText)) << "nothing of the old city's warnings";
}

// A city of the city list's suggestions, tapped without typing, as a person changes the city in
// the settings: the weather screen shows that city's forecast (no empty page), and the home page's
// weather names it.
class WeatherListPath : public WeatherPath {};

TEST_P(WeatherListPath, SuggestedCityShowsItsForecastAndTheHomeNamesIt) {
  const WeatherLanguage& language = GetParam();
  ASSERT_TRUE(user_.tap(language.noCity));
  ASSERT_TRUE(platform::testing::settleFor(kTransitionSeconds));
  chooseCity(language.firstCity);
  ASSERT_NO_FATAL_FAILURE(openCitySettings());
  ASSERT_TRUE(user_.tap(language.listedCity)) << "the city list offers the city";
  ASSERT_TRUE(platform::testing::settleFor(kLoadSeconds));
  ASSERT_NO_FATAL_FAILURE(backFromTheSettings());

  EXPECT_TRUE(titled(language.listedCity)) << "the weather of the city chosen";
  EXPECT_FALSE(user_.shows(language.noWeather)) << "its forecast, not the empty page";
  EXPECT_TRUE(showsSomewhere(language.degrees)) << "today's temperature";
  const auto weatherBack = barButton(false);
  ASSERT_TRUE(weatherBack) << "the weather screen's back arrow";
  ASSERT_TRUE(user_.tap(*weatherBack));
  ASSERT_TRUE(platform::testing::settleFor(kLoadSeconds));
  EXPECT_FALSE(user_.shows(language.noCity)) << "the home page has the city's weather";
  EXPECT_TRUE(showsSomewhere(language.listedCity)) << "the home page names the city";
}

// The wallpapers, reached from the newer market's header: only a Chinese interface has them (the
// older market has no way to them, and the page router opens them for Chinese interfaces only).
struct WallpaperLanguage {
  const char* code;
  const char* marketTab;
  const char* wallpapers;  // the market header's button
  const char* newest;  // the first segment
  const char* preview;  // the pager's tool, and its sheet's choices
  const char* homePreview;
  const char* lockPreview;
  const char* back;  // the pager's tool back to the grid
};

void PrintTo(const WallpaperLanguage& language, std::ostream* out) { *out << language.code; }

const WallpaperLanguage kWallpaperChinese{"zh-Hans", "应用推荐", "壁纸", "最新", "预览", "主屏幕预览", "锁屏预览", "返回"};

class WallpaperPath : public LaunchedPath<WallpaperLanguage> {
 protected:
  // The picture filling the screen, front-most: the pager's wallpaper or a preview's.
  std::shared_ptr<const platform::Image> fullScreenPicture() const {
    const auto found = user_.findAll([](const platform::View& view) {
      const auto place = visibleRectOnScreen(view);
      return dynamic_cast<const platform::ImageView*>(&view) && place->size.width >= 320 && place->size.height >= 480;
    });
    return found.empty() ? nullptr : static_cast<const platform::ImageView&>(*found.front()).image();
  }
  // The first tile of the grid: a picture below the segment bar, a third of the screen wide.
  std::shared_ptr<platform::View> firstTile() const {
    const auto found = user_.findAll([](const platform::View& view) {
      const auto place = visibleRectOnScreen(view);
      return dynamic_cast<const platform::ImageView*>(&view) && place->origin.y > kBarBottom + 40 &&
             place->size.width > 60 && place->size.width < 160 && place->size.height > 60;
    });
    return found.empty() ? nullptr : found.back();
  }
  bool showsClockTime() const {
    static const std::regex kTime("[0-9]{1,2}:[0-9]{2}");
    return !user_.findAll([](const platform::View& view) { return std::regex_match(shownText(view), kTime); })
                .empty();
  }
  void choosePreview(const char* kind) {
    ASSERT_TRUE(user_.tap(GetParam().preview));
    ASSERT_TRUE(platform::testing::settleFor(kTransitionSeconds));
    ASSERT_TRUE(user_.tap(kind));
    ASSERT_TRUE(platform::testing::settleFor(kTransitionSeconds));
  }
};

// A wallpaper tile opens the full-screen pager; a swipe shows the next wallpaper; the home and the
// lock previews lay it under a home screen and a lock screen; the pager's back returns to the grid.
TEST_P(WallpaperPath, TilePagerSwipeAndPreviews) {
  const WallpaperLanguage& language = GetParam();
  openMarket();
  ASSERT_TRUE(user_.tap(language.wallpapers));
  ASSERT_TRUE(platform::testing::settleFor(kLoadSeconds));
  ASSERT_TRUE(user_.shows(language.newest)) << "the wallpaper grids' segment bar";
  const auto tile = firstTile();
  ASSERT_TRUE(tile) << "a wallpaper tile";
  EXPECT_FALSE(fullScreenPicture());

  ASSERT_TRUE(user_.tap(*tile));
  ASSERT_TRUE(platform::testing::settleFor(kLoadSeconds));
  const auto first = fullScreenPicture();
  ASSERT_TRUE(first) << "the pager shows the wallpaper over the whole screen";
  EXPECT_TRUE(user_.shows(language.preview) && user_.shows(language.back)) << "the pager's tools";

  ASSERT_TRUE(user_.drag(*fullScreenView(), {-200, 0}));
  ASSERT_TRUE(platform::testing::settleFor(kTransitionSeconds));
  const auto second = fullScreenPicture();
  ASSERT_TRUE(second);
  EXPECT_NE(second, first) << "the swipe shows the next wallpaper";

  choosePreview(language.homePreview);
  EXPECT_FALSE(user_.shows(language.preview)) << "the home preview hides the pager's tools";
  EXPECT_FALSE(showsClockTime()) << "a home screen, no lock screen clock";
  ASSERT_TRUE(user_.tap(*fullScreenView()));
  ASSERT_TRUE(platform::testing::settleFor(kTransitionSeconds));
  ASSERT_TRUE(user_.shows(language.preview)) << "a tap ends the preview";

  choosePreview(language.lockPreview);
  EXPECT_TRUE(showsClockTime()) << "the lock screen's clock over the wallpaper";
  EXPECT_FALSE(user_.shows(language.preview)) << "the lock preview hides the pager's tools";
  EXPECT_EQ(fullScreenPicture(), second) << "the previews show the wallpaper swiped to";
}

INSTANTIATE_TEST_SUITE_P(Chinese, WallpaperPath, ::testing::Values(kWallpaperChinese),
                         languageName<WallpaperLanguage>);

INSTANTIATE_TEST_SUITE_P(Chinese, WeatherPath, ::testing::Values(kWeatherChinese), languageName<WeatherLanguage>);
INSTANTIATE_TEST_SUITE_P(English, WeatherPath, ::testing::Values(kWeatherEnglish), languageName<WeatherLanguage>);
INSTANTIATE_TEST_SUITE_P(Chinese, WeatherListPath, ::testing::Values(kWeatherChinese), languageName<WeatherLanguage>);
INSTANTIATE_TEST_SUITE_P(English, WeatherListPath, ::testing::Values(kWeatherEnglish), languageName<WeatherLanguage>);

INSTANTIATE_TEST_SUITE_P(Chinese, MarketSearchPath, ::testing::Values(kChinese), languageName<Language>);
INSTANTIATE_TEST_SUITE_P(English, MarketSearchPath, ::testing::Values(kEnglish), languageName<Language>);

}  // namespace
