#include "appearance/wallpapers/wallpaper_service.h"

#include <algorithm>
#include <limits>
#include <set>

#include "appearance/wallpapers/wallpaper_test_support.h"
#include "appearance/wallpapers/wallpaper_utility.h"
#include "platform/fixtures/fixture_server.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"

namespace {

using namespace wallpapertest;
using wallpaper::WallpaperList;

struct ReplyCase {
  const char* name;
  WallpaperList list;
  Value reply;
  bool taken;
};

TEST(WallpaperReply, OnlyPagesOfWellFormedItemsAreTaken) {
  Value numberBu = wallpaperPage(1, 3, 90);
  numberBu.mutableDictionary()["data"].mutableArray()[1].set("bu", 12);
  Value arrayCount = wallpaperPage(1, 3, 90);
  arrayCount.mutableDictionary()["data"].mutableArray()[2].set("c", Value(Array{Value(1)}));
  Value dataObject = Value::dictionary({{"data", Value::dictionary({{"a", 1}})}});
  const ReplyCase cases[] = {
      {"an empty page", WallpaperList::kNew, Value::dictionary({{"data", Value(Array{})}}), true},
      {"a whole page", WallpaperList::kHot, wallpaperPage(1, 30, 95), true},
      {"an array root", WallpaperList::kNew, Value(Array{wallpaperElement(1)}), false},
      {"data an object", WallpaperList::kNew, dataObject, false},
      {"a bu that is a number", WallpaperList::kRandom, numberBu, false},
      {"a hot c that is an array", WallpaperList::kHot, arrayCount, false},
      {"a new c that is an array", WallpaperList::kNew, arrayCount, true},
      {"far more than a page", WallpaperList::kNew, wallpaperPage(1, 100000, 100000), false},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(wallpaper::wallpaperReplyInfo(c.list, c.reply, wallpaper::makeRequestInfo(1, Value())).has_value(), c.taken);
  }
}

TEST(WallpaperReply, ItemsKeepTheirValuesAndOnlyTheNewListCarriesItsUpdateTime) {
  Value reply = wallpaperPage(1, 3, 95, 1700000000);
  reply.mutableDictionary()["data"].mutableArray()[0].set("c", 0);
  reply.mutableDictionary()["data"].mutableArray()[1].set("c", Value());
  reply.mutableDictionary()["data"].mutableArray()[2].set("c", Value(Array{Value(7)}));
  const Value ui = wallpaper::makeUiUserInfo(wallpaper::kFirstLoad, wallpaper::kNewGridTag);
  const Dictionary info = *wallpaper::wallpaperReplyInfo(WallpaperList::kNew, reply, wallpaper::makeRequestInfo(1, ui));
  EXPECT_EQ(info.at("code"), Value(0));
  EXPECT_EQ(info.at("mtime"), Value(1700000000.0));
  EXPECT_EQ(info.at("total"), Value(95));
  EXPECT_EQ(info.at("ui_user_info"), ui);
  const Array items = wallpaper::replyItems(info);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0]["c"], Value(0));
  EXPECT_TRUE(items[1]["c"].isNil());
  EXPECT_EQ(items[2]["c"], Value(Array{Value(7)}));
  EXPECT_EQ(items[0]["su"], Value("http://127.0.0.1/thumb/1.jpg"));

  for (WallpaperList list : {WallpaperList::kHot, WallpaperList::kRandom}) {
    Value other = wallpaperPage(1, 3, 95, 1700000000);
    EXPECT_FALSE(wallpaper::wallpaperReplyInfo(list, other, {})->contains("mtime"));
  }
  const Dictionary empty =
      *wallpaper::wallpaperReplyInfo(WallpaperList::kNew, Value::dictionary({{"data", Value(Array{})}}), {});
  EXPECT_EQ(empty.at("kCvn_data"), Value(Array{}));
  EXPECT_FALSE(empty.contains("total") || empty.contains("count") || empty.contains("mtime"));
}

TEST(WallpaperReply, RandomPagesComeInAFreshOrderEachTime) {
  const Value reply = wallpaperPage(1, 30, 300);
  std::set<std::vector<std::string>> orders;
  for (int fetch = 0; fetch < 4; ++fetch) {
    std::vector<std::string> ids;
    for (const Value& item : wallpaper::replyItems(*wallpaper::wallpaperReplyInfo(WallpaperList::kRandom, reply, {}))) {
      ids.push_back(item["id"].stringValue());
    }
    std::vector<std::string> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::set<std::string>(sorted.begin(), sorted.end()).size(), 30u);
    orders.insert(ids);
  }
  EXPECT_GT(orders.size(), 1u);
}

TEST(WallpaperReply, ReadersBoundWhatTheServerSent) {
  const struct {
    const char* name;
    Value total;
    std::int32_t read;
  } totals[] = {{"absent", Value(), 0},
                {"negative", Value(-5), 0},
                {"beyond 32 bits", Value(static_cast<long long>(1) << 40), std::numeric_limits<std::int32_t>::max()},
                {"a text", Value("95"), 95},
                {"an array", Value(Array{Value(95)}), 0}};
  for (const auto& c : totals) {
    SCOPED_TRACE(c.name);
    Dictionary info;
    if (!c.total.isNil()) info["total"] = c.total;
    EXPECT_EQ(wallpaper::replyTotal(info), c.read);
  }
  EXPECT_EQ(wallpaper::replyPage({{"wp_page", "3"}}), std::nullopt);
  EXPECT_EQ(wallpaper::replyPage({{"wp_page", static_cast<long long>(1) << 40}}), std::nullopt);
  EXPECT_EQ(wallpaper::replyPage({{"wp_page", 3}}), 3);
  EXPECT_EQ(wallpaper::replyCode({{"code", "0"}}), -1);
}

class WallpaperServiceTest : public WallpaperServerTest {};

TEST_F(WallpaperServiceTest, AFailedPageIsAnnouncedWithItsPageAndTag) {
  server.route("/mh/hot-p3.json", platform::testing::Reply{.status = 404, .body = "<html>gone</html>"});
  server.route("/mh/wp-t6-p3.json", platform::testing::Reply{.body = "<html>not json</html>"});
  server.route("/mh/rand-p1.json", jsonReply(Value(Array{})));
  const Value ui = wallpaper::makeUiUserInfo(wallpaper::kNextPage, wallpaper::kHotGridTag);
  kService::instance().getHotWallpaper(3, ui);
  kService::instance().getWallpaper(3, ui);
  kService::instance().getRandomWallpaper(3, ui);
  ASSERT_EQ(settledPosts(), 3u);
  std::set<std::string> names;
  for (const auto& post : listener.posts) {
    names.insert(post.name);
    EXPECT_EQ(post.info, (Dictionary{{"code", -1}, {"wp_page", 3}, {"ui_user_info", ui}})) << post.name;
  }
  EXPECT_EQ(names.size(), 3u);
}

// The wallpaper server's hostile answers (platform/fixtures/answers/wallpaper/hostile), each served
// as a page of a list: every one is announced as a failure, and the next page still works.
TEST_F(WallpaperServiceTest, HostileAnswersFailThePageAndNothingElse) {
  const std::string hostile = platform::fixtures::FixtureServer::defaultAnswersFolder() + "/wallpaper/hostile/";
  auto file = [&](const std::string& name) {
    return platform::testing::Reply{.body = platform::files::readText(hostile + name).value_or("")};
  };
  auto pageOf = [](std::size_t items) {
    const std::string total = std::to_string(items);
    return platform::testing::Reply{.generated = platform::fixtures::GeneratedBody{
                                        .prefix = R"({"code":0,"total":)" + total + R"(,"data":[)",
                                        .item = R"({"id":1,"bu":"b","su":"s"})",
                                        .separator = ",",
                                        .suffix = "]}",
                                        .count = items}};
  };
  const struct {
    const char* name;
    WallpaperList list;
    platform::testing::Reply reply;
  } cases[] = {
      {"an array root", WallpaperList::kNew, file("array-root.json")},
      {"data an object", WallpaperList::kNew, file("data-object.json")},
      {"a bu that is a number", WallpaperList::kHot, file("bu-number.json")},
      {"a hot c that is an array", WallpaperList::kHot, file("hot-c-array.json")},
      {"a truncated page", WallpaperList::kNew, file("truncated.json")},
      {"a 404 with an HTML body", WallpaperList::kHot, platform::testing::Reply{.status = 404, .body = *platform::files::readText(hostile + "missing.html")}},
      {"301 items", WallpaperList::kNew, pageOf(301)},
      {"100,000 items", WallpaperList::kNew, pageOf(100000)},
  };
  platform::LogCapture log;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    listener.posts.clear();
    const bool hot = c.list == WallpaperList::kHot;
    server.route(hot ? "/mh/hot-p1.json" : "/mh/wp-t6-p1.json", c.reply);
    const Value ui = wallpaper::makeUiUserInfo(wallpaper::kRefresh, wallpaper::kHotGridTag);
    if (hot) kService::instance().getHotWallpaper(1, ui);
    else kService::instance().getWallpaper(1, ui);
    ASSERT_EQ(settledPosts(), 1u);
    EXPECT_EQ(listener.posts[0].info, (Dictionary{{"code", -1}, {"wp_page", 1}, {"ui_user_info", ui}}));
  }
  EXPECT_TRUE(kService::instance().wpCacheData().dataArray().empty());
  EXPECT_TRUE(log.contains("a wallpaper page of 301 wallpapers is refused: a page holds at most 300"));
  EXPECT_TRUE(log.contains("a wallpaper page is refused: it is no list of well-formed wallpapers"));
}

TEST_F(WallpaperServiceTest, HeldPagesAreAnsweredFromMemoryButARefreshAlwaysAsks) {
  server.route("/mh/wp-t6-p1.json", jsonReply(wallpaperPage(0, 30, 95)));
  server.route("/mh/wp-t6-p2.json", jsonReply(wallpaperPage(30, 30, 95)));
  kService& service = kService::instance();
  service.getWallpaper(1, wallpaper::makeUiUserInfo(wallpaper::kFirstLoad, wallpaper::kNewGridTag));
  ASSERT_EQ(settledPosts(), 1u);
  service.getWallpaper(2, wallpaper::makeUiUserInfo(wallpaper::kNextPage, wallpaper::kNewGridTag));
  ASSERT_EQ(settledPosts(), 2u);
  ASSERT_EQ(service.wpCacheData().dataArray().size(), 2u);

  const Value stripAsks = wallpaper::makeUiUserInfo(wallpaper::kNextPage, wallpaper::kStripTag);
  service.getWallpaper(2, stripAsks);
  EXPECT_EQ(listener.posts.size(), 2u);  // not in the same turn
  ASSERT_EQ(settledPosts(), 3u);
  EXPECT_TRUE(wallpaper::isFromPageCache(listener.posts[2].info));
  EXPECT_EQ(listener.posts[2].info.at("ui_user_info"), stripAsks);
  EXPECT_EQ(wallpaper::replyItems(listener.posts[2].info)[0]["id"], Value(30));
  EXPECT_EQ(server.hits("/mh/wp-t6-p2.json"), 1);

  service.getWallpaper(1, wallpaper::makeUiUserInfo(wallpaper::kRefresh, wallpaper::kStripTag));
  ASSERT_EQ(settledPosts(), 4u);
  EXPECT_EQ(server.hits("/mh/wp-t6-p1.json"), 2);
  EXPECT_EQ(service.wpCacheData().dataArray().size(), 1u);
}

TEST_F(WallpaperServiceTest, TheSaveReportCarriesExactlyItsThreeFields) {
  server.route("/click", platform::testing::Reply{.body = "ok"});
  kService::instance().reportWallpaperSave(Value(4711));
  EXPECT_EQ(settledPosts(), 0u);
  ASSERT_EQ(server.hits("/click"), 1);
  EXPECT_EQ(server.lastRequest().query, "id=4711&src=2&type=wpdown");
}

TEST(WallpaperPageCache, PagesAreKeptInOrderWithoutGaps) {
  WallpaperData cache;
  auto announce = [&](int page, wallpaper::FetchType type) {
    Dictionary info = *wallpaper::wallpaperReplyInfo(
        WallpaperList::kNew, wallpaperPage(page * 30, 30, 300),
        wallpaper::makeRequestInfo(page, wallpaper::makeUiUserInfo(type, wallpaper::kStripTag)));
    platform::NotificationCenter::defaultCenter().post(wallpaper::kFetchWallpaperNotification, nullptr, info);
  };
  auto pages = [&] {
    std::vector<std::int32_t> held;
    for (const Dictionary& entry : cache.dataArray()) held.push_back(*wallpaper::replyPage(entry));
    return held;
  };
  announce(1, wallpaper::kFirstLoad);
  announce(2, wallpaper::kNextPage);
  announce(4, wallpaper::kNextPage);
  EXPECT_EQ(pages(), (std::vector<std::int32_t>{1, 2}));
  announce(2, wallpaper::kRefresh);
  EXPECT_EQ(pages(), (std::vector<std::int32_t>{1, 2}));
  announce(3, wallpaper::kNextPage);
  EXPECT_EQ(pages(), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_TRUE(cache.dataArray()[2].at("from_wp_data").boolValue());
  EXPECT_FALSE(cache.getWallpaperDataWithPage(0, Value()));
  EXPECT_FALSE(cache.getWallpaperDataWithPage(4, Value()));
  announce(1, wallpaper::kRefresh);
  EXPECT_EQ(pages(), (std::vector<std::int32_t>{1}));
}

TEST(WallpaperPageCache, APageGoneBeforeItsAnswerIsAnnouncedAsAFailure) {
  WallpaperListener listener;
  WallpaperData cache;
  for (int page : {1, 2}) {
    cache.fetchWallpaperReturn(*wallpaper::wallpaperReplyInfo(WallpaperList::kNew, wallpaperPage(page * 30, 30, 95),
                                                              wallpaper::makeRequestInfo(page, Value())));
  }
  const Value ui = wallpaper::makeUiUserInfo(wallpaper::kNextPage, wallpaper::kStripTag);
  ASSERT_TRUE(cache.getWallpaperDataWithPage(2, ui));
  // A refresh of page 1 arrives before the answer goes out.
  cache.fetchWallpaperReturn(*wallpaper::wallpaperReplyInfo(
      WallpaperList::kNew, wallpaperPage(0, 30, 95),
      wallpaper::makeRequestInfo(1, wallpaper::makeUiUserInfo(wallpaper::kRefresh, wallpaper::kNewGridTag))));
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_EQ(listener.posts.size(), 1u);
  EXPECT_EQ(listener.posts[0].info, (Dictionary{{"code", -1}, {"ui_user_info", ui}}));
}

TEST(WallpaperRandomOrder, PagesComeOutOnceEachThenPageOne) {
  WallpaperRandomData order;
  order.setTotal(95);
  order.setTotal(300);
  EXPECT_EQ(order.total(), 3);
  std::multiset<std::int32_t> drawn;
  for (int draw = 0; draw < 3; ++draw) drawn.insert(order.getRandomData(Value()));
  EXPECT_EQ(drawn, (std::multiset<std::int32_t>{0, 1, 2}));
  EXPECT_EQ(order.getRandomData(Value()), 1);
  // A fresh draw refills.
  EXPECT_NE(order.getRandomData(wallpaper::makeUiUserInfo(wallpaper::kRefresh, wallpaper::kRandomGridTag)), -1);
  EXPECT_EQ(order.randomArray()->size(), 2u);

  WallpaperRandomData small;
  small.setTotal(29);
  EXPECT_EQ(small.total(), 0);
  EXPECT_EQ(small.getRandomData(Value()), 1);
  small.setTotal(60);
  EXPECT_EQ(small.total(), 2);
}

TEST(WallpaperUpdateMark, GrantedOncePerNewerPastUpdateTime) {
  platform::ManualClock& clock = platform::testing::clock();
  EXPECT_FALSE(WallpaperUtility::needDisplayUpdateIcon());
  WallpaperUtility::refreshWallpaperUpdateTime(static_cast<std::int64_t>(clock.now()) + 100);  // no first time yet
  EXPECT_FALSE(platform::UserDefaults::standard().dateForKey(WallpaperUtility::kRecentlyDisplayTimeKey));

  WallpaperUtility::setWallpaperGridViewFirstDisplayTime();
  clock.advance(10);
  WallpaperUtility::refreshWallpaperUpdateTime(static_cast<std::int64_t>(clock.now()) - 5);
  clock.advance(1);
  EXPECT_TRUE(WallpaperUtility::needDisplayUpdateIcon());
  EXPECT_FALSE(WallpaperUtility::needDisplayUpdateIcon());

  // An update time ahead of the device's clock waits for the clock.
  WallpaperUtility::refreshWallpaperUpdateTime(static_cast<std::int64_t>(clock.now()) + 60);
  EXPECT_FALSE(WallpaperUtility::needDisplayUpdateIcon());
  clock.advance(61);
  EXPECT_TRUE(WallpaperUtility::needDisplayUpdateIcon());
  // An older time changes nothing.
  WallpaperUtility::refreshWallpaperUpdateTime(0);
  EXPECT_FALSE(WallpaperUtility::needDisplayUpdateIcon());
}

}  // namespace
