#include "weather/core/time_zone_date.h"

#include <gtest/gtest.h>

#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/string_table.h"
#include "platform/testing/test_environment.h"
#include "weather/core/weather_utility.h"

namespace {

using platform::Value;

platform::TimeZone zone(const char* name) { return *platform::TimeZone::named(name); }

TEST(WeatherUtilityTest, MissingValuesReadAsTheMarker) {
  struct Case {
    const char* what;
    Value value;
    int expected;
  };
  const Case cases[] = {
      {"nothing", Value(), 99999999}, {"null", Value::null(), 99999999}, {"empty text", Value(""), 99999999},
      {"text null", Value("null"), 99999999}, {"number", Value(42), 42}, {"text of digits", Value("1765584000"), 1765584000},
      {"zero", Value(0), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(WeatherUtility::validateIntegerNumber(c.value), c.expected) << c.what;
  EXPECT_FALSE(WeatherUtility::isValidateInterger(0));
  EXPECT_FALSE(WeatherUtility::isValidateInterger(99999999));
  EXPECT_TRUE(WeatherUtility::isValidateInterger(1));
  EXPECT_TRUE(WeatherUtility::isInValidateInterger(99999999));
  EXPECT_FALSE(WeatherUtility::isInValidateInterger(0));
}

TEST(TimeZoneDateTest, ClockTimesFollowTheDeviceFormAndTheInterfaceLanguage) {
  // 15:05 in Shanghai.
  platform::testing::clock().set(1765609500);
  struct Case {
    const char* locale;
    const char* language;
    const char* expected;
  };
  for (Case c : {Case{"en_US", "zh-Hans", "下午 3:05"}, Case{"en_US", "en", "3:05 PM"}, Case{"en_GB", "zh-Hans", "15:05"},
                 Case{"zh_CN", "ja", "15:05"}}) {
    platform::Locale::setCurrent(c.locale);
    platform::Languages::setPreferred({c.language});
    EXPECT_EQ(TimeZoneDate::dateWithTimeZone(zone("Asia/Shanghai")), c.expected) << c.locale << " " << c.language;
  }
  platform::Locale::setCurrent("en_US");
  EXPECT_FALSE(WeatherUtility::isShow24Hour());
  EXPECT_EQ(TimeZoneDate::getHourNumberWithTimeSpan(1765609500, zone("Asia/Shanghai")), 15);
  EXPECT_EQ(TimeZoneDate::getHourNumberWithDate(platform::Date::fromSince1970(1765609500), zone("Europe/London")), 7);
  EXPECT_EQ(TimeZoneDate::getMiniteNumberWithTimeZone(zone("Asia/Kolkata")), 35);
}

TEST(TimeZoneDateTest, UpdateTimesAreShownInTheCitysZone) {
  platform::Locale::setCurrent("en_US");
  platform::Languages::setPreferred({"zh-Hans"});
  EXPECT_EQ(TimeZoneDate::dateWithTimeSpan(1765609500, zone("Asia/Shanghai")), "12月13日 下午 3:05");
  platform::Locale::setCurrent("en_GB");
  EXPECT_EQ(TimeZoneDate::dateWithTimeSpan(1765609500, zone("Asia/Tokyo")), "12月13日 16:05");
  platform::Languages::setPreferred({"en"});
  platform::Locale::setCurrent("en_US");
  EXPECT_EQ(TimeZoneDate::dateWithTimeSpan(1765609500, zone("America/New_York")), "Dec 13, 2:05 AM");
}

TEST(TimeZoneDateTest, ForecastDaysAroundNewYearShowTheirOwnDates) {
  struct Case {
    const char* language;
    const char* locale;
    const char* december30;
    const char* january1;
  };
  for (Case c : {Case{"en", "en_US", "Dec 30", "Jan 1"}, Case{"zh-Hans", "zh_CN", "12月30日", "1月1日"},
                 Case{"zh-Hant", "zh_TW", "12月30日", "1月1日"}, Case{"ja", "ja_JP", "12月30日", "1月1日"}}) {
    platform::Languages::setPreferred({c.language});
    platform::Locale::setCurrent(c.locale);
    EXPECT_EQ(TimeZoneDate::transformDateStringWithString("2024-12-30"), c.december30) << c.language;
    EXPECT_EQ(TimeZoneDate::transformDateStringWithString("2027-01-01"), c.january1) << c.language;
  }
  EXPECT_EQ(TimeZoneDate::transformDateStringWithString("30/12/2024"), "");
}

TEST(TimeZoneDateTest, TheDatePatternsExistInEveryLanguage) {
  for (const char* language : {"en", "ja", "zh-Hans", "zh-Hant"}) {
    platform::Languages::setPreferred({language});
    for (const char* key : {"weather_update_dateFormatter", "weather_update_dateFormatter_12Hour", "weather_date_formatter"}) {
      EXPECT_TRUE(platform::localizedStringIfPresent(key)) << language << " " << key;
    }
  }
}

TEST(TimeZoneDateTest, ConvertingADateAddsTheZonesOffsetThen) {
  platform::Date winter = platform::Date::fromSince1970(1765609500);
  EXPECT_EQ(TimeZoneDate::convertDate(winter, zone("Asia/Shanghai")).since1970(), 1765609500 + 8 * 3600);
  EXPECT_EQ(TimeZoneDate::convertDate(winter, zone("America/New_York")).since1970(), 1765609500 - 5 * 3600);
}

}  // namespace
