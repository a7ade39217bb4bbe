/*
 * Checks the rules the weather records apply on top of their stored fields: conversion to
 * Fahrenheit, shortening of names, equality, refresh due times and the validity of alerts. The
 * time cases read the test clock and, where a zone matters, set the device's default zone first.
 * Expected values sit on the boundaries, so a changed comparison or rounding shows up at once.
 */
#include "weather/core/weather_records.h"

#include <gtest/gtest.h>

#include "platform/foundation/time_zone.h"
#include "platform/testing/test_environment.h"
#include "weather/core/weather_helper.h"

namespace {

// The refresh date is left absent, so a city built here counts as due until a test sets one.
std::shared_ptr<CityInfo> cityWithZone(const char* code, const char* zone) {
  return std::make_shared<CityInfo>(code, platform::TimeZone::named(zone), "China", "Beijing", "Beijing",
                                    "Haidian", std::nullopt);
}

// Reads the test clock at the call, so a test that moves the clock must do so before asking for a
// date.
platform::Date secondsAgo(double seconds) {
  return platform::Date::fromSince1970(platform::testing::clock().now() - seconds);
}

TEST(WeatherRecordsTest, TemperatureConversionsTruncateTowardZero) {
  struct Case {
    int from;
    int to;
  };
  // Truncation shows where the exact result has a fraction: -18 °C is -0.4 °F and gives 0, where
  // rounding down would give -1; 37 °C is 98.6 °F and gives 98, where rounding to nearest would
  // give 99.
  for (Case c : {Case{-40, -40}, Case{100, 212}, Case{-18, 0}, Case{0, 32}, Case{-1, 30}, Case{37, 98}}) {
    EXPECT_EQ(WeatherHelper::c2f(c.from), c.to) << c.from;
  }
  // 31 °F is about -0.56 °C and becomes 0, not -1; 100 °F is about 37.8 °C and becomes 37.
  for (Case c : {Case{100, 37}, Case{31, 0}, Case{-40, -40}, Case{212, 100}}) {
    EXPECT_EQ(WeatherHelper::f2c(c.from), c.to) << c.from;
  }
  // Only Celsius values are set and the stored Fahrenheit fields stay 0, so the 30 and 98 below
  // must be computed from Celsius.
  WeatherInfo::Base base;
  base.curTemp = -1;
  base.highTemp = 37;
  base.lowTemp = -18;
  WeatherInfo day(base);
  EXPECT_EQ(day.getCurTemp(false), 30);
  EXPECT_EQ(day.getHighTemp(false), 98);
  EXPECT_EQ(day.getLowTemp(true), -18);
  EXPECT_EQ(HourInfo(1, -1, 9).getTempure(false), 30);
}

TEST(WeatherRecordsTest, NamesAreShortenedAtTheirFirstComma) {
  struct Case {
    std::optional<std::string> text;
    std::optional<std::string> shortened;
  };
  // A leading comma leaves the text whole, since cutting there would leave an empty name.
  for (const Case& c : {Case{"Camden, London", "Camden"}, Case{", London", ", London"}, Case{"London", "London"},
                        Case{"a,b,c", "a"}, Case{std::nullopt, std::nullopt}}) {
    EXPECT_EQ(CityInfo::shortenText(c.text), c.shortened) << c.text.value_or("(nothing)");
  }
  CityInfo withCounty("1", std::nullopt, std::nullopt, std::nullopt, "London", "Camden, London", std::nullopt);
  EXPECT_EQ(withCounty.getDisplayName(), "Camden, London");
  EXPECT_EQ(withCounty.getShortenDisplayName(), "Camden");
  CityInfo emptyCounty("1", std::nullopt, std::nullopt, std::nullopt, "London", "", std::nullopt);
  EXPECT_EQ(emptyCounty.getDisplayName(), "London");
}

TEST(WeatherRecordsTest, CitiesAreEqualByCodeAndAllEqualByEveryField) {
  auto beijing = cityWithZone("101010100", "Asia/Shanghai");
  // A copy with the same code and another name separates the two equalities: isEqual looks at the
  // code alone, isAllEqual also at the other fields.
  auto renamed = std::make_shared<CityInfo>(*beijing);
  renamed->city = "Peking";
  EXPECT_TRUE(beijing->isEqual(*renamed));
  EXPECT_FALSE(WeatherHelper::isAllEqual(beijing, renamed));
  EXPECT_TRUE(WeatherHelper::isAllEqual(beijing, cityWithZone("101010100", "Asia/Shanghai")));
  EXPECT_FALSE(WeatherHelper::isAllEqual(beijing, cityWithZone("101010100", "Asia/Tokyo")));
  EXPECT_FALSE(WeatherHelper::isAllEqual(beijing, nullptr));

  CityInfo noCode(std::nullopt, std::nullopt, std::nullopt, std::nullopt, "x", std::nullopt, std::nullopt);
  // Even compared with itself, a city without a code is unequal, so code that searches by isEqual
  // cannot find such a city.
  EXPECT_FALSE(noCode.isEqual(noCode));
  auto withoutProvince = std::make_shared<CityInfo>(*beijing);
  // An absent field differs from a present one, but two absent fields match.
  withoutProvince->province.reset();
  EXPECT_FALSE(WeatherHelper::isAllEqual(beijing, withoutProvince));
  EXPECT_TRUE(WeatherHelper::isAllEqual(withoutProvince, std::make_shared<CityInfo>(*withoutProvince)));
}

TEST(WeatherRecordsTest, ACityIsDueAfterHalfAnHourOrOnAnotherDayOfItsOwnZone) {
  // 2023-11-14 22:13:20 UTC: 06:13 the next morning in Shanghai, 14:13 in Los Angeles.
  platform::TimeZone::setDefault(*platform::TimeZone::named("America/Los_Angeles"));
  auto city = cityWithZone("101010100", "Asia/Shanghai");
  EXPECT_TRUE(city->isNeedRefresh());
  // Both refresh times, 05:43:20 and 05:43:19 in Shanghai, fall on the current day there, so age
  // alone decides: exactly 1800 s is still fresh, 1801 s is due.
  city->refreshDate = secondsAgo(1800);
  EXPECT_FALSE(city->isNeedRefresh());
  city->refreshDate = secondsAgo(1801);
  EXPECT_TRUE(city->isNeedRefresh());

  // Twenty minutes ago it was still yesterday in Shanghai, though the same day for the device.
  platform::testing::clock().set(1700000000.0 - 6 * 3600 - 13 * 60 + 600);  // 00:10 in Shanghai
  // At 1200 s the age limit is not reached, so only the change of day in Shanghai can make the
  // city due.
  city->refreshDate = secondsAgo(1200);
  EXPECT_TRUE(city->isNeedRefresh());
  // Fifteen minutes ago it was 23:55 in Los Angeles, another day there, but the same day in Shanghai.
  auto angeles = cityWithZone("2", "America/Los_Angeles");
  platform::testing::clock().set(1700000000.0 - 14 * 3600 - 13 * 60 + 24 * 3600 + 600);  // 00:10 LA
  angeles->refreshDate = secondsAgo(900);
  city->refreshDate = secondsAgo(900);
  EXPECT_TRUE(angeles->isNeedRefresh());
  EXPECT_FALSE(city->isNeedRefresh());
}

TEST(WeatherRecordsTest, AnAlertIsInForceFromItsStartToItsEndIncluded) {
  platform::TimeZone::setDefault(*platform::TimeZone::named("Asia/Shanghai"));
  const double now = platform::testing::clock().now();  // 2023-11-15 06:13:20 in Shanghai
  auto alert = [](std::string start, std::string end) {
    return WeatherAlertInfo(3, 2, std::move(start), std::move(end), "", "", "");
  };
  // The cast drops the fraction, because std::to_string of a double would append six decimals.
  std::string nowText = std::to_string(static_cast<long long>(now));
  std::string before = std::to_string(static_cast<long long>(now) - 1);
  EXPECT_TRUE(alert(nowText, "1800000000").weatherAlertIsValid());
  EXPECT_TRUE(alert("1600000000", nowText).weatherAlertIsValid());
  EXPECT_FALSE(alert("1600000000", before).weatherAlertIsValid());
  EXPECT_TRUE(alert("1600000000.5", "1800000000.25").weatherAlertIsValid());
  // Text times are read in the default zone set above. They match only while the clock stands at
  // 06:13:20, so the start equals now here and lies one second ahead in the next case.
  EXPECT_TRUE(alert("2023-11-15 06:13:20", "2023-11-15 07:00:00").weatherAlertIsValid());
  EXPECT_FALSE(alert("2023-11-15 06:13:21", "2023-11-15 07:00:00").weatherAlertIsValid());
  // A start that cannot be read makes the alert invalid, although its end lies in the future.
  EXPECT_FALSE(alert("soon", "1800000000").weatherAlertIsValid());
}

}  // namespace
