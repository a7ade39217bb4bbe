// The weather server as the fixture server plays it, against the application's own reply checks:
// every city the application's three city lists offer gets a forecast the engine accepts, dated
// today in the city's own time zone, and the alerts its forecast announces; a search finds a city
// by its name in any language and names it in the language asked; and the forecasts follow the
// city's seasons.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/foundation/string_extensions.h"
#include "net/fixture_servers.h"
#include "platform/fixtures/weather_answers.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/net/http_request.h"
#include "platform/testing/test_environment.h"
#include "weather/core/weather_manager_helper.h"
#include "weather/engine/weather_manager_v2.h"

namespace {

using platform::Value;
using platform::fixtures::WeatherAnswers;

// Starts the fixture servers for each test and talks to them over HTTP, so the replies pass
// through the same request and JSON code as in use.
class WeatherFixtureAnswersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    server_ = startFixtureServers({.logSink = [](const std::string&) {}}, &error);
    // A fatal failure in SetUp keeps the test body from running, so get() never meets a null
    // server.
    ASSERT_TRUE(server_) << error;
  }
  Value get(const std::string& pathAndQuery) const {
    // A status other than 200 is recorded as a failure, but the body is still parsed; a reply
    // without text is parsed as the empty text.
    const platform::HttpResponse response =
        platform::HttpRequest::create(server_->baseUrl("weather") + pathAndQuery)->sendSynchronously();
    EXPECT_EQ(response.status, 200) << pathAndQuery;
    return platform::parseJSON(response.text().value_or(""));
  }
  // The day depends on the zone: at 20:00 UTC on 15 January it is already 16 January in Tokyo,
  // nine hours ahead. The fixed locale keeps the digits and calendar from following the device.
  // The city must have a time zone, as it is dereferenced.
  static std::string today(const CityInfo& city) {
    platform::DateFormatter formatter{"yyyy-MM-dd"};
    formatter.setLocale(platform::Locale("en_US_POSIX"));
    formatter.setTimeZone(*city.timeZone);
    return formatter.stringFromDate(platform::Date::fromSince1970(platform::nowSince1970()));
  }

  std::unique_ptr<platform::fixtures::FixtureServer> server_;
};

TEST_F(WeatherFixtureAnswersTest, EveryCityOfTheCityListsHasATodaysForecastAndItsAlerts) {
  std::set<std::string> codes;
  for (const char* list : {"cityInfo", "cityInfoEN", "cityInfoJa"}) {
    const auto packs =
        WeatherManagerV2::buildAllHintCityInfoPacks(platform::testing::resourcesPath() + "/" + list + ".plist");
    ASSERT_GE(packs.size(), 20u) << list;
    for (const auto& pack : packs) {
      const CityInfo& city = *pack.city;
      const std::string code = city.cityCode.value_or("");
      // The lists share cities, so each code is asked for once, under the list that names it
      // first.
      if (!codes.insert(code).second) continue;
      SCOPED_TRACE(list + std::string(" ") + pack.hint);
      const Value forecast = get("/api/forecasts?cc=" + code + "&locale=zh_cn");
      ASSERT_TRUE(WeatherManagerHelper::isLegalAboutWeatherInfoFromServer(forecast));
      const Value days = forecast["forecast"][code];
      ASSERT_GE(days.count(), 4u);
      EXPECT_EQ(days[std::size_t{0}]["date"].stringValue(), today(city)) << "today, in the city's own zone";
      EXPECT_LE(days[std::size_t{0}]["tl"].integerValue(), days[std::size_t{0}]["th"].integerValue());
      // With ae at 0 the forecast announces no alerts, and there is nothing to compare.
      if (forecast["alert"][code]["ae"].integerValue() == 0) continue;
      const Value alerts = get("/api/alert?cc=" + code + "&locale=zh_cn");
      EXPECT_TRUE(WeatherManagerHelper::isLegalAboutAlertInfoFromServer(alerts));
      EXPECT_GE(alerts["data"][code].count(), 1u) << "the alerts the forecast announces";
    }
  }
  // Guards against lists that share nearly all their codes, which would leave the loop with little
  // to check.
  EXPECT_GE(codes.size(), 50u);
}

struct SearchCase {
  const char* typed;
  const char* language;
  const char* locale;
  const char* code;  // the first city found; nothing found when null
  const char* name;  // its name, in the language asked
};

TEST_F(WeatherFixtureAnswersTest, ASearchFindsACityByAnyOfItsNamesAndNamesItInTheLanguageAsked) {
  // Language and locale vary separately: the ロンドン row asks in ja with the locale en_us, so the
  // name must follow the language while the reply's locale repeats the one sent.
  const SearchCase cases[] = {
      {"New York", "en", "en_us", "US36061", "New York"},
      {"new", "en", "en_us", "US36061", "New York"},
      {"纽约", "zh-Hans", "zh_cn", "US36061", "纽约"},
      {"London", "zh-Hant", "zh_tw", "UKLND01", "倫敦"},
      {"ロンドン", "ja", "en_us", "UKLND01", "ロンドン"},
      {"Beijing", "en", "en_us", "101010100", "Beijing"},
      {"上海", "zh-Hans", "zh_cn", "101020100", "上海"},
      {"Atlantis", "en", "en_us", nullptr, nullptr},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.typed);
    // The typed text can hold spaces and non-ASCII characters, so it is encoded before it joins
    // the query.
    const Value reply = get("/api/city/search?cn=" + NSString_CvnExtension::urlEncode(c.typed) + "&locale=" + c.locale +
                            "&lang=" + c.language);
    EXPECT_EQ(reply["errno"].integerValue(), 0);
    // Finding nothing is still a good reply, with errno 0 and an empty list. The row's null code
    // and name must not reach the comparisons below.
    if (!c.code) {
      EXPECT_EQ(reply["data"].count(), 0u);
      continue;
    }
    ASSERT_TRUE(WeatherManagerHelper::isLegalAboutCityInfoFromServer(reply));
    EXPECT_EQ(reply["data"][std::size_t{0}]["cc"].stringValue(), c.code);
    EXPECT_EQ(reply["data"][std::size_t{0}]["c"].stringValue(), c.name);
    EXPECT_EQ(reply["data"][std::size_t{0}]["locale"].stringValue(), c.locale);
  }
}

// Both bounds are inclusive and hold for the high of every day in the reply, not only for the date
// named.
struct SeasonCase {
  const char* code;
  const char* date;  // noon UTC of the day
  int lowestHigh;
  int highestHigh;
};

TEST_F(WeatherFixtureAnswersTest, ForecastsFollowTheCitysSeasonsAndStayTheSameAllDay) {
  const Value cities = platform::parseJSON(
      *platform::files::readText(platform::fixtures::FixtureServer::defaultAnswersFolder() + "/weather/cities.json"))["cities"];
  // Gives a nil value for an unknown code; the assertion in the loop turns that into a failure
  // before a forecast is made from it.
  auto cityOf = [&](std::string_view code) {
    for (const Value& city : *cities.asArray()) {
      if (city["cc"].stringValue() == code) return city;
    }
    return Value();
  };
  platform::DateFormatter parser{"yyyy-MM-dd HH:mm"};
  parser.setLocale(platform::Locale("en_US_POSIX"));
  parser.setTimeZone(*platform::TimeZone::named("UTC"));
  const SeasonCase cases[] = {
      {"US36061", "2025-01-15", -5, 10},  {"US36061", "2025-07-15", 22, 33}, {"AU12345", "2025-01-15", 21, 31},
      {"AU12345", "2025-07-15", 11, 21},  {"101050101", "2025-01-15", -20, -7}, {"SG00001", "2025-07-15", 26, 34},
  };
  for (const SeasonCase& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.date);
    const Value city = cityOf(c.code);
    ASSERT_FALSE(city.isNil());
    // The parser is set to UTC, so 2025-01-15 gives 1736942400 wherever the test runs.
    const double noon = parser.dateFromString(std::string(c.date) + " 12:00")->since1970();
    // The moment is passed in, so the seasons can be tested without touching the clock.
    const Value days = WeatherAnswers::forecastReply(city, noon)["forecast"][c.code];
    for (const Value& day : *days.asArray()) {
      EXPECT_GE(day["th"].integerValue(), c.lowestHigh);
      EXPECT_LE(day["th"].integerValue(), c.highestHigh);
    }
    // An hour later (past midnight in some of the cities), each day still has its forecast.
    int sameDays = 0;
    // In a zone eleven hours ahead, noon UTC is 23:00 and this is midnight, so the reply may start
    // a day later. Days are therefore matched by date, not by position.
    const Value laterDays = WeatherAnswers::forecastReply(city, noon + 3600)["forecast"][c.code];
    for (const Value& later : *laterDays.asArray()) {
      for (const Value& day : *days.asArray()) {
        if (day["date"].stringValue() != later["date"].stringValue()) continue;
        ++sameDays;
        EXPECT_EQ(later["th"].integerValue(), day["th"].integerValue()) << "the same forecast all day";
        EXPECT_EQ(later["wc"][std::size_t{0}].integerValue(), day["wc"][std::size_t{0}].integerValue());
      }
    }
    // Without this count, two replies with no date in common would pass with nothing compared.
    EXPECT_GE(sameDays, 6);
  }
}

}  // namespace
