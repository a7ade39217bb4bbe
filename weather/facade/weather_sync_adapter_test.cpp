/*
 * Checks the weather facade by comparing its texts, numbers and relayed events with exact expected
 * values. Tests that need a forecast archive a one-day cache for Shanghai and only then ask the
 * shared facade; once the facade has been in use, a process relaunch comes between a new cache and
 * the next reading. The recording listener turns each callback into a short string, so both the
 * content and the order of reports can be compared as one list. The token, conversion and switch
 * tests work through user defaults and files instead, since those must outlast the process.
 */
#include "weather/facade/weather_sync_adapter.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/relaunch.h"
#include "platform/testing/test_environment.h"
#include "weather/core/weather_cache_manager.h"
#include "weather/core/weather_utility.h"
#include "weather/engine/weather_engine_test_support.h"

namespace weathertest {
namespace {

using weather::WeatherSyncAdapter;

// What the facade relays, as the engine's recording delegate writes it.
class RecordingFacadeDelegate : public weather::WeatherSyncAdapterDelegate {
 public:
  std::vector<std::string> events;
  void weatherManagerError(WeatherSyncAdapter& facade, int error) override {
    // The status is read from the facade during the callback, so the recorded text also shows that
    // the facade had stored its new status before it passed the error on.
    events.push_back("error " + std::to_string(error) + " at " + std::to_string(facade.weatherStatus()));
  }
  void weatherManagerWeatherStatusChange(WeatherSyncAdapter&, int status) override {
    events.push_back("status " + std::to_string(status));
  }
  void weatherManagerCheckResult(WeatherSyncAdapter&, const platform::Value&) override { events.push_back("check"); }
  void weatherManagerCitiesFound(WeatherSyncAdapter&, const std::optional<CityList>& cities) override {
    // An absent list and an empty list stay apart: the first is written as "cities none", the
    // second as "cities 0".
    events.push_back(cities ? "cities " + std::to_string(cities->size()) : "cities none");
  }
};

class WeatherFacadeTest : public WeatherEngineTest {
 protected:
  // Adds the listener on every call, so it is registered with whichever instance is shared after a
  // relaunch. Tests call this many times and still expect each event once, so adding the same
  // listener again must not double its reports.
  WeatherSyncAdapter& facade() {
    WeatherSyncAdapter& shared = WeatherSyncAdapter::sharedInstance();
    shared.addToDelegates(listener);
    return shared;
  }

  // A cache with Shanghai chosen, location off, and its first day before the engine reads it.
  static void storeChosenCityDay(int low, int high, int pollution, bool locationOn = false) {
    auto cache = WeatherCacheManager::loadCache();
    cache->isLocationEnabled = locationOn;
    cache->userDefinedCityInfos = {std::make_shared<CityInfo>(kShanghai, platform::TimeZone::named("Asia/Shanghai"),
                                                              "中国", "上海", "上海", "浦东", std::nullopt)};
    WeatherInfo::Base base;
    base.cityCode = kShanghai;
    base.lowTemp = low;
    base.highTemp = high;
    base.pollutionDegree = pollution;
    base.weatherCode = 7;
    // The day is filed under the same code as the chosen city; the facade finds a forecast through
    // the city's code.
    cache->weatherInfos.days[kShanghai] = {std::make_shared<WeatherInfo>(base)};
    // A failed assertion here leaves only this helper, not the test that called it; the test then
    // goes on and fails at its own expectations.
    ASSERT_TRUE(cache->archive());
  }

  std::shared_ptr<RecordingFacadeDelegate> listener = std::make_shared<RecordingFacadeDelegate>();
};

TEST_F(WeatherFacadeTest, TheRangeTextsFollowTheUnitAndTheSeparator) {
  storeChosenCityDay(18, 26, 75);
  EXPECT_EQ(facade().getCurrentTemperatureRangeString(), "18/26℃");
  EXPECT_EQ(facade().strGetWeatherIsC(true, "-"), "18-26");
  // Fahrenheit values are cut, not rounded: 18 gives 64.4 and shows 64, 26 gives 78.8 and shows
  // 78, where rounding would show 79. The unit comes from the argument here, while the facade's
  // own setting is still Celsius.
  EXPECT_EQ(facade().strGetWeatherIsC(false, "-"), "64-78");
  EXPECT_EQ(facade().getCurrentTemp(false, true), "64");
  EXPECT_EQ(facade().strGetWeatherCode(), "7");
  facade().setCelsius(false);
  EXPECT_EQ(facade().getCurrentTemperatureRangeString(), "64/78℉");
  EXPECT_EQ(facade().strGetCityNameLanguage(), "浦东");
  // The last value given to the stored city is absent, and the dictionary has no entry for it
  // rather than an empty one.
  EXPECT_EQ(facade().targetCityFields(),
            (platform::Dictionary{{"country", platform::Value("中国")}, {"citycode", platform::Value(kShanghai)},
                                  {"provincial", platform::Value("上海")}, {"city", platform::Value("上海")},
                                  {"district", platform::Value("浦东")},
                                  {"timezone", platform::Value("Asia/Shanghai")}}));
}

// With location on and nothing located, the chosen city is not the target: no city, no day, no text.
TEST_F(WeatherFacadeTest, LocationOnWithoutALocatedCityAnswersNothing) {
  storeChosenCityDay(18, 26, 75, true);
  // "Nothing" has a different form in each getter: a null city, an absent range, code 0 although 7
  // is stored, an empty figure text, the text for unknown pollution and an empty dictionary.
  EXPECT_EQ(facade().getTargetCityInfo(), nullptr);
  EXPECT_NE(facade().getSelectedCityInfo(), nullptr);
  EXPECT_EQ(facade().getCurrentTemperatureRangeString(), std::nullopt);
  EXPECT_EQ(facade().getCurrentWeatherCode(), 0);
  EXPECT_EQ(facade().getPMSimpleString(), "");
  EXPECT_EQ(facade().getPmString(), platform::localizedString("weather_pollution_unknown"));
  EXPECT_TRUE(facade().targetCityFields().empty());
}

TEST_F(WeatherFacadeTest, AirQualityLevelsAndFigures) {
  // The level texts come from the real string table, so the resource root must be set before the
  // first lookup.
  platform::Resources::setRoot(platform::testing::resourcesPath());
  struct Case {
    int figure;
    const char* key;
    const char* simple;
  };
  // The figures sit on both sides of the level limits: 50 is still good and 51 is normal, 300 is
  // heavy and 301 extreme. Zero counts as good yet has no figure text, while -3 is shown as it
  // stands.
  for (const Case& c : {Case{-3, "weather_pollution_good", "PM2.5: -3"}, Case{0, "weather_pollution_good", ""},
                        Case{50, "weather_pollution_good", "PM2.5: 50"}, Case{51, "weather_pollution_normal", "PM2.5: 51"},
                        Case{300, "weather_pollution_heavy_polluted", "PM2.5: 300"},
                        Case{301, "weather_pollution_extreme_polluted", "PM2.5: 301"},
                        Case{WeatherUtility::kMissingValue, "weather_pollution_unknown", ""}}) {
    storeChosenCityDay(18, 26, c.figure);
    // The facade has already served the previous case, so without the relaunch it could answer
    // from the figure it read then.
    platform::testing::relaunchProcess();
    EXPECT_EQ(facade().getPmString(), platform::localizedString(c.key)) << c.figure;
    // If the table lacked the entry and the lookup fell back to the key, the comparison above
    // would pass with the key on both sides.
    EXPECT_NE(facade().getPmString(), c.key) << "the table has the text of " << c.key;
    EXPECT_EQ(facade().getPMSimpleString(), c.simple) << c.figure;
    EXPECT_EQ(facade().getPmNumber(), c.figure);
  }
  storeChosenCityDay(18, 26, 75);
  platform::testing::relaunchProcess();
  for (const char* language : {"zh-Hant", "ja", "en"}) {
    platform::Languages::setPreferred({language});
    EXPECT_EQ(facade().getPMSimpleString(), "AQI: 75") << language;
  }
  const struct {
    const char* language;
    const char* prefix;
  } numbered[] = {{"zh-Hans", "污染指数:75 "}, {"zh-Hant", "污染指数:75 "}, {"en", "AQI:75 "}, {"ja", "AQI:75 "}};
  // This text groups the languages differently from the one above: Traditional Chinese gets the
  // Chinese prefix here but "AQI" there. The prefix ends in a space because the level's text
  // follows it.
  for (const auto& n : numbered) {
    platform::Languages::setPreferred({n.language});
    EXPECT_EQ(facade().getPMNumberString(), n.prefix + facade().getPmString()) << n.language;
  }
  EXPECT_NE(facade().getPmString(), "") << "the level's text follows the figure";
  storeChosenCityDay(18, 26, 0);
  platform::testing::relaunchProcess();
  EXPECT_EQ(facade().getPMNumberString(), "") << "no figure, no text";
}

TEST_F(WeatherFacadeTest, TheEnginesReportsReachTheListenersInOrder) {
  facade();
  engine().refreshAllWeatherInfo();
  ASSERT_TRUE(waitFor("check"));
  settle();
  EXPECT_EQ(listener->events, (Events{"status 1", "status 2", "status 0", "status 4", "check"}));
  EXPECT_EQ(facade().weatherStatus(), 4);

  listener->events.clear();
  platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
  engine().refreshAllWeatherInfo();
  settle();
  // The new status comes first and the error second, and "at 5" shows that the status was already
  // in place when the error arrived.
  EXPECT_EQ(listener->events, (Events{"status 5", "error 0 at 5"}));
  EXPECT_EQ(facade().weatherStatus(), 5);

  // One that left hears nothing; the status is still kept.
  listener->events.clear();
  // The instance is taken directly from here on, because the fixture's facade() would add the
  // listener again.
  WeatherSyncAdapter& shared = WeatherSyncAdapter::sharedInstance();
  shared.removeFromDelegates(listener.get());
  shared.setEnabled(false);
  EXPECT_TRUE(listener->events.empty());
  EXPECT_EQ(shared.weatherStatus(), 6);
}

TEST_F(WeatherFacadeTest, ACitySearchIsRelayed) {
  server.route("/api/city/search", jsonReply(cityReply({cityObject(kShanghai, "Asia/Shanghai", "上海", "")})));
  facade().searchCities("shang");
  ASSERT_TRUE(settle());
  EXPECT_EQ(listener->events, (Events{"cities 1"}));
}

// The registration is sent again on a foreground only when a change waits and the last attempt is
// more than an hour old.
TEST_F(WeatherFacadeTest, TheTokenReportRule) {
  platform::ManualClock& clock = platform::testing::clock();
  EXPECT_FALSE(WeatherSyncAdapter::needReportToken());
  WeatherSyncAdapter::setReportToken(true);
  WeatherSyncAdapter::setReportTime();
  clock.advance(3600);
  // Exactly 3600 seconds is not yet enough; one second more is. The comparison is strict.
  EXPECT_FALSE(WeatherSyncAdapter::needReportToken());
  clock.advance(1);
  EXPECT_TRUE(WeatherSyncAdapter::needReportToken());
  WeatherSyncAdapter::setReportToken(false);
  // The elapsed time still qualifies here, so only the cleared flag can make the answer false.
  EXPECT_FALSE(WeatherSyncAdapter::needReportToken());

  // A time another version or a wrong clock stored is no attempt: the report goes out as on a fresh home.
  WeatherSyncAdapter::setReportToken(true);
  // With the lowest value, subtracting it from the current time would overflow, and with the
  // highest, adding the hour to it would. A plain difference with the highest would also look like
  // a recent attempt and hold the report back.
  const Value stored[] = {Value(std::numeric_limits<std::int64_t>::min()),
                          Value(std::numeric_limits<std::int64_t>::max()), Value(std::int64_t{4102444800}),
                          Value(-3600)};
  for (const Value& time : stored) {
    platform::UserDefaults::standard().setObject(time, "kTokenReportLastTime");
    EXPECT_TRUE(WeatherSyncAdapter::needReportToken()) << time.description();
  }
}

// The older versions' files lie in the caches folder; the conversion reads and removes the ones
// the facade names.
TEST_F(WeatherFacadeTest, TheOlderFilesAreTheOnesTheConversionRemoves) {
  const std::string caches = platform::Sandbox::current().cachesPath();
  EXPECT_EQ(WeatherSyncAdapter::getCachedSettingFilePath(), caches + "/weather.setting");
  EXPECT_EQ(WeatherSyncAdapter::getCachedWeatherFilePath(), caches + "/weather.cache");
  registerWeatherArchiveClasses();
  ASSERT_TRUE(platform::archiveRootObject(Value::dictionary({{"cachedCityInfo", Value(city(kShanghai, "上海"))}}),
                                          WeatherSyncAdapter::getCachedSettingFilePath()));
  // This content is plain text, not an archive, so the removal must not depend on the file being
  // readable.
  ASSERT_TRUE(platform::files::writeFile(WeatherSyncAdapter::getCachedWeatherFilePath(), "older forecasts"));
  // Runs before the first use of facade() in this test, so the facade is first asked once the
  // converted settings are in place.
  WeatherSyncAdapter::convertOldSettings();
  EXPECT_FALSE(platform::files::exists(WeatherSyncAdapter::getCachedSettingFilePath()));
  EXPECT_FALSE(platform::files::exists(WeatherSyncAdapter::getCachedWeatherFilePath()));
  ASSERT_TRUE(facade().getSelectedCityInfo());
  EXPECT_EQ(facade().getSelectedCityInfo()->cityCode, kShanghai);
  EXPECT_FALSE(facade().isLocationEnabled());
}

TEST_F(WeatherFacadeTest, TheBadWeatherSwitchIsOffUntilTurnedOnAndStays) {
  EXPECT_FALSE(facade().remoteNotificationSwitchOn());
  facade().toggleRemoteNotificationSwinch(true);
  EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("badWeatherReportFlag"));
  // After the relaunch the answer has to come from the stored default, not from a value kept in
  // memory.
  platform::testing::relaunchProcess();
  EXPECT_TRUE(facade().remoteNotificationSwitchOn());
}

}  // namespace
}  // namespace weathertest
