#include "market/data/catalogue/data_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "market/data/catalogue/data_base_manage.h"
#include "market/data/catalogue/data_base_wrapper.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/random.h"
#include "platform/foundation/sandbox.h"
#include "platform/graphics/image.h"
#include "platform/net/image_cache.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/application.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

Value app(int id, Dictionary keys = {}) {
  keys["id"] = id;
  return Value(std::move(keys));
}

Value dayReply(std::vector<int> ids, std::string date) {
  Array records;
  for (int id : ids) records.push_back(app(id, {{"n", Value("app " + std::to_string(id))}}));
  return Value(Dictionary{{"data", Value(std::move(records))}, {"date", Value(std::move(date))}});
}

Array idsOf(const Value& records) {
  Array ids;
  for (const Value& record : records.arrayItems()) ids.push_back(Value(record["id"].intValue()));
  return ids;
}

Array range(int first, int end) {
  Array ids;
  for (int id = first; id < end; ++id) ids.push_back(Value(id));
  return ids;
}

class DataManagerTest : public ::testing::Test {
 protected:
  DataManager& model = DataManager::sharedSingleton();

  Array storedDates() {
    Array dates;
    for (const Value& day : model.slots()[DataManager::kSlotLimitFreeDays].arrayItems()) dates.push_back(day["date"]);
    return dates;
  }
};

TEST_F(DataManagerTest, LimitFreeDaysReplaceTheirIndexAndDayZeroStartsOver) {
  EXPECT_EQ(model.addTimeLimitAppsList(dayReply({1}, "d0"), 0), DataManager::kStored);
  model.addTimeLimitAppsList(dayReply({2}, "d1"), 1);
  model.addTimeLimitAppsList(dayReply({3}, "d2"), 2);
  model.addTimeLimitAppsList(dayReply({4}, "d1 again"), 1);
  EXPECT_EQ(storedDates(), Value::array({"d0", "d1 again", "d2"}).arrayItems());
  EXPECT_EQ(idsOf(model.getTimeLimitAppWithDay(1)["data"]), Array{Value(4)});

  model.addTimeLimitAppsList(dayReply({5, 6}, "new d0"), 0);
  model.addTimeLimitAppsList(dayReply({7}, "d3"), 3);
  EXPECT_EQ(storedDates(), Value::array({"new d0", "d3"}).arrayItems());
  EXPECT_TRUE(model.getTimeLimitAppWithDay(3).isNil());

  EXPECT_EQ(model.addTimeLimitAppsList(Value(Dictionary{{"data", Value(Array{app(8)})}}), 2), DataManager::kRefused);
  EXPECT_EQ(model.addTimeLimitAppsList(dayReply({9}, "d7"), 7), DataManager::kRefused);
  EXPECT_FALSE(model.getAppInfoWithAppID("8").isNil());  // the records of a reply without date stay

  model.readDataFromFile();
  EXPECT_EQ(storedDates(), Value::array({"new d0", "d3"}).arrayItems());
}

TEST_F(DataManagerTest, DeviceChosenEndTimesLastUntilTheyPass) {
  platform::random::install(platform::random::makeSeededSource(7));
  const Value reply(Dictionary{{"date", "today"},
                               {"data", Value(Array{app(10, {{"itm", 1}, {"ent", 5}}), app(11, {{"itm", "2"}, {"ent", 50}})})}});
  model.addTimeLimitAppsList(reply, 0);
  const double start = platform::nowSince1970();
  const Value first = model.getTimeLimitAppWithDay(0)["data"];
  const std::int64_t end = first[0]["ent"].integerValue();
  EXPECT_GE(end - static_cast<std::int64_t>(start), 28800);
  EXPECT_LE(end - static_cast<std::int64_t>(start), 43199);
  EXPECT_EQ(first[1]["ent"].integerValue(), 50);  // "itm" 2 keeps the server's end, passed or not

  platform::testing::clock().advance(3600);
  model.addTimeLimitAppsList(reply, 0);  // the server's "ent" of an "itm" 1 app is not taken
  EXPECT_EQ(model.getTimeLimitAppWithDay(0)["data"][0]["ent"].integerValue(), end);

  platform::testing::clock().set(static_cast<double>(end));
  const std::int64_t renewed = model.getTimeLimitAppWithDay(0)["data"][0]["ent"].integerValue();
  EXPECT_GE(renewed - end, 28800);
  EXPECT_LE(renewed - end, 43199);
}

TEST_F(DataManagerTest, PagesOfThirtyAndTheLastPage) {
  Array seventyFive;
  for (int id = 0; id < 75; ++id) seventyFive.push_back(app(id));
  model.addTopRankingList(Value(Array(seventyFive.begin(), seventyFive.begin() + 30)), 0);
  model.addTopRankingList(Value(Array(seventyFive.begin() + 30, seventyFive.end())), 1);
  struct Case {
    int page;
    Array ids;
  };
  const Case cases[] = {{1, range(30, 60)}, {2, range(60, 75)}, {3, {}}, {-1, range(60, 75)},
                        {-2, range(0, 75)}, {0, range(0, 75)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(idsOf(Value(model.getTopRankingAppListWithPageNum(c.page))), c.ids);
  }
  model.addNecessaryList(Value(Array(seventyFive.begin(), seventyFive.begin() + 60)), 0);
  EXPECT_EQ(idsOf(Value(model.getNecessaryAppListWithPageNum(-1))), range(30, 60));

  model.addCategoryList(Value(Array(seventyFive.begin(), seventyFive.begin() + 3)), 6014, 2, 0);
  EXPECT_EQ(idsOf(model.getCategoryID(6014, 2, -2)), range(0, 3));
  EXPECT_EQ(model.getCategoryID(6014, 0, 0), Value(Array{}));
  EXPECT_TRUE(model.getCategoryID(6014, 3, 0).isNil());
  EXPECT_TRUE(model.getCategoryID(6015, 0, 0).isNil());
}

TEST_F(DataManagerTest, BannerKeepsTypesAndCarriesTheAppOfAnAppEntry) {
  const Value entries = Value::array({
      Value(Dictionary{{"t", "app"}, {"id", 21}, {"c", "cover"}, {"data", Value(Array{app(21, {{"n", "Kite"}})})}}),
      Value(Dictionary{{"t", "app"}, {"id", 22}, {"data", Value(Array{})}}),
      Value(Dictionary{{"t", "album"}, {"id", 23}, {"ti", "Rain"}}),
  });
  EXPECT_EQ(model.addCircleShowAppList(entries), DataManager::kStored);
  const Array banner = model.getCircleShowList();
  ASSERT_EQ(banner.size(), 3u);
  // Read back from the cache the kinds are numbers, from the database their texts.
  EXPECT_EQ(banner[0]["t"].stringValue(), "0");
  EXPECT_EQ(banner[0]["ai"]["n"], Value("Kite"));
  EXPECT_EQ(banner[1]["t"], Value("app"));
  EXPECT_EQ(banner[2]["t"].stringValue(), "1");
  EXPECT_EQ(model.slots()[DataManager::kSlotBanner],
            Value::array({Value(Dictionary{{"t", 0}, {"id", 21}}), Value(Dictionary{{"t", "app"}, {"id", 22}}),
                          Value(Dictionary{{"t", 1}, {"id", 23}})}))
      << "the list keeps each entry's kind, a number for the kinds it knows";
  EXPECT_EQ(banner[2]["ti"], Value("Rain"));
  EXPECT_TRUE(banner[2]["ai"].isNil());
}

TEST_F(DataManagerTest, FavouritesAndTheNewFlag) {
  model.addAppInfoWithAppDic(app(31, {{"n", "Leaf"}}));
  model.addAppID2Favorite("31");
  model.addAppID2Favorite("31");
  EXPECT_EQ(model.slots()[DataManager::kSlotFavourites], Value::array({"31"}));
  EXPECT_EQ(idsOf(Value(model.getUserFavoriteAppsList())), Array{Value(31)});
  const auto written = platform::files::modificationDate(DataManager::listFilePath());
  platform::testing::clock().advance(10);
  model.removeAppIDFromFavoriteList("32");
  EXPECT_EQ(platform::files::modificationDate(DataManager::listFilePath()), written);
  model.removeAppIDFromFavoriteList("31");
  EXPECT_FALSE(model.checkAppIDIsInFavoriteList("31"));

  EXPECT_FALSE(model.checkHaveNewFlag(4));
  EXPECT_FALSE(model.checkHaveNewFlag(4));
  EXPECT_TRUE(model.checkHaveNewFlag(5));
}

TEST_F(DataManagerTest, RecordArraysAreStoredThenWrittenBack) {
  model.updateAppInfos(Value::array({app(41, {{"n", "Tide"}}), app(42, {{"n", "Moss"}})}));
  model.updateAlbumInfos(Value::array({Value(Dictionary{{"id", 7}, {"ti", "Night"}})}));
  dataBaseWrapper::sharedSingleton().waitForWriteBack();
  EXPECT_EQ(model.getAppInfoWithAppID("41")["n"], Value("Tide"));
  EXPECT_EQ(model.getAppInfoWithAppID("42")["n"], Value("Moss"));
  EXPECT_EQ(model.getAlbumInfoWithAlbumID("7")["ti"], Value("Night"));
}

// Past its bound the catalogue removes the apps and albums of its earliest write-backs, and an
// app's screenshots with it; a favourite and what a write-back has just written, an app seen
// again included, stay.
TEST_F(DataManagerTest, PastItsBoundTheCatalogueRemovesWhatWasWrittenLongestAgoButNoFavourite) {
  constexpr int most = static_cast<int>(dataBaseWrapper::kMostStoredRecords);
  const auto storeApps = [&](int first, int last) {
    Array apps;
    for (int id = first; id <= last; ++id) {
      apps.push_back(app(id, {{"n", "app"}, {"it", Value::array({"shot-" + std::to_string(id)})}}));
    }
    model.updateAppInfos(Value(apps));
    model.updateAlbumInfos(Value(apps));
    // Records merged while a queued write-back ran wait for the next one: leaving the foreground
    // writes them.
    platform::testing::settle();
    platform::NotificationCenter::defaultCenter().post(platform::kApplicationWillResignActiveNotification);
  };
  storeApps(1, 50);
  model.addAppID2Favorite("1");
  storeApps(1001, 1000 + most - 50);
  model.updateAppInfos(Value::array({app(2, {{"p", "0"}})}));
  storeApps(100001, 100050);

  dataBaseManage reader;
  ASSERT_TRUE(reader.loadData(dataBaseWrapper::getDbPath()));
  EXPECT_EQ(reader.getApps(std::nullopt).value_or(Array{}).size(), dataBaseWrapper::kMostStoredRecords);
  EXPECT_EQ(reader.getAlbums(std::nullopt).value_or(Array{}).size(), dataBaseWrapper::kMostStoredRecords);
  const std::vector<std::string> asked{"1", "2", "3", "50", std::to_string(1000 + most - 50), "100050"};
  EXPECT_EQ(reader.existingAppIds(asked),
            (std::set<std::string, std::less<>>{"1", "2", std::to_string(1000 + most - 50), "100050"}));
  EXPECT_EQ(reader.getAppImages(0, "3"), Array{});
  EXPECT_EQ(reader.getAppImages(0, "2"), Array{Value("shot-2")});
  EXPECT_EQ(model.getAlbumInfoWithAlbumID("3").count(), 0u);
  EXPECT_EQ(model.getAlbumInfoWithAlbumID("100050")["id"], Value("100050"));
}

// A favourite's icon is the picture the image cache holds for "lic", else for "dic"; the addresses
// go to the favourite-icon slot and the file either way.
TEST_F(DataManagerTest, AFavouritesIconComesFromTheImageCacheAndItsAddressesAreKept) {
  platform::testing::HttpTestServer server;
  const platform::Data png = platform::Image::fromPixels(platform::PixelBuffer::make(4, 4))->pngData().value();
  server.route("/icon.png", platform::testing::Reply{.body = std::string(png.begin(), png.end())});
  int loaded = 0;
  platform::ImageCache::shared().load(server.url("/icon.png"), this, [&loaded](auto) { ++loaded; });
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_EQ(loaded, 1);
  const std::string held = server.url("/icon.png");
  const std::string notHeld = server.url("/none.png");

  model.saveImageWithAppInfo(app(51, {{"lic", notHeld}, {"dic", held}}));
  model.saveImageWithAppInfo(app(52, {{"lic", notHeld}}));
  EXPECT_EQ(model.favoriteAppIcon("51.png"), platform::ImageCache::shared().cachedImage(held)) << "from \"dic\"";
  EXPECT_FALSE(model.favoriteAppIcon("52.png"));
  EXPECT_EQ(server.hits("/none.png"), 0) << "a picture the cache does not hold is not fetched";
  const Value expected(Dictionary{{"51", Value(Dictionary{{"lic", notHeld}, {"dic", held}})},
                                  {"52", Value(Dictionary{{"lic", notHeld}})}});
  EXPECT_EQ(model.slots()[DataManager::kSlotFavouriteIcons], expected);
  EXPECT_EQ(platform::readPropertyList(DataManager::listFilePath(), platform::PropertyListRoot::Array)
                [DataManager::kSlotFavouriteIcons],
            expected);

  const std::string folder = platform::Sandbox::current().documentsPath() + "/.favorite";
  EXPECT_FALSE(model.getImageWithAppInfo(app(51)));
  bool isFolder = false;
  EXPECT_TRUE(platform::files::exists(folder, &isFolder) && isFolder);
}

TEST_F(DataManagerTest, ListFileOfTheWrongShapeIsKeptAsideAndTheListsStartEmpty) {
  const std::string path = DataManager::listFilePath();
  const Value shortList = Value::array({Value(Array{}), Value(Array{})});
  Array wrongKind = model.slots();
  wrongKind[4] = Value(Array{});
  for (const Value& damaged : {shortList, Value(wrongKind), Value(Dictionary{{"a", 1}})}) {
    ASSERT_TRUE(platform::writePropertyList(damaged, path));
    model.readDataFromFile();
    EXPECT_EQ(model.slots().size(), 12u);
    EXPECT_TRUE(model.slots()[4].isDictionary());
    EXPECT_FALSE(platform::files::exists(path));
  }
  EXPECT_TRUE(platform::files::exists(path + ".damaged.2"));
  model.addAlbumsList(Value::array({Value(Dictionary{{"id", 40}, {"ti", "Sea"}})}));
  model.readDataFromFile();
  EXPECT_EQ(model.getAlbumsList()[0]["ti"], Value("Sea"));
}

}  // namespace
