/*
 * Checks the lookups, share texts, forecast sizes, city list, error toasts and preference defaults
 * against fixed inputs. The fixture pins language, locale and time zone, because many expectations
 * are literal Chinese texts or local times. Tests that depend on the hour set the testing clock
 * first, and those on layout set the screen bounds. Some tests also change shared state, such as
 * the temperature unit, the saved cities or a preference, and assert the result of that change.
 */
#include <gtest/gtest.h>

#include "common/widgets/k_app_toast_view.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/time_zone.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/screen.h"
#include "weather/core/weather_utility.h"
#include "weather/engine/weather_manager_v2.h"
#include "weather/texts/vtl_user_default.h"
#include "weather/texts/weather_view_icons.h"

namespace {

using platform::localizedString;

// Pins the surroundings before each test, so a language left behind by one test, as the last one
// here does, does not reach the next.
class WeatherTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Languages::setPreferred({"zh-Hans"});
    platform::Locale::setCurrent("zh_CN");
    platform::TimeZone::setDefault(*platform::TimeZone::named("Asia/Shanghai"));
  }
};

TEST_F(WeatherTextsTest, WeatherCodesHaveAKindTextAndTwoIconNumberings) {
  struct Case {
    int code;
    const char* textKey;
    int screenIcon;
    int widgetIcon;
  };
  // The codes sit mostly at the edges of ranges: 0 and 72 lie just outside, 12 and 13 on either
  // side of the change from light rain to rain. The two icon columns differ on purpose, since the
  // screen and the widget number their icons separately; light rain is 0 in one and 3 in the
  // other.
  for (Case c : {Case{0, nullptr, 100, 100}, Case{72, nullptr, 100, 100}, Case{12, "WeatherCode_LightRain", 0, 3},
                 Case{13, "WeatherCode_Rain", 1, 2}, Case{71, "WeatherCode_Hail", 12, 13}, Case{1, "WeatherCode_HeavyRain", 2, 1},
                 Case{24, "WeatherCode_Sunny", 4, 5}, Case{-3, nullptr, 100, 100}}) {
    EXPECT_EQ(WeatherUtility::getWeatherStringWithWeatherCode(c.code), c.textKey ? localizedString(c.textKey) : "")
        << c.code;
    EXPECT_EQ(WeatherUtility::intGetImageNameWeatherCode(c.code), c.screenIcon) << c.code;
    EXPECT_EQ(WeatherIconNumbers::intGetImageNameWeatherCode(std::to_string(c.code)), c.widgetIcon) << c.code;
  }
  EXPECT_EQ(WeatherUtility::getWeatherStringWithWeatherCode(12), "小雨");
  EXPECT_EQ(WeatherIconNumbers::intGetImageNameWeatherCode("not a code"), 100);
}

TEST_F(WeatherTextsTest, WeekdaysPastFridayAreSaturday) {
  EXPECT_EQ(WeatherUtility::getWeekdayStringWithWindLevel(0), "周日");
  EXPECT_EQ(WeatherUtility::getWeekdayStringWithWindLevel(5), "周五");
  // 6 is the real Saturday index, while 7 and -1 show that an index out of range gets the same
  // answer.
  for (int weekday : {6, 7, -1}) EXPECT_EQ(WeatherUtility::getWeekdayStringWithWindLevel(weekday), "周六") << weekday;
}

TEST_F(WeatherTextsTest, AirQualityFiguresHaveLevelsTextsAndStrips) {
  struct Case {
    int figure;
    int level;
    const char* strip;
  };
  // Pairs such as 50 and 51 or 300 and 301 straddle a limit. The last figure, 99999999, has level
  // 0 and still the Severe strip, because only getPMLevel filters the missing value.
  for (Case c : {Case{0, 0, "Excellent"}, Case{-5, 0, "Excellent"}, Case{1, 1, "Excellent"}, Case{50, 1, "Excellent"},
                 Case{51, 2, "Excellent"}, Case{100, 2, "Excellent"}, Case{101, 3, "Mild"}, Case{201, 5, "Moderate"},
                 Case{300, 5, "Moderate"}, Case{301, 6, "Severe"}, Case{99999999, 0, "Severe"}}) {
    EXPECT_EQ(WeatherUtility::getPMLevel(c.figure), c.level) << c.figure;
    EXPECT_EQ(WeatherUtility::getPollutionDegreeImageNameWithPollutionDegree(c.figure),
              std::string("PollutionDegree_") + c.strip + ".png")
        << c.figure;
    // A text must exist exactly when the level is above 0, so callers can use the optional itself
    // as the test for a usable figure.
    EXPECT_EQ(WeatherUtility::getPMLevelDescription(c.figure).has_value(), c.level > 0) << c.figure;
  }
  EXPECT_EQ(WeatherUtility::getPMLevelDescription(301), "严重污染");
  EXPECT_EQ(WeatherUtility::getPMDescription(1), localizedString("weather_PM_one"));
}

TEST_F(WeatherTextsTest, AlertsHaveTypeTextsIconsLevelsAndTitles) {
  EXPECT_EQ(WeatherUtility::getAlertTypeWithAlertCode(15), localizedString("weather_AlertType_Weizhi"));
  // Type 15 is one past the table and falls to icon 100, while 14 is the last type with its own
  // icon.
  EXPECT_EQ(WeatherUtility::getAlertTypeIconWithAlertType(15), "weatherAlert_100");
  EXPECT_EQ(WeatherUtility::getAlertTypeIconWithAlertType(14), "weatherAlert_14");
  EXPECT_FALSE(WeatherUtility::getAlertLevelImageNameWithAlertCode(5));
  EXPECT_FALSE(WeatherUtility::getAlertDescWithAlertCode(5));
  EXPECT_EQ(WeatherUtility::getAlertLevelImageNameWithAlertCode(3), "Warning_origin.png");
  WeatherAlertInfo typhoon(1, 1, "", "", "", "", "");
  EXPECT_EQ(WeatherUtility::getAlertShareTitile(typhoon), "台风蓝色预警");
  WeatherAlertInfo haze(13, 4, "", "", "", "", "");
  // A one-character stem shows that the cut counts characters from the end: 霾 survives and takes
  // the colour of level 4.
  EXPECT_EQ(WeatherUtility::getAlertShareTitile(haze), "霾红色预警");
  WeatherAlertInfo unknownLevel(5, 9, "", "", "", "", "");
  // Level 9 has no colour word, so the title closes up around the gap and 色预警 follows the stem
  // directly.
  EXPECT_EQ(WeatherUtility::getAlertShareTitile(unknownLevel), "大风色预警");
  EXPECT_EQ(WeatherUtility::getBadWeatherShareTitle(typhoon, "北京"), "北京发布台风蓝色预警");
}

TEST_F(WeatherTextsTest, ShareTextsFollowTheTimeOfDayAndTheUnit) {
  WeatherInfo::Base base;
  base.curTemp = 8;
  base.highTemp = 11;
  base.lowTemp = 3;
  base.weatherCode = 24;
  base.pollutionDegree = 75;
  WeatherInfo today(base);
  // Only the code changes between the two days, so today is sunny and tomorrow rainy with the same
  // temperatures and air quality.
  base.weatherCode = 9;
  WeatherInfo tomorrow(base);
  CityInfo city("101010100", std::nullopt, std::nullopt, std::nullopt, "北京", "", std::nullopt);
  WeatherAlertInfo gale(5, 2, "", "", "", "", "");

  platform::testing::clock().set(1765609500);  // 15:05 in Shanghai
  // The daytime text has all three parts: the range 3 to 11, the level text for figure 75, which
  // is level 2, and the gale alert at level 2, yellow.
  EXPECT_EQ(WeatherUtility::getWeatherDeatilShareContent(today, tomorrow, &gale, city),
            "12月13日 15:05 北京今天晴，3~11℃。空气质量良。大风黄色预警生效中。");
  EXPECT_EQ(WeatherUtility::getWeatherDeatilShareTitle(today, "北京"), "北京 当前8℃ 晴");
  // 18:05 is 65100 seconds into the day, past the limit of 64800, so the evening text is chosen.
  platform::testing::clock().set(1765609500 + 3 * 3600);  // 18:05
  WeatherManagerV2::sharedInstance().setCelsius(false);
  // In Fahrenheit 3 degrees is 37.4 and 11 is 51.8, shown as 37 and 51, so the fraction is
  // dropped, not rounded. The gale is passed in again but must not appear in the evening.
  EXPECT_EQ(WeatherUtility::getWeatherDeatilShareContent(today, tomorrow, &gale, city),
            "12月13日 18:05 北京今晚晴，最低37℉；明天雨，37~51℉。");
  EXPECT_EQ(WeatherUtility::getPMShareContent(75, "北京"), "12月13日 18:05 北京空气质量良，指数75。" +
                                                             localizedString("weather_PM_two"));
}

TEST_F(WeatherTextsTest, TheDayEndsAtSixInTheEvening) {
  // Midnight UTC less the eight hours by which Shanghai is ahead, so the offsets below are seconds
  // of the local day.
  const double midnight = 1765584000 - 8 * 3600;  // 2025-12-13 00:00 in Shanghai
  // 64799 is 17:59:59 and still day; 64800 is 18:00:00 and already evening. The first and last
  // seconds of the day complete the range.
  for (auto [offset, day] : {std::pair{0.0, true}, {64799.0, true}, {64800.0, false}, {86399.0, false}}) {
    platform::testing::clock().set(midnight + offset);
    EXPECT_EQ(WeatherUtility::currentTimeIsDay(), day) << offset;
  }
}

TEST_F(WeatherTextsTest, ForecastHeightsGrowWithDaysHoursAndTheTallerScreen) {
  struct Case {
    int days, hours;
    float height;
  };
  // Each height is for the shorter screen: four days give 30 + 168 = 198, and no days with three
  // hours give 30 + 82 = 112.
  const Case cases[] = {{0, 0, 152}, {0, 3, 112}, {2, 0, 114}, {2, 5, 196}, {4, 0, 198}};
  platform::Screen::setMainBounds({320, 480});
  for (Case c : cases) EXPECT_EQ(WeatherUtility::forecastHeightWithWeatherArrayCount(c.days, c.hours), c.height);
  platform::Screen::setMainBounds({320, 568});
  // The taller screen adds 20 to each case, the empty one included.
  for (Case c : cases) EXPECT_EQ(WeatherUtility::forecastHeightWithWeatherArrayCount(c.days, c.hours), c.height + 20);
  // All six entries point to the same day, which is enough because only the number of entries
  // counts.
  WeatherDays six(6, std::make_shared<WeatherInfo>(WeatherInfo::Base{}));
  EXPECT_EQ(WeatherUtility::getForecastRowsDisplayCount(six), 4);
  EXPECT_EQ(WeatherUtility::getForecastRowsAndButtonTotalDisplayCount(six), 5);
  six.resize(5);
  EXPECT_EQ(WeatherUtility::getForecastRowsAndButtonTotalDisplayCount(six), 4);
}

TEST_F(WeatherTextsTest, OnlyNetworkAndLocationErrorsShowAToast) {
  // The silent codes come before 14, since a toast already on screen would make these checks fail.
  for (int error : {3, 4, 13}) {
    WeatherUtility::weatherManagerError(error);
    EXPECT_FALSE(kAppToastView::sharedeInstance().isDisplayRunning()) << error;
  }
  WeatherUtility::weatherManagerError(14);
  EXPECT_TRUE(kAppToastView::sharedeInstance().isDisplayRunning());
}

TEST_F(WeatherTextsTest, TheCityListShowsTheLocatedPlaceFirstWhenAsked) {
  auto chosen = std::make_shared<CityInfo>("101020100", std::nullopt, std::nullopt, std::nullopt, "上海", "", std::nullopt);
  WeatherManagerV2::sharedInstance().saveUserDefinedCityInfos({chosen});
  CityList shown = WeatherUtility::getShowArray();
  ASSERT_EQ(shown.size(), 2u);
  // No place has been located, so the first entry is the blank one, recognised by its missing
  // code.
  EXPECT_FALSE(shown[0]->cityCode);
  EXPECT_EQ(shown[1], chosen);
  // With the preference off even the blank entry goes, leaving just the saved city.
  vtlUserDefault::sharedInstance().setOpenLocation(false);
  EXPECT_EQ(WeatherUtility::getShowArray().size(), 1u);
}

// These expectations need the keys to be unset at the start. The city list test stores false for
// the location preference, so stored defaults must not carry over from it.
TEST_F(WeatherTextsTest, DisplayPreferencesHaveTheirDefaults) {
  vtlUserDefault& preferences = vtlUserDefault::sharedInstance();
  EXPECT_TRUE(preferences.isShowWeekDayWeather());
  EXPECT_TRUE(preferences.isOpenLocation());
  EXPECT_FALSE(preferences.isMileWindSpeed());
  EXPECT_FALSE(preferences.isShowTenDaysForecastWeather());
  // A stored false has to win over a fallback of true, which a plain boolean read could not tell
  // from an unset key.
  preferences.setShowWeekDayWeather(false);
  EXPECT_FALSE(preferences.isShowWeekDayWeather());
}

TEST_F(WeatherTextsTest, EveryTextKeyExistsInTheFourLanguages) {
  // Families of keys are represented by one or two members, such as Weekday_Saturday for the
  // weekdays, so a new table entry is not covered until it is added here.
  const char* keys[] = {"WeatherCode_Sleet", "Weekday_Saturday", "weather_PM_six", "weather_PM_level_six",
                        "weather_AlertType_Daolujiebing", "weather_AlertType_Weizhi", "weather_Share_Time_format",
                        "weather_PM_Share_weiXinTitle_PM_cityAndCount", "weather_PM_ShareContent",
                        "weather_Alert_Share_weiXinTitle_Alert_cityAndCount", "weather_Alert_ShareContent",
                        "weather_detail_Share_weixinTitle_CityAndInfo", "weather_weatherDetails_shareContent_night",
                        "weather_weatherDetails_shareContent_day", "weather_weatherDetails_shareContent_AQI_day",
                        "weather_weatherDetails_shareContent_Alert_day", "Weather_error_eNoNet",
                        "weather_eLocationServicesDisabledOrNotAuthorized", "weather_eLocationServicesNotAuthorized"};
  for (const char* language : {"en", "ja", "zh-Hans", "zh-Hant"}) {
    platform::Languages::setPreferred({language});
    for (const char* key : keys) EXPECT_TRUE(platform::localizedStringIfPresent(key)) << language << " " << key;
  }
}

}  // namespace
