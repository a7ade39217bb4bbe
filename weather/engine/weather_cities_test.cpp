/*
 * Exercises the engine's chosen cities, its hint lists, the push fields and the one-time
 * conversion of older settings. The tests change the shared engine against the loopback server,
 * then compare the delegate's recorded lines, the engine's answers and the cache loaded
 * separately. Requests go on after a call has returned, so settle() stands wherever the next step
 * needs them finished. The conversion tests write their older files before the first engine()
 * call, because building the engine converts and loads.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/test_environment.h"
#include "weather/core/weather_helper.h"
#include "weather/engine/weather_engine_test_support.h"

namespace weathertest {
namespace {

using platform::Value;

// Codes run from c0 to c(count - 1), so a longer list repeats the codes of a shorter one and adds
// new ones at its end.
CityList numberedCities(int count) {
  CityList cities;
  for (int index = 0; index < count; ++index) {
    cities.push_back(std::make_shared<CityInfo>("c" + std::to_string(index), platform::TimeZone::named("Asia/Tokyo"),
                                                "Japan", "Tokyo", "City " + std::to_string(index), "", std::nullopt));
  }
  return cities;
}

TEST_F(WeatherEngineTest, TheChosenListHoldsTwentyCities) {
  engine().setLocationEnabled(false);
  engine().saveUserDefinedCityInfos(numberedCities(19));
  server.route("/api/forecasts", jsonReply(forecastReply("c0", 4)));
  // Nineteen cities, c0 to c18, are saved; the last of twenty is c19, a new code that fills the
  // list exactly.
  EXPECT_TRUE(engine().addCity(numberedCities(20).back()));
  EXPECT_EQ(delegate->events, (Events{"status 0"}));
  settle();
  // Emptied so that the check after the refused city proves that the refusal itself told the
  // delegate nothing.
  delegate->events.clear();
  EXPECT_FALSE(engine().addCity(std::make_shared<CityInfo>("c99", std::nullopt, std::nullopt, std::nullopt, "x",
                                                           std::nullopt, std::nullopt)));
  EXPECT_EQ(engine().getUserDefinedCityInfos().size(), 20u);
  EXPECT_TRUE(delegate->events.empty());

  // The copy keeps the code c0 and differs only in its name. A full list still accepts it, because
  // it takes no further place: the count stays at 20.
  auto renamed = std::make_shared<CityInfo>(*numberedCities(1).front());
  renamed->city = "Another name";
  engine().clearLastRefreshTime();
  EXPECT_TRUE(engine().addCity(renamed));
  EXPECT_EQ(engine().getUserDefinedCityInfos().size(), 20u);
  EXPECT_EQ(delegate->events, (Events{"status 0"}));
  settle();
  // Looks at the stored cache, not the engine's own list, so a change that was never archived
  // would fail here.
  EXPECT_EQ(WeatherCacheManager::loadCache()->userDefinedCityInfos.size(), 20u);
}

TEST_F(WeatherEngineTest, RemovingTheFirstCityDropsItsDaysAndTheNextBecomesFirst) {
  showChosenCity(kShanghai);
  engine().addCity(city(kBeijing, "北京"));
  ASSERT_TRUE(waitFor("check"));
  settle();
  // The fixture's route answers with five days, this one with four, so a count of 4 can only come
  // from the reply to the refresh below.
  server.route("/api/forecasts", jsonReply(forecastReply(kBeijing, 4)));
  engine().refreshWeatherInfoWithCityCode(city(kBeijing, "北京"), false);
  settle();
  const std::optional<WeatherDays> beijing = engine().getWeatherInfoForCity(kBeijing);
  // The optional is dereferenced next, so the test has to stop here when there are no days.
  ASSERT_TRUE(beijing);
  EXPECT_EQ(beijing->size(), 4u) << "the days of its own reply";
  engine().removeCity(city(kShanghai, "上海"));
  EXPECT_FALSE(engine().getWeatherInfoForCity(kShanghai));
  EXPECT_TRUE(engine().getWeatherInfoForCity(kBeijing));
  EXPECT_EQ(engine().getFirstCity()->cityCode, kBeijing);
  // The removed city has to be gone from the stored cache too, or the next start would bring it
  // back.
  EXPECT_EQ(WeatherCacheManager::loadCache()->getAllCityCodes(), std::vector<std::string>{kBeijing});
}

TEST_F(WeatherEngineTest, HintRowsGiveAPackOnlyForOneHashAndAKnownZone) {
  struct Case {
    const char* row;
    std::optional<std::string> cityName;
  };
  // In order: two good rows, one with a second hash, one with none, one with an unknown time zone
  // and one with JSON that breaks off. A nullopt name means that no pack may come back.
  const Case cases[] = {
      {R"(北京#{"cc":"101010100","tz":"Asia/Shanghai","g":"\u4e2d\u56fd","s":"","c":"\u5317\u4eac","x":""})", "北京"},
      {R"(Paris#{"cc":"FR1","tz":"Europe/Paris","g":"France","s":"","c":"Paris","x":""})", "Paris"},
      {R"(a#b#{"cc":"1","tz":"Asia/Tokyo","c":"x"})", std::nullopt},
      {R"(no separator)", std::nullopt},
      {R"(Atlantis#{"cc":"1","tz":"Nowhere/Land","c":"x"})", std::nullopt},
      {R"(broken#{"cc":"1",)", std::nullopt},
  };
  for (const Case& c : cases) {
    auto pack = WeatherManagerV2::parseRow(c.row);
    // Compares only whether there is a pack; the names are compared below, once the pack is known
    // to exist.
    ASSERT_EQ(pack.has_value(), c.cityName.has_value()) << c.row;
    if (pack) {
      EXPECT_EQ(pack->city->city, c.cityName) << c.row;
    }
  }
  // Escapes of the old text form are read as such; a written-out "\r\n" becomes a line break.
  EXPECT_EQ(WeatherManagerV2::replaceUnicode(R"(a\\r\\nb \u00e9 "q")"), "a\nb é \"q\"");
}

TEST_F(WeatherEngineTest, HintCitiesFollowTheInterfaceLanguage) {
  // The engine is to find the lists under the test's home folder, so all three are copied there
  // before the language is switched.
  for (const char* resource : {"cityInfo", "cityInfoJa", "cityInfoEN"}) {
    std::string name = std::string(resource) + ".plist";
    ASSERT_TRUE(platform::files::copy(platform::testing::resourcesPath() + "/" + name,
                                      platform::testing::homePath() + "/resources/" + name));
  }
  // This language gets no hints, and that answer is not kept: the same engine builds a list as
  // soon as the language is zh-Hans.
  platform::Languages::setPreferred({"zh-Hant"});
  EXPECT_FALSE(engine().getCityHints());
  EXPECT_FALSE(engine().getHintRelatedCityInfos());
  platform::Languages::setPreferred({"zh-Hans"});
  auto hints = engine().getCityHints();
  ASSERT_TRUE(hints);
  ASSERT_GE(hints->size(), 20u);
  EXPECT_EQ(hints->front(), "北京");
  EXPECT_EQ(engine().getHintRelatedCityInfos()->front()->city, "北京");
  // Built once: a later language change keeps the list.
  platform::Languages::setPreferred({"en"});
  EXPECT_EQ(engine().getCityHints()->front(), "北京");

  // Builds each list straight from its file, past the list the engine already keeps. Equal counts
  // mean that no row was rejected by the parser, so one malformed row in a shipped list fails
  // here.
  for (const char* resource : {"cityInfo", "cityInfoJa", "cityInfoEN"}) {
    std::string path = platform::testing::resourcesPath() + "/" + resource + ".plist";
    std::size_t rows = platform::readPropertyList(path).count();
    EXPECT_GE(rows, 20u) << resource;
    EXPECT_EQ(WeatherManagerV2::buildAllHintCityInfoPacks(path).size(), rows) << resource;
  }
}

TEST_F(WeatherEngineTest, AWorkerBuildingTheHintListAndAReaderSeeOneWholeList) {
  ASSERT_TRUE(platform::files::copy(platform::testing::resourcesPath() + "/cityInfo.plist",
                                    platform::testing::homePath() + "/resources/cityInfo.plist"));
  // Fetched on the main thread before the worker starts, because engine() also adds the delegate
  // and may build the engine. The worker then only asks for the list.
  WeatherManagerV2& shared = engine();
  std::optional<HintCityInfoPacks> fromWorker;
  std::thread worker([&] { fromWorker = shared.getAllHintCityInfoPacks(); });
  std::optional<HintCityInfoPacks> fromMain = shared.getAllHintCityInfoPacks();
  // The worker writes fromWorker, so it may be read only after the join.
  worker.join();
  ASSERT_TRUE(fromWorker && fromMain);
  EXPECT_EQ(fromWorker->size(), fromMain->size());
  EXPECT_EQ(fromMain->size(), platform::readPropertyList(platform::testing::resourcesPath() + "/cityInfo.plist").count());
}

TEST_F(WeatherEngineTest, ThePushFieldsCarryTheFirstCityWhenThereIsOne) {
  platform::Dictionary fields = engine().buildWeatherUploadDictionary();
  // Without a city there are 17 fields; the first city brings nine more, which makes the 26 below.
  EXPECT_EQ(fields.size(), 17u);
  EXPECT_EQ(valueFor(fields, "appflag"), Value("nimbrel"));
  EXPECT_FALSE(fields.contains("corf"));

  engine().addCity(city(kShanghai, "上海"));
  fields = engine().buildWeatherUploadDictionary();
  EXPECT_EQ(fields.size(), 26u);
  EXPECT_EQ(valueFor(fields, "corf"), Value(0));
  EXPECT_EQ(valueFor(fields, "citycode"), Value(kShanghai));
  EXPECT_EQ(valueFor(fields, "timezone"), Value("Asia/Shanghai"));
  EXPECT_EQ(valueFor(fields, "we"), Value(false));
  // The unit shows in corf: 0 while the engine is set to Celsius, 1 after this call.
  engine().setCelsius(false);
  auto noProvince = city(kBeijing, "北京");
  // A city without a province leaves the key out altogether; it is not sent as an empty value.
  noProvince->province.reset();
  engine().saveUserDefinedCityInfos({noProvince});
  fields = engine().buildWeatherUploadDictionary();
  EXPECT_EQ(valueFor(fields, "corf"), Value(1));
  EXPECT_FALSE(fields.contains("provincial"));
  settle();
}

class WeatherConversionTest : public WeatherEngineTest {
 protected:
  // Has to run before the engine is first used, since its constructor converts whatever files it
  // finds.
  static void writeOlderSettings(Value settings) {
    // The settings may hold a CityInfo, so the archive classes are registered before anything is
    // archived.
    registerWeatherArchiveClasses();
    ASSERT_TRUE(platform::archiveRootObject(settings, WeatherHelper::getFilePathForCache("weather.setting")));
    // Plain text and no archive: the tests need this file only to exist.
    ASSERT_TRUE(platform::files::writeFile(WeatherHelper::getFilePathForCache("weather.cache"), "older forecasts"));
  }
};

TEST_F(WeatherConversionTest, AnOlderCityBecomesTheChosenCityBeforeTheEngineLoads) {
  platform::UserDefaults::standard().setBool(true, "General.w.isC");
  writeOlderSettings(Value::dictionary({{"cachedCityInfo", Value(city(kShanghai, "上海"))}}));
  // The first engine() call of this test; it builds the engine, which converts the older files and
  // then loads the result.
  EXPECT_EQ(engine().getUserDefinedCityInfos().size(), 1u);
  EXPECT_TRUE(engine().isEnabled());
  EXPECT_FALSE(engine().isLocationEnabled());
  EXPECT_TRUE(engine().isCelsius());
  EXPECT_FALSE(platform::files::exists(WeatherHelper::getFilePathForCache("weather.setting")));
  EXPECT_FALSE(platform::files::exists(WeatherHelper::getFilePathForCache("weather.cache")));
  EXPECT_TRUE(platform::UserDefaults::standard().objectForKey("General.w.isC").isNil());
  // The engine's next write keeps what was converted.
  engine().setCelsius(false);
  EXPECT_EQ(WeatherCacheManager::loadCache()->getAllCityCodes(), std::vector<std::string>{kShanghai});
}

TEST_F(WeatherConversionTest, TheConversionRunsOnceAndWritesTheCacheWithoutOlderFiles) {
  WeatherManagerV2::convertOldSettings();
  EXPECT_TRUE(WeatherCacheManager::isCached());
  EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("weatherCleanedUp"));
  writeOlderSettings(Value::dictionary({{"cachedCelsius", false}}));
  // The older file says false for Celsius, yet it stays on disk and the cache still says true: the
  // second run leaves both alone.
  WeatherManagerV2::convertOldSettings();
  EXPECT_TRUE(platform::files::exists(WeatherHelper::getFilePathForCache("weather.setting")));
  EXPECT_TRUE(WeatherCacheManager::loadCache()->isCelsius);
}

TEST_F(WeatherConversionTest, AnOlderFileWithoutACityTurnsTheWeatherOff) {
  writeOlderSettings(Value::dictionary({{"cachedCelsius", false}}));
  WeatherManagerV2::convertOldSettings();
  auto cache = WeatherCacheManager::loadCache();
  // No older city means weather off and location on; with a city it is the other way round. The
  // older unit is carried over in either case.
  EXPECT_FALSE(cache->isEnabled);
  EXPECT_TRUE(cache->isLocationEnabled);
  EXPECT_FALSE(cache->isCelsius);
}

}  // namespace
}  // namespace weathertest
