#include "weather/core/weather_cache_manager.h"

#include <gtest/gtest.h>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/test_environment.h"
#include "weather/core/weather_helper.h"
#include "weather/core/weather_protocol.h"
#include "weather/core/weather_test_replies.h"

namespace {

using platform::Value;

// A cache as an older version wrote it: no settings, only the located city (and, to damage it, a
// city list of another kind).
class OlderWeatherCache final : public platform::Archivable {
 public:
  std::shared_ptr<CityInfo> located;
  Value chosenCities;
  // The real cache's class name, so that loading takes this object for a WeatherCacheManager and
  // decodes its two keys. Under another name the tests would reach the wrong-class case instead.
  std::string className() const override { return "WeatherCacheManager"; }
  void encodeWithCoder(platform::KeyedEncoder& coder) const override {
    coder.encodeObject(located, "currentCityInfo");
    coder.encodeValue(chosenCities, "userDefinedCityInfos");
  }
};

// Country, province and zone are fixed, so two cities from here differ by code and name alone, and
// two calls with the same arguments give separate but equal records. The refresh date starts
// empty, which the stamping test relies on.
std::shared_ptr<CityInfo> city(const char* code, const char* name) {
  return std::make_shared<CityInfo>(code, platform::TimeZone::named("Asia/Shanghai"), "中国", "北京", name, "",
                                    std::nullopt);
}

// Two settings are turned off and isEnabled stays on, so a load that fell back to a new cache
// would be noticed. The forecast has five days and the refresh time has half a second, which the
// round trip must keep.
std::shared_ptr<WeatherCacheManager> filledCache() {
  auto cache = std::make_shared<WeatherCacheManager>();
  cache->isLocationEnabled = false;
  cache->isCelsius = false;
  cache->lastRefreshTime = platform::Date::fromSince1970(1700000000.5);
  cache->currentCityInfo = city("101010100", "北京");
  cache->currentCityInfo->refreshDate = platform::Date::fromSince1970(1699999000);
  cache->userDefinedCityInfos = {city("101020100", "上海"), city("101280101", "广州")};
  // The forecast builder needs somewhere to report its alert flag; the value is not used here.
  bool alert = false;
  cache->weatherInfos = *WeatherProtocol::buildWeatherInfos(weathertest::forecastReply("101010100", 5), &alert);
  cache->weatherAlertInfos = *WeatherProtocol::buildWeatherAlertInfo(weathertest::alertReply("101010100"));
  return cache;
}

// The sizes are asserted first because the loop indexes both lists by the first one's length. A
// failed ASSERT leaves this function but not the calling test, which goes on to its next check.
template <class Record>
void expectSameRecords(const std::vector<std::shared_ptr<Record>>& a, const std::vector<std::shared_ptr<Record>>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t index = 0; index < a.size(); ++index) EXPECT_TRUE(a[index]->isEqual(*b[index])) << index;
}

TEST(WeatherCacheManagerTest, ANewCacheHasEverySettingOnAndNoFile) {
  auto cache = WeatherCacheManager::loadCache();
  EXPECT_FALSE(WeatherCacheManager::isCached());
  EXPECT_TRUE(cache->isEnabled && cache->isLocationEnabled && cache->isCelsius);
  EXPECT_FALSE(cache->lastRefreshTime);
  EXPECT_TRUE(cache->getAllCitys().empty());
  EXPECT_EQ(WeatherCacheManager::getArchivedFilePath(), platform::testing::homePath() + "/Documents/weatherv2.cachem");
}

// The cache is archived, loaded, archived again from the loaded copy and loaded once more, so a
// field that decodes into something that cannot be encoded again also fails here.
TEST(WeatherCacheManagerTest, ArchivingAndLoadingKeepsSettingsCitiesForecastsAndAlerts) {
  auto written = filledCache();
  ASSERT_TRUE(written->archive());
  auto loaded = WeatherCacheManager::loadCache();
  ASSERT_TRUE(loaded->archive());
  loaded = WeatherCacheManager::loadCache();

  EXPECT_TRUE(loaded->isEnabled);
  EXPECT_FALSE(loaded->isLocationEnabled);
  EXPECT_FALSE(loaded->isCelsius);
  EXPECT_EQ(loaded->lastRefreshTime, written->lastRefreshTime);
  EXPECT_TRUE(WeatherHelper::isAllEqual(loaded->currentCityInfo, written->currentCityInfo));
  // Checked on its own because isAllEqual does not compare refresh dates.
  EXPECT_EQ(loaded->currentCityInfo->refreshDate, written->currentCityInfo->refreshDate);
  EXPECT_EQ(loaded->getAllCityCodes(), (std::vector<std::string>{"101010100", "101020100", "101280101"}));
  expectSameRecords(loaded->weatherInfos.days.at("101010100"), written->weatherInfos.days.at("101010100"));
  expectSameRecords(loaded->weatherInfos.hours.at("101010100"), written->weatherInfos.hours.at("101010100"));
  expectSameRecords(loaded->weatherAlertInfos.at("101010100"), written->weatherAlertInfos.at("101010100"));
  // Fixed values taken from the reply, so the test does not pass merely because the written and
  // the loaded records are wrong in the same way.
  EXPECT_EQ(loaded->weatherInfos.days.at("101010100")[0]->weatherCodeToday, 7);
  EXPECT_EQ(loaded->weatherInfos.hours.at("101010100").size(), 24u);
}

// With no settings in the file and none in the user defaults, all three come out on. Once the two
// flags are stored as false, loading the same file again gives weather and Celsius off, while
// location, for which no flag was set, stays on.
TEST(WeatherCacheManagerTest, AnOlderFileFollowsTheOlderSettingsElseTurnsThemOn) {
  auto older = std::make_shared<OlderWeatherCache>();
  older->located = city("101010100", "北京");
  ASSERT_TRUE(platform::archiveRootObject(Value(older), WeatherCacheManager::getArchivedFilePath()));

  auto cache = WeatherCacheManager::loadCache();
  EXPECT_TRUE(cache->isEnabled && cache->isLocationEnabled && cache->isCelsius);
  ASSERT_TRUE(cache->currentCityInfo);

  platform::UserDefaults::standard().setBool(false, "badWeatherReportFlag");
  platform::UserDefaults::standard().setBool(false, "celsiusFlag");
  cache = WeatherCacheManager::loadCache();
  EXPECT_FALSE(cache->isEnabled);
  EXPECT_FALSE(cache->isCelsius);
  EXPECT_TRUE(cache->isLocationEnabled);
}

// Every unusable file must give a completely new cache, free the original path and keep the bytes
// under a name ending in ".damaged".
TEST(WeatherCacheManagerTest, AFileThatIsNotTheCacheGivesDefaultsAndIsKeptAside) {
  const std::string path = WeatherCacheManager::getArchivedFilePath();
  auto full = *platform::archivedData(Value(std::static_pointer_cast<platform::Archivable>(filledCache())));
  auto wrongKind = std::make_shared<OlderWeatherCache>();
  wrongKind->chosenCities = Value::array({"101010100"});
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The order counts, since the last two checks find the kept files by position. The fourth case
  // has the right class name but texts where city records belong, which must refuse the whole
  // cache and not just the list.
  const Case cases[] = {
      {"truncated", full.substr(0, full.size() / 2)},
      {"garbage", "not an archive at all"},
      {"another class at the root", *platform::archivedData(Value(city("1", "x")))},
      {"a city list of texts", *platform::archivedData(Value(wrongKind))},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(platform::files::writeFile(path, c.bytes));
    auto cache = WeatherCacheManager::loadCache();
    EXPECT_TRUE(cache->isEnabled && cache->isLocationEnabled && cache->isCelsius) << c.what;
    EXPECT_TRUE(cache->getAllCitys().empty()) << c.what;
    EXPECT_FALSE(platform::files::exists(path)) << c.what;
  }
  // The first file is kept as ".damaged" and the fourth as ".damaged.3", so later damage does not
  // overwrite what was set aside before.
  EXPECT_EQ(platform::files::readText(path + ".damaged"), cases[0].bytes);
  EXPECT_EQ(platform::files::readText(path + ".damaged.3"), cases[3].bytes);
}

// Location on without a located city gives no code even though three cities are chosen; the first
// chosen city counts once location is off.
TEST(WeatherCacheManagerTest, TheShownCityIsTheLocatedOneOrTheFirstChosen) {
  WeatherCacheManager cache;
  cache.userDefinedCityInfos = {city("101020100", "上海"), city("101280101", "广州"), city("101030100", "天津")};
  EXPECT_TRUE(cache.getOneCityCode().empty());
  cache.currentCityInfo = city("101010100", "北京");
  EXPECT_EQ(cache.getOneCityCode(), std::vector<std::string>{"101010100"});
  cache.isLocationEnabled = false;
  EXPECT_EQ(cache.getOneCityCode(), std::vector<std::string>{"101020100"});
  cache.userDefinedCityInfos.clear();
  EXPECT_TRUE(cache.getOneCityCode().empty());
}

// Merging works by city code and by part: forecasts holding just one hour replace the 24 kept
// hours and leave the five days alone.
TEST(WeatherCacheManagerTest, MergingAndMarkingRefreshedTouchOnlyWhatTheyName) {
  auto cache = filledCache();
  WeatherForecasts hoursOnly;
  hoursOnly.hours["101010100"] = {std::make_shared<HourInfo>(1, 2, 3)};
  cache->refreshWeatherInfo(hoursOnly);
  EXPECT_EQ(cache->weatherInfos.days.at("101010100").size(), 5u);
  EXPECT_EQ(cache->weatherInfos.hours.at("101010100").size(), 1u);

  // An unknown code in the list is passed over without disturbing the others.
  cache->refreshCityInfoWithCityCode(std::vector<std::string>{"101020100", "nowhere"});
  EXPECT_EQ(cache->userDefinedCityInfos[0]->refreshDate->since1970(), platform::testing::clock().now());
  EXPECT_FALSE(cache->userDefinedCityInfos[1]->refreshDate);
  // An equal city that is not the kept object receives the stamp itself; the kept one stays
  // unstamped, so the caller has to hold on to the object it passed.
  auto equalCopy = city("101280101", "广州");
  cache->refreshCityInfoWithCityCode(equalCopy);
  EXPECT_TRUE(equalCopy->refreshDate);
  EXPECT_FALSE(cache->userDefinedCityInfos[1]->refreshDate);
}

}  // namespace

namespace {

// The interval must be exceeded, not just reached: with 60 seconds, a stamp is not due after 60
// but is due after 61. A key never stamped is due at once.
TEST(WeatherHelperTest, ARefreshStampIsDueAfterItsInterval) {
  EXPECT_TRUE(WeatherHelper::shouldRefresh("weatherTestStamp", 60));
  WeatherHelper::updateRefreshTime("weatherTestStamp");
  platform::testing::clock().advance(60);
  EXPECT_FALSE(WeatherHelper::shouldRefresh("weatherTestStamp", 60));
  platform::testing::clock().advance(1);
  EXPECT_TRUE(WeatherHelper::shouldRefresh("weatherTestStamp", 60));
}

}  // namespace
