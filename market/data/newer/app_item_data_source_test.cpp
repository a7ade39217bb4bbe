#include "market/data/newer/app_item_data_source.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "market/data/hub/app_item_data_source_helper.h"
#include "market/data/market_data_test_fixtures.h"
#include "market/data/newer/app_info_data_collection.h"
#include "market/data/newer/app_item_wrapper.h"
#include "net/net_test_support.h"
#include "platform/device/reachability.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/notification_center.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using platform::testing::Reply;
namespace fx = marketfixture;

Array sectionTypes(const AppInfoDataCollection& model) {
  Array types;
  for (const Value& entry : model.aryRootLists.arrayItems()) {
    types.push_back(entry.isArray() ? Value("group") : entry["mrk_type"]);
  }
  return types;
}

Value indexWith(std::initializer_list<std::pair<const char*, Value>> changes) {
  Value index = fx::marketIndex();
  for (const auto& [key, value] : changes) index.set(key, value);
  return index;
}

MedalNetworkReply indexReply(Value index) {
  MedalNetworkReply reply;
  reply.status = MedalNetwork::kStatusSuccess;
  reply.type = MedalNetwork::kRequestRootAppItems;
  reply.value = std::move(index);
  return reply;
}

class AppItemDataSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Languages::setPreferred({"zh-Hans"});
    nettest::pointHostsAt(server.url(""));
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
    platform::NotificationCenter::defaultCenter().addObserver(
        this, AppItemDataSource::kReturnNotification, nullptr,
        [this](const platform::Notification& n) { notices.push_back(n.userInfo); });
  }
  void TearDown() override {
    EXPECT_TRUE(platform::testing::settle());
    platform::NotificationCenter::defaultCenter().removeObserver(this);
  }

  // Lets every request out be answered and its reply worked into the model, then checks that the
  // notices came.
  void settleAndCheckNotices(std::size_t count) {
    ASSERT_TRUE(platform::testing::settle());
    ASSERT_GE(notices.size(), count);
  }

  void loadIndex(const Value& index, const std::shared_ptr<AppInfoDataCollection>& into) {
    server.route("/data/v3-index.json", Reply{.body = fx::json(index)});
    const std::size_t before = notices.size();
    source.synAllRootAppItemsToDataInfo(into);
    settleAndCheckNotices(before + 1);
  }

  platform::testing::HttpTestServer server;
  AppItemDataSource& source = AppItemDataSource::sharedSingleton();
  std::shared_ptr<AppInfoDataCollection> model = AppInfoDataCollection::create();
  std::vector<Dictionary> notices;
};

TEST_F(AppItemDataSourceTest, PagesAboveTheLimitsAreNotAskedFor) {
  platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
  struct Case {
    std::function<void(int)> send;
    int lastPage;
  };
  const Case cases[] = {
      {[&](int page) { source.synListHotRecommentItemsInPage(page, model); }, 7},
      {[&](int page) { source.synTimeLimitFreeGameInPage(page, model); }, 7},
      {[&](int page) { source.synTimeLimitFreeBInPage(page, model); }, 20},
      {[&](int page) { source.synDownloadRankInPage(page, model); }, 10},
      {[&](int page) { source.synDownloadRankAppInPage(page, model); }, 10},
  };
  for (const Case& c : cases) {
    c.send(c.lastPage + 1);
    EXPECT_TRUE(notices.empty()) << c.lastPage;
    c.send(c.lastPage);  // without network the answer comes before the call returns
    ASSERT_EQ(notices.size(), 1u) << c.lastPage;
    EXPECT_EQ(valueFor(notices[0], "status"), Value(2));
    EXPECT_EQ(valueFor(notices[0], "page"), Value(c.lastPage));
    notices.clear();
  }
}

TEST_F(AppItemDataSourceTest, IndexBuildsItsSectionsInOrderAndTheGroupLast) {
  loadIndex(fx::marketIndex(), model);
  EXPECT_EQ(sectionTypes(*model), Value::array({"0", "2", "1", "6", "4", "5", "7", "group"}).arrayItems());
  EXPECT_EQ(valueFor(notices[0], "status"), Value(0));
  EXPECT_EQ(valueFor(notices[0], "collect").object().get(), model.get());
  EXPECT_EQ(model->appRootTitleForIndex(1), Value("热门推荐"));
  EXPECT_EQ(model->appRootListItemsForType(0).count(), 2u);  // the app cover and the album
  EXPECT_EQ(model->appRootListItemsForType(2)[0]["mrk_app_isnew"], Value(true));
  // One custom list and the wallpaper entry at position 2 (past its end): appended.
  EXPECT_EQ(model->countOfCustomLists(), 2);
  EXPECT_EQ(model->countOfRootRows(), 9);
  EXPECT_EQ(model->appRootTypeForIndex(7), 8);
  EXPECT_EQ(model->appRootTypeForIndex(8), 3);

  loadIndex(fx::marketIndex(), model);  // the same apps again: no longer new
  EXPECT_TRUE(model->appRootListItemsForType(2)[0]["mrk_app_isnew"].isNil());

  loadIndex(indexWith({{"data_wallpaper", Value(Dictionary{{"position", -1}, {"wallpaper", "1"}})}}), model);
  EXPECT_EQ(model->appRootTypeForIndex(7), 3);
  loadIndex(indexWith({{"data_wallpaper", Value(Dictionary{{"position", 1}, {"wallpaper", 1}})}}), model);
  EXPECT_EQ(model->appRootTypeForIndex(8), 3);
  loadIndex(indexWith({{"data_define", Value(Array{})}, {"data_hot", Value(Dictionary{{"data", Value(Array{})}, {"data_replace", ""}})}}),
            model);
  EXPECT_EQ(sectionTypes(*model), Value::array({"0", "1", "6", "4", "5", "7"}).arrayItems());
  EXPECT_EQ(model->countOfRootRows(), 6);
}

// The index's records are marked where the parse left them: the model holds the reply's own
// dictionaries, not copies (an index of thousands of apps would otherwise be held twice while it is
// worked in), and an index that someone else keeps never sees the mark.
TEST_F(AppItemDataSourceTest, IndexRecordsAreMarkedInPlaceAndAKeptIndexStaysUnmarked) {
  const Value kept = fx::marketIndex();
  AppItemDataSource::changeFor(indexReply(kept))(*model);
  EXPECT_EQ(model->appRootListItemsForType(2)[0]["mrk_app_isnew"], Value(true));
  EXPECT_TRUE(kept["data_hot"]["data"][0]["mrk_app_isnew"].isNil());
  EXPECT_EQ(kept["data_hot"]["data"].count(), 4u) << "the kept index still holds its sections";

  MedalNetworkReply reply = indexReply(fx::marketIndex());
  reply.value.set("data_hot", Value(Dictionary{{"data", Value(fx::apps(60, 3))}, {"data_replace", ""}}));
  std::vector<const Dictionary*> parsed;
  for (std::size_t i = 0; i < 3; ++i) parsed.push_back(&reply.value["data_hot"]["data"][i].dictionaryItems());
  const auto fresh = AppInfoDataCollection::create();
  AppItemDataSource::changeFor(std::move(reply))(*fresh);
  const Value rows = fresh->appRootListItemsForType(2);
  ASSERT_EQ(rows.count(), parsed.size());
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    EXPECT_EQ(&rows[i].dictionaryItems(), parsed[i]) << "row " << i << " is a copy";
    EXPECT_EQ(rows[i]["mrk_app_isnew"], Value(true));
  }
}

// The index lists an app twice in one section: only the first listing carries the new mark, since
// the app counts as stored once it has been seen.
TEST_F(AppItemDataSourceTest, AnAppListedTwiceInASectionIsNewOnlyWhereItFirstShows) {
  Array hot = fx::apps(10, 2);
  hot.push_back(fx::app(10));
  loadIndex(indexWith({{"data_hot", Value(Dictionary{{"data", Value(hot)}, {"data_replace", ""}})}}), model);
  const Value rows = model->appRootListItemsForType(2);
  ASSERT_EQ(rows.count(), 3u);
  EXPECT_EQ(rows[0]["mrk_app_isnew"], Value(true));
  EXPECT_EQ(rows[1]["mrk_app_isnew"], Value(true));
  EXPECT_TRUE(rows[2]["mrk_app_isnew"].isNil()) << "the second listing of app 10";
}

TEST_F(AppItemDataSourceTest, PagedListsAddUpTheirCountsAndRankPagesReplaceTheirRows) {
  loadIndex(fx::marketIndex(), model);
  const std::size_t hotRows = model->appRootListItemsForType(2).count();
  server.route("/data/v3-blf-p1.json", Reply{.body = fx::pageReply(fx::apps(100, 20), 60, 20)});
  server.route("/data/v3-blf-p2.json", Reply{.body = fx::pageReply(fx::apps(120, 20), 60, 20)});
  server.route("/data/v3-rank-all-p1.json",
               Reply{.body = fx::listReply(fx::apps(200, 5), {{"errno", "0"}, {"data_replace", ""}, {"count", "5"}, {"total", "9"}})});
  source.synTimeLimitFreeBInPage(1, model);
  settleAndCheckNotices(2);
  source.synTimeLimitFreeBInPage(2, model);
  settleAndCheckNotices(3);
  EXPECT_EQ(model->dicTimeLimitFreeAppsB["count"], Value("40"));
  EXPECT_EQ(model->dicTimeLimitFreeAppsB["page"], Value(2));
  EXPECT_FALSE(model->isTimeLimitFreeBFull());
  server.route("/data/v3-blf-p1.json", Reply{.body = fx::listReply(fx::apps(100, 20), {{"count", 20}, {"total", "60"}})});
  source.synTimeLimitFreeBInPage(1, model);
  settleAndCheckNotices(4);
  EXPECT_EQ(model->dicTimeLimitFreeAppsB["count"], Value(20)) << "a first page keeps its count as it came";
  server.route("/data/v3-blf-p1.json", Reply{.body = fx::pageReply(fx::apps(100, 20), 60, 20)});
  source.synTimeLimitFreeBInPage(1, model);
  settleAndCheckNotices(5);
  for (int round = 0; round < 2; ++round) {
    source.synDownloadRankInPage(1, model);
    settleAndCheckNotices(6 + round);
  }
  EXPECT_EQ(model->appRootListItemsForType(2).count(), hotRows + 5);
  EXPECT_EQ(model->aryListHotRecommendListDics.count(), 2u);

  server.route("/data/v3-rank-all-p2.json", Reply{.status = 200, .body = "not json"});
  const AppInfoDataCollection before = *model;
  source.synDownloadRankInPage(2, model);
  settleAndCheckNotices(8);
  EXPECT_EQ(valueFor(notices[7], "status"), Value(3));
  EXPECT_EQ(valueFor(notices[7], "page"), Value(0));
  EXPECT_EQ(model->dicRootLists, before.dicRootLists);
  EXPECT_EQ(model->dicDownloadRank, before.dicDownloadRank);
}

TEST_F(AppItemDataSourceTest, CategoryAndCustomListPages) {
  const std::string customUrl = server.url("/data/custom-7-p1.json");
  Value define = fx::marketIndex()["data_define"][0];
  define.set("url", customUrl);
  define.set("count", "3");
  define.set("total", "6");
  loadIndex(indexWith({{"data_define", Value(Array{define, Value(Dictionary{{"name", "short"}, {"url", "a.js"}, {"data", Value(Array{})}, {"data_replace", ""}})})},
                       {"data_wallpaper", Value(Dictionary{{"position", 0}, {"wallpaper", 0}})}}),
            model);
  server.route("/data/custom-7-p2.json", Reply{.body = fx::pageReply(fx::apps(300, 3), 6, 3)});
  source.synCustomListForNum(0, 2, model);
  settleAndCheckNotices(2);
  EXPECT_EQ(model->customRootListForIndex(0).count(), 6u);
  EXPECT_EQ(model->customRootListForIndex(0)[5]["id"], Value(302));
  EXPECT_TRUE(model->isCustomApplistFull(0));

  source.synCustomListForNum(1, 2, model);  // a first-page URL too short to hold a page
  ASSERT_EQ(notices.size(), 3u);
  EXPECT_EQ(valueFor(notices[2], "status"), Value(3));
  EXPECT_EQ(valueFor(notices[2], "page"), Value(0));
  EXPECT_EQ(AppInfoDataCollection::pageURL("1.json", 3), std::optional<std::string>("3.json"));
  EXPECT_FALSE(AppInfoDataCollection::pageURL(".json", 3));

  server.route("/data/rank-g6014-p2.json", Reply{.body = fx::pageReply(fx::apps(400, 3), 40, 3)});
  source.synCategoryAppsListByUrlStr(server.url("/data/rank-g6014-p2.json"), 2, "6014", model);
  settleAndCheckNotices(4);
  EXPECT_EQ(valueFor(notices[3], "gid"), Value("6014"));
  EXPECT_EQ(model->appListForCategoryGid("6014").count(), 3u);
  EXPECT_EQ(model->dicCategoryAppsList["6014"]["page"], Value(2));
  EXPECT_FALSE(model->isCategoryApplistFull("6014"));
}

TEST_F(AppItemDataSourceTest, AlbumUnderANumericIdIsFound) {
  server.route("/data/album-12.json",
               Reply{.body = fx::listReply(fx::apps(1, 2, "zh-Hant"), {{"id", 12}, {"c", "http://img.example/a.png"},
                                                                       {"desc", "海之日"}})});
  source.synAlbumAppListByID(12, model);
  settleAndCheckNotices(1);
  EXPECT_EQ(model->albumAppListForId(12).count(), 2u);
  EXPECT_EQ(model->albumDescriptionForId(12), Value("海之日"));
  EXPECT_EQ(source.infoCollection(), model);
}

TEST_F(AppItemDataSourceTest, TwoIndexRepliesInFlightLeaveOneWholeModel) {
  Value second = fx::marketIndex("zh-Hant");
  second.set("data_define", Value(Array{}));
  int served = 0;
  server.route("/data/v3-index.json", [&](const platform::testing::ServedRequest&) {
    return Reply{.body = fx::json(served++ == 0 ? fx::marketIndex() : second)};
  });
  source.synAllRootAppItemsToDataInfo(model);
  source.synAllRootAppItemsToDataInfo(model);
  settleAndCheckNotices(2);
  const Array types = sectionTypes(*model);
  EXPECT_TRUE(types == Value::array({"0", "2", "1", "6", "4", "5", "7", "group"}).arrayItems() ||
              types == Value::array({"0", "2", "1", "6", "4", "5", "7"}).arrayItems());
  EXPECT_EQ(model->aryRootLists.count(), model->dicRootLists.count());
}

// The one filter the screens take replies through passes each reply to the model that asked only.
TEST_F(AppItemDataSourceTest, EachRequestEndsOnTheModelThatAskedThroughTheOneFilter) {
  struct Ended {
    AppInfoReply reply;
    Value lastNoticeType;
  };
  std::vector<Ended> ended;
  std::vector<Ended> endedElsewhere;
  const auto other = AppInfoDataCollection::create();
  platform::ScopedObservation token = platform::NotificationCenter::defaultCenter().observe(
      AppItemDataSource::kReturnNotification, nullptr, [&](const platform::Notification& note) {
        if (std::optional<AppInfoReply> reply = ownAppInfoReply(note.userInfo, model.get())) {
          ended.push_back({*reply, notices.empty() ? Value() : valueFor(notices.back(), "type")});
        }
        if (std::optional<AppInfoReply> reply = ownAppInfoReply(note.userInfo, other.get())) {
          endedElsewhere.push_back({*reply, Value()});
        }
      });
  server.route("/data/album-12.json", Reply{.body = fx::listReply(fx::apps(1, 2, "zh-Hant"), {{"id", 12}})});
  source.synAlbumAppListByID(12, model);
  platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
  source.synDownloadRankInPage(3, model);
  ASSERT_EQ(ended.size(), 1u);  // a paged list without network ends before the call returns
  source.synAppCategoriesToDataInfo(model);
  EXPECT_EQ(ended.size(), 1u);  // a list without pages ends on a later turn
  settleAndCheckNotices(3);
  ASSERT_EQ(ended.size(), 3u);
  std::map<int, std::pair<int, int>> statusAndPageByType;
  for (const Ended& end : ended) {
    EXPECT_EQ(end.lastNoticeType, Value(end.reply.type));
    statusAndPageByType[end.reply.type] = {end.reply.status, end.reply.page};
  }
  EXPECT_EQ(statusAndPageByType, (std::map<int, std::pair<int, int>>{{16, {0, 0}}, {18, {2, 0}}, {26, {2, 3}}}));
  EXPECT_TRUE(endedElsewhere.empty());
  token.reset();
  source.synDownloadRankInPage(1, model);
  EXPECT_EQ(ended.size(), 3u);
}

// A reply without a model, of another model or for no model at all passes none; a value missing
// from the reply reads as 0.
TEST(AppInfoDataCollectionModel, TheReplyFilterPassesOnlyTheModelsOwnReplies) {
  const auto mine = AppInfoDataCollection::create();
  const auto other = AppInfoDataCollection::create();
  const Dictionary full{{"status", 2}, {"type", 29}, {"page", 3}, {"num", 1}, {"gid", "7001"}, {"collect", Value(mine)}};
  const std::optional<AppInfoReply> reply = ownAppInfoReply(full, mine.get());
  ASSERT_TRUE(reply);
  EXPECT_EQ(std::tie(reply->status, reply->type, reply->page, reply->num, reply->gid),
            std::make_tuple(2, 29, 3, 1, std::string("7001")));
  EXPECT_FALSE(ownAppInfoReply(full, other.get()));
  EXPECT_FALSE(ownAppInfoReply(full, nullptr));
  EXPECT_FALSE(ownAppInfoReply(Dictionary{{"status", 0}, {"type", 5}}, mine.get()));
  EXPECT_FALSE(ownAppInfoReply(Dictionary{{"status", 0}, {"type", 5}}, nullptr));
  const std::optional<AppInfoReply> bare = ownAppInfoReply(Dictionary{{"collect", Value(mine)}}, mine.get());
  ASSERT_TRUE(bare);
  EXPECT_EQ(std::tie(bare->status, bare->type, bare->page, bare->num, bare->gid),
            std::make_tuple(0, 0, 0, 0, std::string()));
}

TEST(AppInfoDataCollectionModel, FreshModelAndItsLookups) {
  AppInfoDataCollection model;
  EXPECT_EQ(model.countOfRootRows(), 0);
  EXPECT_EQ(model.countOfCustomLists(), 0);
  EXPECT_TRUE(model.allHotRecommendListDics().isNil());
  EXPECT_TRUE(model.isCategoryApplistFull("1"));
  EXPECT_FALSE(model.isRankListFull(0));
  EXPECT_TRUE(model.appRootListItemsForIndex(0).isNil());
  model.dicDownloadRank = Value(Dictionary{{"count", 30}, {"total", 30}});
  EXPECT_FALSE(model.isRankListFull(0));  // numbers where texts belong read as absent
  model.dicCategoryArys = Value(Dictionary{
      {"game", Value::array({Value(Dictionary{{"gid", "7001"}, {"url", "http://m/data/g7001-p1.json"}})})},
      {"rec", Value::array({Value(Dictionary{{"gid", "9"}, {"url", "http://m/data/g9-p1.json"}})})}});
  EXPECT_EQ(model.categoryURLForGid("7001", 4), "http://m/data/g7001-p4.json");
  EXPECT_EQ(model.categoryURLForGid("9", 4), "");
  model.dicAlbumApplistArray = Value(Dictionary{{"12", Value(Dictionary{{"c", "cover"}})}});
  EXPECT_EQ(model.albumCoverImageURLForId(12), Value("cover"));
}

}  // namespace

namespace {

TEST(MarketItemWrappers, ShortNamesFlagsAndCoverTitles) {
  const AppItemWrapper named = AppItemWrapper::initWithDictionary(
      Value(Dictionary{{"id", "12"}, {"n", "Tide Clock"}, {"nn", ""}, {"lf", 2}, {"mrk_app_isnew", true}, {"r", "4.5"}}));
  EXPECT_EQ(named.nId, 12);
  EXPECT_EQ(named.strShortName, std::optional<std::string>("Tide Clock"));
  EXPECT_FALSE(named.bTimelimitFree);
  EXPECT_TRUE(named.bNew);
  EXPECT_FLOAT_EQ(named.fRating, 4.5f);
  const AppItemWrapper shortName =
      AppItemWrapper::initWithDictionary(Value(Dictionary{{"n", 5}, {"nn", "Tide"}, {"lf", "1"}}));
  EXPECT_EQ(shortName.strShortName, std::optional<std::string>("Tide"));
  EXPECT_FALSE(shortName.strName);
  EXPECT_TRUE(shortName.bTimelimitFree);

  platform::Languages::setPreferred({"zh-Hans"});
  EXPECT_EQ(NaviCoverItemWrapper::initWithDictionary(Value(Dictionary{{"t", "album"}, {"id", 3}})).strTitle, "精选专题");
  EXPECT_EQ(NaviCoverItemWrapper::initWithDictionary(Value(Dictionary{{"ti", "夜空"}})).strTitle, "夜空");

  const Value covers = Value::array({Value(Dictionary{{"t", "app"}, {"data", Value(Array{})}}),
                                     Value(Dictionary{{"t", "album"}}), Value(Dictionary{{"id", 1}}),
                                     Value(Dictionary{{"t", "app"}, {"data", Value::array({Value(Dictionary{})})}})});
  EXPECT_EQ(AppItemDataSourceHelper::filteredNavArrayFromArray(covers).count(), 2u);
  EXPECT_TRUE(AppItemDataSourceHelper::getObjForKey("a", Value(Dictionary{})).isNil());
  EXPECT_TRUE(AppItemDataSourceHelper::getStrForKey("a", Value(Dictionary{{"a", 1}})).isNil());
  EXPECT_TRUE(AppItemDataSourceHelper::getObjForIndex(-1, Value::array({1})).isNil());
  const Value reply(Dictionary{{"8", Value::array({Value(Dictionary{{"data_replace", ""}, {"data", Value::array({7})}})})},
                               {"rec", Value(Dictionary{{"list", Value::array({Value("a")})}, {"n", 3}})}});
  using H = AppItemDataSourceHelper;
  EXPECT_EQ(H::getObjForKey("8", reply, 0, "data_replace"), Value(""));
  EXPECT_EQ(H::getArrForKey("8", reply, 0, "data"), Value::array({7}));
  EXPECT_TRUE(H::getStrForKey("8", reply, 1, "data_replace").isNil());
  EXPECT_EQ(H::getObjForKey("rec", reply, "list", 0), Value("a"));
  EXPECT_TRUE(H::getStrForKey("rec", reply, "n").isNil());
  EXPECT_TRUE(H::getDicForKey("rec", reply, "list", 0).isNil());
  EXPECT_EQ(H::getArrForIndex(0, reply["8"], "data"), Value::array({7}));
  // Five steps: an array, its dictionary, the array under key2, its element.
  const Value deep(Dictionary{{"g", Value::array({Value(Dictionary{{"l", Value::array({Value(Dictionary{{"id", 4}}), 5})}})})}});
  EXPECT_EQ(H::getObjForKey("g", deep, 0, "l", 1), Value(5));
  EXPECT_EQ(H::getDicForKey("g", deep, 0, "l", 0), Value(Dictionary{{"id", 4}}));
  EXPECT_TRUE(H::getDicForKey("g", deep, 0, "l", 1).isNil()) << "a number is no dictionary";
  EXPECT_TRUE(H::getObjForKey("g", deep, 0, "l", 2).isNil());
  EXPECT_TRUE(H::getObjForKey("g", deep, 1, "l", 0).isNil());
  EXPECT_EQ(H::getObjForKey("8", reply, 0, "data", 0), Value(7));
}

// A small index: two typed sections and a custom-list group of two lists, the second without a
// page; category pages and hot-recommendation pages beside it.
TEST(AppInfoDataCollectionModel, RowAndTypeLookupsPagesAndTheJoinedHotApps) {
  AppInfoDataCollection model;
  const Value app1(Dictionary{{"id", "1"}}), app2(Dictionary{{"id", "2"}}), app3(Dictionary{{"id", "3"}});
  const Value hot(Dictionary{{"mrk_type", "2"}, {"name", "Hot"}, {"url", "u2"}, {"data", Value::array({app1, app2})}});
  const Value limitedFree(Dictionary{{"mrk_type", "1"}, {"url", "u1"}, {"data", Value::array({app3})}});
  const Value group = Value::array({Value(Dictionary{{"name", "C0"}, {"url", "c0"}, {"page", "3"}}),
                                    Value(Dictionary{{"name", "C1"}, {"url", "c1"}})});
  model.aryRootLists = Value::array({hot, limitedFree, group});
  model.dicRootLists = Value(Dictionary{{"2", hot}, {"1", limitedFree}, {"8", group}});
  model.dicCategoryAppsList = Value(Dictionary{{"7", Value(Dictionary{{"page", "4"}})}, {"8", Value(Dictionary{{"page", "0"}})}});
  model.aryListHotRecommendListDics = Value::array({Value(Dictionary{{"data", Value::array({app1, app2})}}), Value("junk"),
                                                    Value(Dictionary{{"data", Value::array({app3})}}), Value(Dictionary{})});
  struct Case {
    const char* what;
    Value actual;
    Value expected;
  };
  const Case cases[] = {
      {"typed row 0", model.appRootURLForIndex(0), Value("u2")},
      {"typed row 1", model.appRootURLForIndex(1), Value("u1")},
      {"custom row", model.appRootURLForIndex(3), Value("c1")},
      {"past the end", model.appRootURLForIndex(4), Value()},
      {"before the start", model.appRootURLForIndex(-1), Value()},
      {"title by type", model.appRootTitleForType(2), Value("Hot")},
      {"no title", model.appRootTitleForType(1), Value()},
      {"url by type", model.appRootURLForType(1), Value("u1")},
      {"type without a section", model.appRootURLForType(5), Value()},
      {"record by type", model.appDicForType(2, 1), app2},
      {"record past the section", model.appDicForType(2, 2), Value()},
      {"custom page", model.currentPageOfCustomNum(0), Value(3)},
      {"custom list without a page", model.currentPageOfCustomNum(1), Value(1)},
      {"custom list out of range", model.currentPageOfCustomNum(5), Value(1)},
      {"category page", model.currentPageOfCategoryGid("7"), Value(4)},
      {"category page 0", model.currentPageOfCategoryGid("8"), Value(1)},
      {"category not loaded", model.currentPageOfCategoryGid("9"), Value(1)},
      {"hot apps joined", model.allHotRecommendAppDics(), Value::array({app1, app2, app3})},
  };
  for (const Case& test : cases) EXPECT_EQ(test.actual, test.expected) << test.what;
  EXPECT_EQ(model.dicRootLists["8"][1]["page"], Value(1)) << "the page given is stored";
  EXPECT_EQ(model.aryRootLists[2][1]["page"], Value(1)) << "in the ordered list too";
  EXPECT_EQ(AppInfoDataCollection().allHotRecommendAppDics(), Value(Array{}));
}

TEST(MarketItemWrappers, WritersAddOnlyObjectsIntoContainersOfTheirKind) {
  using H = AppItemDataSourceHelper;
  Value array(Array{});
  H::addObj(Value("a"), array);
  H::addObj(Value(), array);
  EXPECT_EQ(array, Value::array({Value("a")}));
  Value notAnArray("text");
  H::addObj(Value("a"), notAnArray);
  EXPECT_EQ(notAnArray, Value("text"));

  Value byType(Dictionary{});
  H::addObj(Value("x"), 6, byType);
  H::addObj(Value(), 7, byType);
  EXPECT_EQ(byType, Value(Dictionary{{"6", "x"}}));

  Value container(Dictionary{{"lists", Value::array({Value(Dictionary{}), Value("not a dictionary")})}});
  H::addObj(Value("v"), "k", container, "lists", 0);
  H::addObj(Value("v"), "k", container, "lists", 1);
  H::addObj(Value("v"), "k", container, "lists", 2);
  H::addObj(Value("v"), "k", container, "missing", 0);
  H::addObj(Value(), "n", container, "lists", 0);
  EXPECT_EQ(container, Value(Dictionary{{"lists", Value::array({Value(Dictionary{{"k", "v"}}), Value("not a dictionary")})}}));

  EXPECT_EQ(AppItemWrapper::generateDic(), Dictionary{});
}

}  // namespace
