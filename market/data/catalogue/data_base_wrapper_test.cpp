/*
 * Drives the catalogue's write-back cache through its shared instance and checks it from two
 * sides: reads through the wrapper merge cached changes over the stored rows, while a second
 * connection sees only what the file holds. Comparing the two shows whether a record is still
 * waiting in the cache or has been written. synchronize(false) is followed directly by assertions,
 * so it must finish before it returns; the plain synchronize() and the trim after resign-active
 * are queued and need settle() first. Row counts are absolute, so each test expects to start from
 * an empty catalogue.
 */
#include "market/data/catalogue/data_base_wrapper.h"

#include <gtest/gtest.h>

#include "market/data/catalogue/data_base_manage.h"
#include "platform/foundation/notification_center.h"
#include "platform/testing/settle.h"
#include "platform/ui/application.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

class DataBaseWrapperTest : public ::testing::Test {
 protected:
  dataBaseWrapper& wrapper = dataBaseWrapper::sharedSingleton();

  // What the file holds, read through a connection of the test's own.
  static Array storedApps() {
    // A fresh connection per call cannot see the wrapper's cache. A failed read counts as zero
    // rows, which is why the open itself is expected to succeed.
    dataBaseManage reader;
    EXPECT_TRUE(reader.loadData(dataBaseWrapper::getDbPath()));
    return reader.getApps(std::nullopt).value_or(Array{});
  }
};

TEST_F(DataBaseWrapperTest, ReadsOverlayTheCacheOnStoredRecords) {
  ASSERT_TRUE(wrapper.hasDatabase());
  // One id is a number and the other a text; later reads address both by text.
  wrapper.updateApps({Value(Dictionary{{"id", 1}, {"n", "Moon"}, {"p", "1.99"}, {"gn", "Tools"}}),
                      Value(Dictionary{{"id", "2"}, {"n", "Sun"}})});
  wrapper.synchronize(false);
  // This change stays in the cache, so the reads below must combine it with the stored row: the
  // price comes from here, the name and genre from the file.
  wrapper.updateApp(Value(Dictionary{{"id", "1"}, {"p", "0"}, {"mrk_type", 3}, {"isrp", 1}}));
  wrapper.updateApp(Value(Dictionary{{"id", 3}, {"n", "Star"}}));

  const Value moon = wrapper.getApp("1");
  EXPECT_EQ(moon["p"], Value("0"));
  EXPECT_EQ(moon["n"], Value("Moon"));
  EXPECT_EQ(moon["gn"], Value("Tools"));
  // Both keys were part of the update above, yet a read must not hand them back.
  EXPECT_TRUE(moon["mrk_type"].isNil());
  EXPECT_TRUE(moon["isrp"].isNil());

  // Stored rows first (overlaid), then cached-only records in the order asked.
  const Array some = wrapper.getApps(std::vector<std::string>{"3", "2", "1", "9"});
  // Four ids give three records because "9" has none. Star was asked for first but comes last,
  // since it exists only in the cache.
  ASSERT_EQ(some.size(), 3u);
  EXPECT_EQ(some[2]["n"], Value("Star"));
  // An unknown id answers an empty dictionary rather than nil; DataManager::getAppInfoWithAppID
  // turns that into nil.
  EXPECT_EQ(wrapper.getApp("9"), Value(Dictionary{}));

  // Without ids only what the file holds comes back.
  const Array all = wrapper.getApps(std::nullopt);
  ASSERT_EQ(all.size(), 2u);
  // The reads have not pushed Star into the file.
  EXPECT_EQ(storedApps().size(), 2u);
}

// The write-back runs on its own thread: what a read answers must not depend on whether it has run.
TEST_F(DataBaseWrapperTest, RecordsReadTheSameBeforeAndAfterTheirWriteBack) {
  wrapper.updateApp(Value(Dictionary{{"id", 10}, {"n", "Tide"}, {"gn", "Tools"}, {"it", Value::array({"s1"})}}));
  wrapper.synchronize(false);
  // App 10 now has a stored row to merge with and app 11 has none, so the two cover both ways a
  // record is built.
  wrapper.updateApps({Value(Dictionary{{"id", 10},
                                       {"p", 0},
                                       {"r", 4.5},
                                       {"lf", true},
                                       {"gn", Value::null()},
                                       {"it", Array{}},
                                       {"im", Value::array({1, ""})}}),
                      Value(Dictionary{{"id", 11}, {"n", "Sky"}, {"itm", 1}, {"im", Value::array({"b1", 2, "b2"})}})});
  wrapper.updateAlbumInfo(Value(Dictionary{{"id", 7}, {"t", 1}, {"ti", "Rainy days"}, {"ac", Value::null()}}));
  const std::vector<std::string> apps{"10", "11"};
  const std::vector<std::string> albums{"7"};
  // Taken while the changes are only cached. The same reads after the write-back must be equal, so
  // the overlay has to convert values just as the file does.
  const Array appsBefore = wrapper.getApps(apps);
  const Array albumsBefore = wrapper.getAlbums(albums);
  wrapper.synchronize(false);
  EXPECT_EQ(wrapper.getApps(apps), appsBefore);
  EXPECT_EQ(wrapper.getAlbums(albums), albumsBefore);

  // The expected records are spelled out because the before and after reads could agree and still
  // both be wrong.
  struct Case {
    const char* name;
    Value read;
    Value expected;
  };
  // In the screenshot lists only non-empty texts survive: {1, ""} becomes an empty list and {"b1",
  // 2, "b2"} becomes {"b1", "b2"}. The number 4.5 reads as "4.5" and true as "1", while the nulled
  // "gn" and "ac" have no key at all.
  const Case cases[] = {
      {"numbers as texts, a null empties its column, an empty screenshot list keeps the stored one",
       appsBefore.at(0),
       Value(Dictionary{{"id", "10"},
                        {"n", "Tide"},
                        {"p", "0"},
                        {"r", "4.5"},
                        {"lf", "1"},
                        {"it", Value::array({"s1"})},
                        {"im", Array{}}})},
      {"a record the file did not hold carries both screenshot lists, addresses only",
       appsBefore.at(1),
       Value(Dictionary{{"id", "11"}, {"n", "Sky"}, {"itm", "1"}, {"it", Array{}}, {"im", Value::array({"b1", "b2"})}})},
      {"an album", albumsBefore.at(0), Value(Dictionary{{"id", "7"}, {"t", "1"}, {"ti", "Rainy days"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.read, c.expected);
  }
}

TEST_F(DataBaseWrapperTest, ResigningActiveWritesEverythingAndAQueuedWriteBackToo) {
  wrapper.updateApp(Value(Dictionary{{"id", 4}, {"n", "Cloud"}, {"it", Value::array({"a", "b"})}}));
  wrapper.updateAlbumInfo(Value(Dictionary{{"id", 8}, {"ti", "Weather"}, {"t", 1}}));
  // Updating alone writes nothing.
  EXPECT_EQ(storedApps().size(), 0u);
  // The file is read straight after the post without settle(), so the observer must have written
  // the records by the time post returns.
  platform::NotificationCenter::defaultCenter().post(platform::kApplicationWillResignActiveNotification);
  const Array apps = storedApps();
  ASSERT_EQ(apps.size(), 1u);
  EXPECT_EQ(apps[0]["it"], Value::array({"a", "b"}));
  EXPECT_EQ(wrapper.getAlbum("8")["ti"], Value("Weather"));

  wrapper.updateApp(Value(Dictionary{{"id", 5}, {"n", "Rain"}}));
  // Twenty queued write-backs for one new record must still end in a single added row, giving two
  // with app 4.
  for (int i = 0; i < 20; ++i) wrapper.synchronize();
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(storedApps().size(), 2u);
}

TEST_F(DataBaseWrapperTest, FailedWriteBackKeepsItsRecordsForTheNextOne) {
  wrapper.updateApp(Value(Dictionary{{"id", 6}, {"n", "Snow"}, {"im", Value::array({"big"})}}));
  platform::SqliteDatabase other;
  ASSERT_TRUE(other.open(dataBaseWrapper::getDbPath()));
  // The "im" entry makes the app's write reach the images table, where the trigger aborts it. The
  // app row must then be missing too, not stored without its pictures.
  ASSERT_TRUE(other.executeUpdate("CREATE TRIGGER refuse BEFORE INSERT ON images BEGIN SELECT RAISE(ABORT, 'no'); END"));
  wrapper.synchronize(false);
  EXPECT_EQ(storedApps().size(), 0u);
  EXPECT_EQ(wrapper.getApp("6")["n"], Value("Snow"));
  ASSERT_TRUE(other.executeUpdate("DROP TRIGGER refuse"));
  // No update precedes this second attempt, so the record can only come from what the cache kept.
  wrapper.synchronize(false);
  const Array apps = storedApps();
  ASSERT_EQ(apps.size(), 1u);
  EXPECT_EQ(apps[0]["im"], Value::array({"big"}));
}

// Apps whose texts fill half an answer: the file holds no more than its bytes allow, a favourite
// and the latest apps among them. The write-back at resign-active leaves the trim to the queue.
TEST_F(DataBaseWrapperTest, PastItsBytesAWriteBackRemovesTheOldestAppsButNoFavourite) {
  const std::string halfAnAnswer(512u << 10, 'x');
  // The division rounds down, so adding 4 puts the texts alone more than three records, over 1.5
  // MiB, past the limit.
  const int count = static_cast<int>(dataBaseWrapper::kMostStoredBytes / halfAnAnswer.size()) + 4;
  Array apps;
  for (int id = 1; id <= count; ++id) apps.push_back(Value(Dictionary{{"id", id}, {"di", halfAnAnswer}}));
  // App 1 is the first one added and would be among the first to go, so its survival shows that
  // the favourite rule works.
  wrapper.setFavouriteAppIds({"1"});
  wrapper.updateApps(apps);
  platform::NotificationCenter::defaultCenter().post(platform::kApplicationWillResignActiveNotification);
  ASSERT_TRUE(platform::testing::settle());
  dataBaseManage reader;
  ASSERT_TRUE(reader.loadData(dataBaseWrapper::getDbPath()));
  // A failed size query becomes the largest size_t, so it fails the check instead of passing as
  // zero.
  EXPECT_LE(reader.usedBytes().value_or(~std::size_t{0}), dataBaseWrapper::kMostStoredBytes);
  const std::string last = std::to_string(count);
  EXPECT_EQ(reader.existingAppIds({"1", "2", last}), (std::set<std::string, std::less<>>{"1", last}));
}

// The trial runs merge their generated records like a server's and read them back, before and after
// a write-back.
TEST_F(DataBaseWrapperTest, TrialRunsFillTheCachesAndReadTheAlbumsBack) {
  const Array albums = wrapper.test();
  ASSERT_EQ(albums.size(), 22u);
  EXPECT_EQ(albums.front()["ti"], Value("Album 100")) << "the second fill keeps the first one's titles";
  EXPECT_EQ(albums.front()["t"].stringValue(), "0");
  EXPECT_EQ(albums.back()["c"], Value("cover-121.png"));
  EXPECT_EQ(wrapper.getApp("20")["n"], Value("App 20"));
  wrapper.synchronize(false);
  EXPECT_EQ(storedApps().size(), static_cast<std::size_t>(dataBaseWrapper::kTrialAppCount));
  const Array stored = wrapper.testselectAlbums();
  ASSERT_EQ(stored.size(), 22u);
  // Albums run from id 100 to 121, so position 5 is album 105. Comparing the whole record also
  // proves that no extra keys come back.
  EXPECT_EQ(stored[5], Value(Dictionary{{"id", "105"}, {"ti", "Album 105"}, {"t", "0"}, {"c", "cover-105.png"}}));
}

}  // namespace
