/*
 * Tests the older market's source against a local HTTP server: a request goes out, the served
 * reply runs through check, parser and model, and a recording delegate keeps what comes back. The
 * fixture's answer helper sends, settles the pending work and returns the last call, which a test
 * then compares, often together with the model. Source and model are shared singletons, so the
 * order of steps inside a test matters: lists are filled first and compared afterwards. The last
 * two tests call the reply check and the day comparison directly, without a server.
 */
#include "market/data/older/data_source.h"

#include <gtest/gtest.h>

#include <functional>

#include "market/data/catalogue/data_manager.h"
#include "market/data/market_data_test_fixtures.h"
#include "market/data/older/foreign_market_data_source_helper.h"
#include "net/net_test_support.h"
#include "net/request/answer_limits.h"
#include "platform/device/reachability.h"
#include "platform/foundation/languages.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using platform::testing::Reply;
namespace fx = marketfixture;

struct Call {
  int kind = 0;
  int error = 0;
  Value data;
  int dataClass = 0;
  int subInfo = 0;
};

// Keeps the calls in the order they arrive. The source holds its delegates weakly, so a test has
// to keep the shared pointer for as long as it wants calls.
class RecordingSource : public DataSourceDelegate {
 public:
  std::vector<Call> calls;
  void dataSource(DataSource&, int kind, int error, const Value& data, int dataClass, int subInfo) override {
    calls.push_back({kind, error, data, dataClass, subInfo});
  }
};

// Makes a new server and delegate for each test, while the source and the model are shared and are
// not cleared here. A test that compares stored data should therefore fill it itself.
class DataSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Languages::setPreferred({"en"});
    nettest::pointHostsAt(server.url(""));
    platform::ServerHosts::shared().set("log", server.url(""));
    // Fixes the network state, so that the tests do not depend on the machine's own connection;
    // the offline test overrides it again.
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
    source.addToDelegates(delegate);
  }

  // No answer of a test's requests may reach the next test.
  void TearDown() override { EXPECT_TRUE(platform::testing::settle()); }

  // Sends, lets the answer come and gives it.
  Call answer(const std::function<void()>& send) {
    // Counted before the send, because an error can reach the delegate inside send() itself,
    // without waiting for settle().
    const std::size_t before = delegate->calls.size();
    send();
    EXPECT_TRUE(platform::testing::settle());
    EXPECT_GT(delegate->calls.size(), before);
    return delegate->calls.size() > before ? delegate->calls.back() : Call{};
  }

  platform::testing::HttpTestServer server;
  DataSource& source = DataSource::sharedSingleton();
  DataManager& model = DataManager::sharedSingleton();
  std::shared_ptr<RecordingSource> delegate = std::make_shared<RecordingSource>();
};

// Runs the getters against their routes and checks the path and query asked, then the kind, class
// and sub-information answered. The replies are sized so that the paged lists show both outcomes:
// ranking page 0 of 90 gives 30 >= 90, not the last, so 0; must-have page 1 of 35 gives 60 >= 35
// with count equal to total, so -2.
TEST_F(DataSourceTest, EveryKindAsksItsPathAndAnswersWithItsClassAndSubInformation) {
  server.route("/data/lf-0.json", Reply{.body = fx::dayReply(fx::apps(1, 3), "2024-05-02")});
  server.route("/data/recommend.json", Reply{.body = fx::bannerReply()});
  server.route("/data/album.json", Reply{.body = fx::albumsReply()});
  server.route("/data/album-7.json", Reply{.body = fx::listReply(fx::apps(20, 2))});
  server.route("/data/rank-cn-d-p1.json", Reply{.body = fx::pageReply(fx::apps(30, 30), 90, 90)});
  server.route("/data/tag-necessary-p2.json", Reply{.body = fx::pageReply(fx::apps(60, 5), 35, 35)});
  server.route("/data/tag-hot-p1.json", Reply{.body = fx::pageReply(fx::apps(70, 3), 3, 3)});
  server.route("/data/genre-game.json", Reply{.body = fx::genresReply()});
  server.route("/data/genre-app.json", Reply{.body = fx::genresReply()});
  server.route("/data/rank-g6014-f2-cn-d-p1.json", Reply{.body = fx::pageReply(fx::apps(80, 4), 40, 40)});
  server.route("/search", Reply{.body = fx::listReply(fx::apps(90, 2))});
  server.route("/data/app-5.json", Reply{.body = fx::detailReply(5)});
  server.route("/data/app-d-5.json", Reply{.body = fx::detailReply(5)});
  server.route("/guessNew", Reply{.body = fx::listReply(fx::apps(95, 2))});
  server.route("/data/hotsearch.json", Reply{.body = fx::hotWordsReply()});
  struct Case {
    const char* name;
    std::function<void()> send;
    std::string path;
    std::string query;
    int kind;
    int dataClass;
    int subInfo;
  };
  const Case cases[] = {
      {"day", [&] { source.getLimitFreeAppsArrayWithDay(0); }, "/data/lf-0.json", "language=en", 1, 1, 0},
      {"banner", [&] { source.getCircleShowArray(); }, "/data/recommend.json", "", 2, 2, -1},
      {"albums", [&] { source.getAlbumsArray(); }, "/data/album.json", "", 3, 2, -1},
      {"album", [&] { source.getAlbumArrayWithAlbumID("7"); }, "/data/album-7.json", "", 4, 2, 7},
      {"ranking", [&] { source.getRankingArrayWithPageNum(0); }, "/data/rank-cn-d-p1.json", "", 5, 2, 0},
      {"must-have", [&] { source.getNecessaryAppsArrayWithPageNum(1); }, "/data/tag-necessary-p2.json",
       "language=en", 6, 2, -2},
      {"hot", [&] { source.getSelectionAppsArrayWithPageNum(0); }, "/data/tag-hot-p1.json", "language=en", 7, 2, -2},
      {"games", [&] { source.getGameCatalogsArray(); }, "/data/genre-game.json", "", 8, 2, -1},
      {"app genres", [&] { source.getApplicationCatalogsArray(); }, "/data/genre-app.json", "", 9, 2, -1},
      {"genre", [&] { source.getCatalogArrayWithCatalogID("6014", 2, 0); }, "/data/rank-g6014-f2-cn-d-p1.json", "",
       10, 2, 60142},
      {"search", [&] { source.getSearchResultArrayWithUserInput("tide & 潮", 41); }, "/search",
       "keywords=tide%20%26%20%E6%BD%AE&source=corvane", 12, 2, 41},
      {"detail", [&] { source.getAppDetailWithAppID("5"); }, "/data/app-5.json", "", 13, 1, -1},
      {"update", [&] { source.getAppInfoUpdateWithAppID("5"); }, "/data/app-d-5.json", "", 14, 1, -1},
      {"guess", [&] { source.getAppCommendAppArrayWithAppInfo(fx::app(5)); }, "/guessNew", "", 15, 2, -1},
      {"hot words", [&] { source.getSearchHotWordsArray(); }, "/data/hotsearch.json", "", 20, 2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Call call = answer(c.send);
    EXPECT_EQ(server.lastRequest().path, c.path);
    // The guess request's query goes on after "devideuid=" with a value that the test does not
    // pin, so only its beginning is compared.
    if (c.kind == 15) {
      EXPECT_TRUE(server.lastRequest().query.starts_with("appid=5&genreid=6014&devideuid="));
    } else {
      EXPECT_EQ(server.lastRequest().query, c.query);
    }
    EXPECT_EQ(call.kind, c.kind);
    EXPECT_EQ(call.error, 0);
    EXPECT_EQ(call.dataClass, c.dataClass);
    EXPECT_EQ(call.subInfo, c.subInfo);
    EXPECT_FALSE(call.data.isNil());
  }
  EXPECT_EQ(model.getAlbumDetail("7").count(), 2u);
  EXPECT_EQ(model.getAppInfoWithAppID("5")["dts"], Value("20240101"));
}

// The escaping works on a whole URL: it encodes the space, the umlaut and the square brackets but
// leaves the characters that divide a URL alone. A plain word is stricter, since it becomes part
// of a path: empty text, slashes, "..", spaces and & are refused, and such an id ends as
// kErrorNoURL before anything is sent.
TEST_F(DataSourceTest, WholeUrlEscapeAndPlainWords) {
  EXPECT_EQ(market_url::escapeWholeUrl("http://h:8/a b/ü?x=1&y=[2]#f;@+$,~"),
            "http://h:8/a%20b/%C3%BC?x=1&y=%5B2%5D#f;@+$,~");
  for (const char* bad : {"", "1/2", "..", "7 or 1", "a&b"}) EXPECT_FALSE(market_url::isPlainWord(bad)) << bad;
  EXPECT_TRUE(market_url::isPlainWord("6014_a-b"));
  const Call call = answer([&] { source.getAppDetailWithAppID("../admin"); });
  EXPECT_EQ(call.error, DataSource::kErrorNoURL);
  EXPECT_EQ(server.requests().size(), 0u);
}

// Offline, these getters must tell the delegate within the call itself. There is no settle()
// between send and check, so an error posted later would fail the test.
TEST_F(DataSourceTest, WithoutNetworkEveryKindButTheBannerPollAndUploadFailsAtOnce) {
  platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
  const std::function<void()> sends[] = {
      [&] { source.getLimitFreeAppsArrayWithDay(0); },  [&] { source.getAlbumsArray(); },
      [&] { source.getAlbumArrayWithAlbumID("7"); },    [&] { source.getRankingArrayWithPageNum(0); },
      [&] { source.getNecessaryAppsArrayWithPageNum(0); }, [&] { source.getSelectionAppsArrayWithPageNum(0); },
      [&] { source.getGameCatalogsArray(); },           [&] { source.getApplicationCatalogsArray(); },
      [&] { source.getCatalogArrayWithCatalogID("6014", 0, 0); },
      [&] { source.getSearchResultArrayWithUserInput("x", 1); }, [&] { source.getAppDetailWithAppID("5"); },
      [&] { source.getAppInfoUpdateWithAppID("5"); },   [&] { source.getAppCommendAppArrayWithAppInfo(fx::app(5)); },
      [&] { source.getSearchHotWordsArray(); },
  };
  for (const auto& send : sends) {
    const std::size_t before = delegate->calls.size();
    send();
    ASSERT_EQ(delegate->calls.size(), before + 1);
    EXPECT_EQ(delegate->calls.back().error, DataSource::kErrorNoNetwork);
  }
  // The poll and the upload stay silent offline: no request is held and the delegate hears
  // nothing. The banner request is still sent, but its result has not come when the calls are
  // counted at the end; TearDown's settle() waits for it.
  source.pollLimitFreeAppsArrayWithDay(0);
  source.postLog2ServerWithZipData({1, 2, 3});
  EXPECT_EQ(source.requestsInFlight(), 0u);
  source.getCircleShowArray();
  EXPECT_EQ(source.requestsInFlight(), 1u);
  EXPECT_EQ(delegate->calls.size(), std::size(sends));
}

TEST_F(DataSourceTest, MustHaveLastPageAnswersMinusOneOrMinusTwo) {
  struct Case {
    int page;
    int total;
    int count;
    int subInfo;
  };
  // With 30 apps a page, page 0 of 100 gives 30 >= 100, not the last, so the page itself comes
  // back. Page 1 of 60 gives 60 >= 60, the last: count 60 makes -2 and count 45 makes -1. Page 2
  // of 200 gives 90 >= 200, not the last, so 2.
  const Case cases[] = {{0, 100, 100, 0}, {1, 60, 60, -2}, {1, 60, 45, -1}, {2, 200, 120, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    server.route("/data/tag-necessary-p" + std::to_string(c.page + 1) + ".json",
                 Reply{.body = fx::pageReply(fx::apps(100 * c.page, 30), c.total, c.count)});
    const Call call = answer([&] { source.getNecessaryAppsArrayWithPageNum(c.page); });
    EXPECT_EQ(call.error, 0);
    EXPECT_EQ(call.subInfo, c.subInfo);
  }
  // Four replies of 30 records make 120, so the second reply for page 1 was added to the list and
  // did not replace the first.
  EXPECT_EQ(model.getNecessaryAppListWithPageNum(-2).size(), 120u);
}

TEST_F(DataSourceTest, DayZeroAnswersTheComparisonAndAnEmptyOneKeepsTheStoredDays) {
  Array first = fx::apps(1, 3);
  server.route("/data/lf-0.json", Reply{.body = fx::dayReply(first, "d0")});
  Call call = answer([&] { source.getLimitFreeAppsArrayWithDay(0); });
  EXPECT_EQ(call.data["new_application_array"], Value::array({1, 2, 3}));

  // Against the stored apps 1, 2 and 3 this reply has a new price for 2, the same price for 3 and
  // a new app 4. App 1 is missing from it, which the comparison does not report.
  Array second{fx::app(2, "en", "0"), fx::app(3), fx::app(4)};
  second[1].set("id", "3");   // the same app, its id as text
  second[1].set("p", 0.99);  // and its unchanged price as a number, where the stored day holds texts
  server.route("/data/lf-0.json", Reply{.body = fx::dayReply(second, "d0 later")});
  call = answer([&] { source.getLimitFreeAppsArrayWithDay(0); });
  EXPECT_EQ(call.data["new_application_array"], Value::array({4}));
  EXPECT_EQ(call.data["new_updated_application_array"], Value::array({2}));

  // An empty day yields no comparison, so it ends as an error and the store is skipped: the date
  // of the second reply must still be there.
  server.route("/data/lf-0.json", Reply{.body = fx::dayReply({}, "empty day")});
  call = answer([&] { source.getLimitFreeAppsArrayWithDay(0); });
  EXPECT_EQ(call.error, DataSource::kErrorRejected);
  EXPECT_EQ(model.getTimeLimitAppWithDay(0)["date"], Value("d0 later"));
}

// An empty reply, or one without its list, is no failure: a search that found nothing answers an
// empty list, and the other lists answer what they hold.
TEST_F(DataSourceTest, EmptyRepliesAnswerAnEmptySearchOrTheStoredList) {
  server.route("/data/album.json", Reply{.body = fx::albumsReply()});
  server.route("/data/rank-cn-d-p1.json", Reply{.body = fx::pageReply(fx::apps(30, 3), 90, 90)});
  server.route("/data/rank-g6014-f0-cn-a-p1.json", Reply{.body = fx::pageReply(fx::apps(80, 2), 40, 40)});
  // These answers are the yardstick for the empty replies below, so they must be taken while the
  // full replies are still routed.
  const Value albums = answer([&] { source.getAlbumsArray(); }).data;
  const Value ranking = answer([&] { source.getRankingArrayWithPageNum(0); }).data;
  answer([&] { source.getCatalogArrayWithCatalogID("6014", 0, 0); });
  ASSERT_GT(albums.count(), 0u);
  EXPECT_EQ(albums[0]["t"], Value("1")) << "the stored albums as the catalogue hands them back, written or not";
  EXPECT_EQ(albums[0]["id"], Value("7"));
  struct Case {
    const char* name;
    std::string path;
    std::string body;
    std::function<void()> send;
    Value data;
    int subInfo;
  };
  // The genre row reads its expected list from the model as the table is built, after the fill
  // above and before an empty reply is served. Its 60140 is genre 6014 with style 0, positive
  // because a reply without records does not reach the last-page step.
  const Case cases[] = {
      {"search {}", "/search", "{}", [&] { source.getSearchResultArrayWithUserInput("tide", 7); }, Value(Array{}), 7},
      {"search []", "/search", "[]", [&] { source.getSearchResultArrayWithUserInput("tide", 8); }, Value(Array{}), 8},
      {"search without records", "/search", "{\"data\":[]}", [&] { source.getSearchResultArrayWithUserInput("t", 9); },
       Value(Array{}), 9},
      {"search of an array", "/search", "[{\"id\":1}]", [&] { source.getSearchResultArrayWithUserInput("t", 10); },
       Value(Array{}), 10},
      {"albums []", "/data/album.json", "[]", [&] { source.getAlbumsArray(); }, albums, -1},
      {"albums {}", "/data/album.json", "{}", [&] { source.getAlbumsArray(); }, albums, -1},
      {"ranking {}", "/data/rank-cn-d-p1.json", "{}", [&] { source.getRankingArrayWithPageNum(0); }, ranking, 0},
      {"genre list []", "/data/rank-g6014-f0-cn-a-p1.json", "[]", [&] { source.getCatalogArrayWithCatalogID("6014", 0, 0); },
       Value(Dictionary{{"data", Value(model.getCategoryID(6014, 0, 0))}}), 60140},
      {"games []", "/data/genre-game.json", "[]", [&] { source.getGameCatalogsArray(); }, Value(Array{}), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.route(c.path, Reply{.body = c.body});
    const Call call = answer(c.send);
    EXPECT_EQ(call.error, DataSource::kErrorNone);
    EXPECT_EQ(call.dataClass, 2);
    EXPECT_EQ(call.subInfo, c.subInfo);
    EXPECT_EQ(call.data, c.data);
  }
  EXPECT_EQ(model.getCategoryID(6014, 0, 0).count(), 2u) << "the genre's stored list as it was";
}

// SetUp has already registered the delegate and it is added again here; the single recorded call
// at the end shows that adding it twice does not make it hear twice. The other one is reset before
// the send, so its weak pointer has expired when the answer is posted.
TEST_F(DataSourceTest, GoneDelegatesAreSkipped) {
  auto gone = std::make_shared<RecordingSource>();
  source.addToDelegates(gone);
  source.addToDelegates(delegate);
  gone.reset();
  server.route("/data/hotsearch.json", Reply{.body = fx::hotWordsReply("zh-Hant")});
  const Call call = answer([&] { source.getSearchHotWordsArray(); });
  EXPECT_EQ(call.data[0]["kw"], Value("潮汐時鐘"));
  EXPECT_EQ(delegate->calls.size(), 1u);
}

TEST_F(DataSourceTest, HostileAnswersReachTheDelegatesAsErrorsAndChangeNoList) {
  server.route("/data/recommend.json", Reply{.body = fx::bannerReply()});
  server.route("/data/tag-necessary-p1.json", Reply{.body = fx::pageReply(fx::apps(1, 4), 4, 4)});
  answer([&] { source.getCircleShowArray(); });
  answer([&] { source.getNecessaryAppsArrayWithPageNum(0); });
  // Taken after the banner and must-have lists are filled, so that a bad reply that got through to
  // the model would change something the last comparison can see.
  const Array before = model.slots();
  const std::string eightMegabytes = "{\"data\":[{\"id\":1,\"n\":\"" + std::string(8u << 20, 'x') + "\"}]}";
  // A valid reply padded with spaces, which JSON allows after the value. Only its size, one byte
  // over the limit, can make it fail.
  std::string pastTheLimit = fx::pageReply(fx::apps(1, 4), 4, 4);
  pastTheLimit.resize(answer_limits::kServerAnswerBytes + 1, ' ');
  struct Case {
    const char* name;
    std::string path;
    Reply reply;
    std::function<void()> send;
    int error;
  };
  // The numbers tell where a reply was stopped: 5 for a request that failed, by size, broken
  // connection or status; 2 for an empty body; 4 for text that arrived whole but was refused or
  // gave no data. The upload row holds "time" but no "result=", so there is no result to cut out.
  const Case cases[] = {
      {"not JSON", "/data/tag-necessary-p1.json", Reply{.body = "<html>busy</html>"},
       [&] { source.getNecessaryAppsArrayWithPageNum(0); }, 4},
      {"wrong root", "/data/tag-necessary-p1.json", Reply{.body = "[1,2]"},
       [&] { source.getNecessaryAppsArrayWithPageNum(0); }, 4},
      {"number among data", "/data/tag-necessary-p1.json", Reply{.body = "{\"data\":[{\"id\":1},7]}"},
       [&] { source.getNecessaryAppsArrayWithPageNum(0); }, 4},
      {"banner t number", "/data/recommend.json", Reply{.body = "[{\"t\":1,\"id\":3}]"},
       [&] { source.getCircleShowArray(); }, 4},
      {"kw number", "/data/hotsearch.json", Reply{.body = "{\"data\":[{\"kw\":\"a\"},{\"kw\":3}]}"},
       [&] { source.getSearchHotWordsArray(); }, 4},
      {"8 MB", "/data/tag-necessary-p1.json", Reply{.body = eightMegabytes},
       [&] { source.getNecessaryAppsArrayWithPageNum(0); }, 5},
      {"a byte past the server-answer limit", "/data/tag-necessary-p1.json", Reply{.body = pastTheLimit},
       [&] { source.getNecessaryAppsArrayWithPageNum(0); }, 5},
      {"truncated", "/data/tag-necessary-p1.json",
       Reply{.body = fx::pageReply(fx::apps(1, 4), 4, 4), .closeAfterBodyBytes = 30},
       [&] { source.getNecessaryAppsArrayWithPageNum(0); }, 5},
      {"status 503", "/data/recommend.json", Reply{.status = 503, .body = fx::bannerReply()},
       [&] { source.getCircleShowArray(); }, 5},
      {"empty body", "/data/recommend.json", Reply{.body = ""}, [&] { source.getCircleShowArray(); }, 2},
      {"album without records", "/data/album-7.json", Reply{.body = "{\"data\":[]}"},
       [&] { source.getAlbumArrayWithAlbumID("7"); }, 4},
      {"upload without result", "/", Reply{.body = "{\"ok\":\"time\"}"},
       [&] { source.postLog2ServerWithZipData({1}); }, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.route(c.path, c.reply);
    const Call call = answer(c.send);
    EXPECT_EQ(call.error, c.error);
    // These three values are the same for any error, whatever kind or page was asked for.
    EXPECT_EQ(call.dataClass, 0);
    EXPECT_EQ(call.subInfo, -1);
    EXPECT_TRUE(call.data.isNil());
  }
  EXPECT_EQ(model.slots(), before);
}

TEST_F(DataSourceTest, LogUploadPostsItsFileAndAnswersTheResult) {
  nettest::startApp();
  // The result is the text between "result=" and the next "time", so the & before "time" belongs
  // to it and is expected below.
  server.route("/", Reply{.body = "{\"m\":\"result=accepted&time=17\"}"});
  const std::string path = platform::testing::homePath() + "/run.log";
  ASSERT_TRUE(platform::files::writeFile(path, "log lines"));
  const Call call = answer([&] { source.postLog2Server(path); });
  EXPECT_EQ(call.data, Value("accepted&"));
  EXPECT_EQ(call.dataClass, 1);
  const auto parts = server.lastRequest().parts();
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].name, "log_file_key");
  EXPECT_EQ(parts[0].content, "log lines");
}

// Calls the text check alone, so a pass here does not promise an answer: kind 21 passes, yet
// handleReply refuses kinds above 20. The kinds also differ in strictness: an empty "data" passes
// for kind 1 but not for 15, and [1,2] passes for kind 5, while the same text for the must-have
// list, kind 6, ends as an error in the hostile-answers test.
TEST(OlderMarketReplyCheck, ContainerAndContentPerKind) {
  struct Case {
    int kind;
    const char* reply;
    bool passes;
  };
  const Case cases[] = {
      {1, R"({"data":[]})", true},
      {1, R"({"data":[{"id":1},"x"]})", false},
      {1, R"({"date":"d"})", false},
      {15, R"({"data":[]})", false},
      {15, R"({"data":[{"id":1}]})", true},
      {2, R"({"t":"app"})", false},
      {2, R"([{"t":1}])", false},
      {2, R"([{"t":"album"},{"t":"app"}])", true},
      {20, R"({"data":[{"kw":3}]})", false},
      {20, R"({"data":[{"kw":"rain"}]})", true},
      {5, R"([1,2])", true},
      {5, R"(not json)", false},
      {13, R"([])", false},
      {19, R"({"a":1})", true},
      {21, R"([])", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ForeignMarketDataSourceHelper::checkReturnData(c.reply, c.kind), c.passes) << c.kind << " " << c.reply;
  }
}

TEST(OlderMarketComparison, MatchesIdsByIntegerValue) {
  // The ids come as text on one side and as numbers on the other. 12 matches with the same price
  // and is left out, 13 matches with price 2 against 0 and counts as updated, 14 has no match and
  // is new.
  const Value older(Dictionary{{"data", Value::array({Value(Dictionary{{"id", "12"}, {"p", "1"}}),
                                                      Value(Dictionary{{"id", 13}, {"p", "0"}})})}});
  const Value newer(Dictionary{{"data", Value::array({Value(Dictionary{{"id", 12}, {"p", "1"}}),
                                                      Value(Dictionary{{"id", "13"}, {"p", "2"}}),
                                                      Value(Dictionary{{"id", 14}, {"p", "0"}})})}});
  const Value result = DataSource::getNewApplicationInfomation(newer, older);
  EXPECT_EQ(result["new_application_array"], Value::array({14}));
  // The id is answered as the newer reply wrote it, here as text.
  EXPECT_EQ(result["new_updated_application_array"], Value::array({"13"}));
  EXPECT_EQ(result["data"], newer);
  EXPECT_TRUE(DataSource::getNewApplicationInfomation(Value(Dictionary{{"data", Value(Array{})}}), older).isNil());
  EXPECT_EQ(DataSource::getNewApplicationInfomation(newer, Value())["new_application_array"].count(), 3u);
}

}  // namespace
