// The today row and the forecast panel of the weather screen, filled directly.

#include <gtest/gtest.h>

#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/testing/test_environment.h"
#include "weather/core/time_zone_date.h"
#include "weather/screens/forecast_cell.h"
#include "weather/screens/today_weather_cell.h"
#include "weather/screens/warning_view.h"
#include "weather/core/weather_utility.h"
#include "weather/screens/weather_refresh_table_view.h"
#include "weather/screens/weather_screens_test_support.h"
#include "weather/texts/vtl_user_default.h"

namespace {

using namespace weathertest;

constexpr double kHourSeconds = 3600;

// The defaults give a day that shows the air-quality strip (57) and has no real update time (0).
// The day's own code and the current code are separate arguments, so a case can tell which of them
// a view reads.
std::shared_ptr<WeatherInfo> sampleDay(int current, int high, int low, int code, int pollution = 57,
                                       int updated = 0, int codeToday = 25) {
  WeatherInfo::Base base;
  base.date = "2026-12-14";
  base.cityCode = kBeijing;
  base.curTemp = current;
  base.highTemp = high;
  base.lowTemp = low;
  base.weatherCode = code;
  base.weekday = 1;
  base.pollutionDegree = pollution;
  return WeatherInfo::withUpdateTime(base, updated, codeToday);
}

// Compares the encoded pictures, since the same name may give two different objects. A missing
// picture on either side counts as a difference, so two nulls do not pass as equal.
bool sameImage(const std::shared_ptr<const platform::Image>& shown, const char* name) {
  std::shared_ptr<platform::Image> expected = platform::Image::named(name);
  return shown && expected && shown->pngData() == expected->pngData();
}

using WeatherCellsTest = WeatherScreenTest;

// Fills one cell three times, in Celsius, in Fahrenheit and with no days, so it also covers what a
// refill has to replace.
TEST_F(WeatherCellsTest, TheTodayTemperatureCarriesItsDegreeSignAfterTheLastDigitAndTheUnitBelowIt) {
  TodayWeatherCell cell;
  cell.valueCellWithArray({sampleDay(-12, 1, -15, 25)});
  EXPECT_EQ(cell.cityLabel().text(), "-12");
  EXPECT_EQ(cell.labelDu().text(), "°");
  EXPECT_EQ(cell.unitLabel().text(), "C");
  const platform::Rect number = cell.cityLabel().frame();
  // The position is checked against the measured frame of the number and not a fixed value, so it
  // holds whatever width the font gives.
  EXPECT_DOUBLE_EQ(cell.labelDu().frame().origin.x, number.origin.x + number.size.width);
  EXPECT_GT(number.size.width, 0);
  EXPECT_DOUBLE_EQ(cell.unitLabel().frame().origin.x, cell.labelDu().frame().origin.x + 8);
  EXPECT_DOUBLE_EQ(cell.unitLabel().frame().origin.y, cell.labelDu().frame().origin.y + 60);
  EXPECT_GT(cell.shareButton().frame().origin.x, cell.PMLabel().frame().origin.x + 20) << "the share button follows the text";

  engine().setCelsius(false);
  cell.valueCellWithArray({sampleDay(-12, 1, -15, 25)});
  // -12 °C is 10.4 °F, and the row shows it as 10.
  EXPECT_EQ(cell.cityLabel().text(), "10");
  EXPECT_EQ(cell.unitLabel().text(), "F");
  // An empty list goes through resetCell: the number is cleared and the strip, visible until now
  // because of the figure 57, is hidden.
  cell.valueCellWithArray({});
  EXPECT_EQ(cell.cityLabel().text(), "");
  EXPECT_TRUE(cell.warningView().isHidden());
}

TEST_F(WeatherCellsTest, TheAirQualityStripHidesWithoutAFigureAndShowsTheFiguresPicture) {
  struct Case {
    int figure;
    const char* picture;  // null: hidden
  };
  // 1 is the lowest figure that shows the strip. 99999999 is far above it and still hides the
  // strip, because it marks a missing value.
  for (const Case& c : {Case{0, nullptr}, Case{-1, nullptr}, Case{99999999, nullptr},
                        Case{1, "PollutionDegree_Excellent.png"}, Case{150, "PollutionDegree_Mild.png"}}) {
    // A new cell for each figure starts with its strip hidden, so a visible strip can only come
    // from this fill.
    TodayWeatherCell cell;
    cell.valueCellWithArray({sampleDay(5, 9, 1, 25, c.figure)});
    EXPECT_EQ(cell.warningView().isHidden(), c.picture == nullptr) << c.figure;
    if (!c.picture) continue;
    EXPECT_TRUE(sameImage(cell.warningView().rightImageView().image(), c.picture)) << c.figure;
    EXPECT_EQ(cell.warningView().labelLeftTitle().text(), "AQI " + std::to_string(c.figure));
  }
}

TEST_F(WeatherCellsTest, TheAlertStripShowsInSimplifiedChineseOnly) {
  auto alert = std::make_shared<WeatherAlertInfo>(2, 3, "0", "9999999999", "0", "", "");
  for (const char* language : {"zh-Hans", "zh-Hant", "ja", "en"}) {
    useLanguage(language);
    TodayWeatherCell cell;
    // The empty fill hides the alert strip, so what shows afterwards comes from the alert call
    // alone. It also shows that an alert does not need any day data.
    cell.valueCellWithArray({});
    cell.valueCellWithAlertArray({alert});
    const bool shown = std::string(language) == "zh-Hans";
    EXPECT_EQ(cell.heavyWeatherWarningView().isHidden(), !shown) << language;
    if (shown) {
      EXPECT_EQ(cell.heavyWeatherWarningView().labelRightTitle().text(), "橙");
      EXPECT_EQ(cell.heavyWeatherWarningView().labelLeftTitle().text(), platform::localizedString("weather_AlertType_Baoyu"));
    }
  }
}

// Covers the paths of updateTemperatureLabel for a valid timestamp: no line, the out-of-date text
// and a time, with the wrapping of each language.
TEST_F(WeatherCellsTest, TheUpdateLineFollowsTheAgeOfTheDataAndOfTheLastRefresh) {
  const double now = platform::testing::clock().now();
  struct Case {
    const char* language;
    double updatedAgo;
    double refreshedAgo;
    std::string line;  // "" empty and lowered; "over" the out-of-date text
    const char* wrapping;
  };
  // 13 hours is past the 12-hour limit, so the refresh decides: 600 seconds is under 1800 and
  // leaves the line empty, two hours is over it and gives the out-of-date text. At 2 hours old the
  // refresh is not looked at.
  const Case cases[] = {
      {"en", 13 * kHourSeconds, 600, "", nullptr},
      {"en", 13 * kHourSeconds, 2 * kHourSeconds, "over", "[%@ Updated]"},
      {"ja", 2 * kHourSeconds, 600, "time", "[%@ 更新]"},
      {"zh-Hans", 2 * kHourSeconds, 600, "time", "%@"},
  };
  for (const Case& c : cases) {
    useLanguage(c.language);
    TodayWeatherCell cell;
    // The times are counted back from the test clock, so the ages stay exact however long the test
    // runs.
    const auto day = sampleDay(5, 9, 1, 25, 57, static_cast<int>(now - c.updatedAgo));
    cell.updateTemperatureLabel(*day, platform::TimeZone::named("Asia/Shanghai"),
                                platform::Date::fromSince1970(now - c.refreshedAgo));
    if (c.line.empty()) {
      EXPECT_EQ(cell.temperatureLabel().text(), "") << c.language;
      // An empty line comes with lowered texts, at 23; the other cases below must find them at 0.
      EXPECT_DOUBLE_EQ(cell.textsView().frame().origin.y, 23);
      continue;
    }
    const std::string text = c.line == "over" ? platform::localizedString("weather_data_overDate")
                                               : TimeZoneDate::dateWithTimeSpan(day->dataUpdateTimestamp,
                                                                                *platform::TimeZone::named("Asia/Shanghai"));
    // The expected line is the wrapping with its placeholder replaced, so "[%@ Updated]" becomes
    // the text between brackets, followed by the word.
    std::string expected = c.wrapping;
    expected.replace(expected.find("%@"), 2, text);
    EXPECT_EQ(cell.temperatureLabel().text(), expected) << c.language;
    EXPECT_DOUBLE_EQ(cell.textsView().frame().origin.y, 0);
  }
}

TEST_F(WeatherCellsTest, ATappedStripPostsItsActionAndTheShareButtonItsOwnNotice) {
  std::vector<std::string> heard;
  platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
  // The address of the list serves as the observer's identity. Reading the first entry of the user
  // info is enough because each strip posts exactly one.
  center.addObserver(&heard, TodayWeatherCell::kWarningViewWasClickNotification, nullptr,
                     [&](const platform::Notification& n) { heard.push_back(n.userInfo.begin()->second.stringValue()); });
  center.addObserver(&heard, TodayWeatherCell::kShareWasClickNotification, nullptr,
                     [&](const platform::Notification&) { heard.push_back("share"); });
  TodayWeatherCell cell;
  // A visible colour is set first; otherwise the clear background checked at the end would hold
  // even if the tap did nothing to it.
  cell.warningView().setBackgroundColor(platform::Color::blackColor());
  cell.warningView().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  // Called directly because the alert strip's action sits on an inner button that the cell does
  // not expose.
  cell.showBadWeatherDeatilsView();
  cell.shareButton().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  // The observers capture a local list by reference, so they have to be removed before it goes out
  // of scope.
  center.removeObserver(&heard);
  EXPECT_EQ(heard, (std::vector<std::string>{"showPM", "showBadWeather", "share"}));
  EXPECT_EQ(cell.warningView().backgroundColor(), platform::Color::clearColor());
}

// Each change is checked both ways, since the red line and the pressed shade last until something
// sets them back.
TEST_F(WeatherCellsTest, TheUpdateLineTurnsRedAndBackAndAViewTakesAndLosesItsPressedShade) {
  TodayWeatherCell cell;
  cell.resetUpdateTimeLabelWithRedColor(true);
  EXPECT_EQ(cell.temperatureLabel().textColor(), platform::Color::fromRGB255(222, 59, 59));
  cell.resetUpdateTimeLabelWithRedColor(false);
  EXPECT_EQ(cell.temperatureLabel().textColor(), platform::Color::whiteColor());
  TodayWeatherCell::selectAlpha(cell.warningView());
  EXPECT_EQ(cell.warningView().backgroundColor(), platform::Color::fromRGB255(0, 0, 0, 0.2));
  TodayWeatherCell::resetAlpha(cell.warningView());
  EXPECT_EQ(cell.warningView().backgroundColor(), platform::Color::clearColor());
}

// Only the missing-value marker counts as no figure here; the today row's strip also hides 0.
TEST_F(WeatherCellsTest, TheTableShowsAirQualityOnlyWhenItsFirstDayHasAFigure) {
  struct Case {
    const char* what;
    WeatherDays days;
    bool shows;
  };
  // Only the first day decides: a figure of 80 on the second day does not help a first day without
  // one, and a missing second figure does not hurt a first day at 80.
  const Case cases[] = {
      {"no days", {}, false},
      {"the first day without a figure", {sampleDay(5, 9, 1, 25, 99999999), sampleDay(5, 9, 1, 25, 80)}, false},
      {"the first day at 0", {sampleDay(5, 9, 1, 25, 0)}, true},
      {"the first day at 80", {sampleDay(5, 9, 1, 25, 80), sampleDay(5, 9, 1, 25, 99999999)}, true},
  };
  // One table serves all the cases, so each setWeather also has to replace the answer of the case
  // before it.
  auto table = std::make_shared<WeatherRefreshTableView>(platform::Rect(0, 0, 320, 400));
  for (const Case& c : cases) {
    table->setWeather(c.days);
    EXPECT_EQ(table->isShowPMWithTableView(), c.shows) << c.what;
  }
}

TEST_F(WeatherCellsTest, TheTablesEmptyUpdatePassLoadsRowsItHasNotLoadedYet) {
  auto table = std::make_shared<WeatherRefreshTableView>(platform::Rect(0, 0, 320, 400));
  table->setWeather({sampleDay(5, 9, 1, 25)});
  // setWeather alone loads no rows, so the content still has no height. Without this check the
  // height after the update pass would prove nothing.
  ASSERT_DOUBLE_EQ(table->contentSize().height, 0);
  table->animateResizingHeight();
  // The expected height is 160 points plus the height the utility gives for a forecast of 4, so it
  // follows a change in that calculation.
  EXPECT_DOUBLE_EQ(table->contentSize().height, 160 + WeatherUtility::forecastHeightWithWeatherArrayCount(4, 0));
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, WeatherRefreshTableView::kTodayRow}));
}

// The days are all alike, with code 12 for the day and 40 for the current weather, so a row that
// reads the wrong one of the two shows a different text.
WeatherDays sampleDays(int count) {
  WeatherDays days;
  for (int index = 0; index < count; ++index) days.push_back(sampleDay(20, 31, 24, 12, 57, 0, 40));
  return days;
}

// The same cell is filled three times because the result depends on the fill before: a spare row
// is first empty but opaque, and only the second fill makes it transparent.
TEST_F(WeatherCellsTest, TheForecastRowsBeyondTheListStayEmptyThenTurnTransparent) {
  ForecastCell cell;
  cell.setDataArrayArray(sampleDays(2));
  ASSERT_TRUE(cell.row(3));
  EXPECT_FALSE(cell.row(1)->labelHighTemperature().text().empty());
  EXPECT_EQ(cell.row(2)->labelHighTemperature().text(), "");
  EXPECT_DOUBLE_EQ(cell.row(2)->alpha(), 1);
  cell.setDataArrayArray(sampleDays(2));
  EXPECT_DOUBLE_EQ(cell.row(2)->alpha(), 0);
  EXPECT_DOUBLE_EQ(cell.row(3)->alpha(), 0);
  // Going from two days to five has to bring the transparent rows back, so all of them are checked
  // for full alpha.
  cell.setDataArrayArray(sampleDays(5));
  for (int index = 0; index < ForecastCell::kRowCount; ++index) EXPECT_DOUBLE_EQ(cell.row(index)->alpha(), 1) << index;
  EXPECT_FALSE(cell.row(4)) << "five days show four rows";
}

TEST_F(WeatherCellsTest, TodaysRowReadsTodayWithTheCurrentCodeAndAnUnknownCodeShowsTheQuestionIcon) {
  ForecastCell cell;
  WeatherDays days = sampleDays(2);
  // Only the second day gets the unknown code; today's row reads its current code 40 and is not
  // affected.
  days[1]->weatherCode = 72;
  cell.setDataArrayArray(days);
  ForecastWeatherView& today = *cell.row(0);
  EXPECT_EQ(today.labelWeekDay().text(), platform::localizedString("weather_today"));
  EXPECT_EQ(today.labelDate().text(), platform::localizedString("weather_today"));
  EXPECT_EQ(today.labelWeatherCode().text(), platform::localizedString("WeatherCode_Snow")) << "code 40, not the day's 12";
  EXPECT_TRUE(sameImage(today.imageWeatherCode().image(), "weather_code_day_9"));
  ForecastWeatherView& unknown = *cell.row(1);
  EXPECT_EQ(unknown.labelWeatherCode().text(), "");
  EXPECT_TRUE(sameImage(unknown.imageWeatherCode().image(), "weather_code_day_100"));
  EXPECT_EQ(unknown.labelHighTemperature().text(), "31°");
  EXPECT_EQ(unknown.labelLowTemperature().text(), "24°");
  engine().setCelsius(false);
  // The references taken above are still used after this fill, so the cell has to refill its row
  // views and not replace them.
  cell.setDataArrayArray(days);
  // 31 °C is 87.8 °F and 24 °C is 75.2 °F; both lose their fraction and show as 87 and 75.
  EXPECT_EQ(unknown.labelHighTemperature().text(), "87°");
  EXPECT_EQ(unknown.labelLowTemperature().text(), "75°");
}

TEST_F(WeatherCellsTest, TheRowFormsFollowTheWeekdayPreferenceAndTheLanguage) {
  struct Case {
    const char* language;
    bool weekday;
    double name, date, icon, text;
  };
  // The four numbers are alphas. The preference swaps weekday name and date in both languages, but
  // in English it also swaps icon and text, while Chinese shows both of these in either form.
  const Case cases[] = {{"en", true, 1, 0, 1, 0}, {"en", false, 0, 1, 0, 1},
                        {"zh-Hans", true, 1, 0, 1, 1}, {"zh-Hans", false, 0, 1, 1, 1}};
  for (const Case& c : cases) {
    useLanguage(c.language);
    vtlUserDefault::sharedInstance().setShowWeekDayWeather(c.weekday);
    // The preference and the language are set before the cell is made, so the row is built and
    // filled under the same settings.
    ForecastCell cell;
    cell.setDataArrayArray(sampleDays(2));
    const ForecastWeatherView& row = *cell.row(1);
    EXPECT_EQ(row.labelWeekDay().alpha(), c.name) << c.language << c.weekday;
    EXPECT_EQ(row.labelDate().alpha(), c.date) << c.language << c.weekday;
    EXPECT_EQ(row.imageWeatherCode().alpha(), c.icon) << c.language << c.weekday;
    EXPECT_EQ(row.labelWeatherCode().alpha(), c.text) << c.language << c.weekday;
  }
}

TEST_F(WeatherCellsTest, ThePanelSitsLowerAndTallerOnTheFourInchScreen) {
  useScreen(480);
  // With the same argument of 152, the 480-point screen gives a panel at y = 10 with a height of
  // 132, and the 568-point one a panel 20 points lower and 20 taller.
  EXPECT_EQ(ForecastCell::getFrameRightBelowTopLabelLine(152), platform::Rect(10, 10, 300, 132));
  ForecastCell small;
  small.setDataArrayArray(sampleDays(2));
  EXPECT_DOUBLE_EQ(small.row(1)->frame().origin.y, 32);
  useScreen(568);
  EXPECT_EQ(ForecastCell::getFrameRightBelowTopLabelLine(152), platform::Rect(10, 30, 300, 152));
  // A second cell is made after the screen changes, so its rows are laid out for the taller screen
  // from the start: the second row moves from 32 to 42.
  ForecastCell tall;
  tall.setDataArrayArray(sampleDays(2));
  EXPECT_DOUBLE_EQ(tall.row(1)->frame().origin.y, 42);
}

}  // namespace
