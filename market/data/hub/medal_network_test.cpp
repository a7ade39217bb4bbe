/*
 * Runs the market's request hub against a local HTTP server and checks what its receivers are
 * told: which callback, status, type, page and reply. The hub tests share one fixture that points
 * the hosts at the server, records callbacks as text lines and waits for requests to settle before
 * the next test. They cover accepted and refused replies, error pages, a missing network, the
 * medal rank forms and the daily template request. The later tests need no server and call the new
 * app counts and the reply checks directly.
 */
#include "market/data/hub/medal_network.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "market/data/catalogue/data_manager.h"
#include "market/data/hub/app_item_data_source_helper.h"
#include "market/data/hub/medal_check_value_port.h"
#include "market/data/hub/medal_network_helper.h"
#include "market/data/market_data_test_fixtures.h"
#include "net/net_test_support.h"
#include "platform/device/reachability.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using platform::testing::Reply;
namespace fx = marketfixture;

// Every callback as a line "<callback> status type page [gid|num]", with its reply.
class RecordingHub : public MedalNetworkDelegate {
 public:
  // The first digit names the callback. "5 2 15 3 4" is the one with page and num, called with
  // status 2, type 15, page 3 and num 4; the data collection is not recorded.
  std::vector<std::string> lines;
  std::vector<Value> replies;
  void onRequestReturn_resultDic(int status, int type, const Value& reply, const DataCollectionRef&) override {
    add("1 " + std::to_string(status) + " " + std::to_string(type), reply);
  }
  void onRequestReturn_page_resultAry(int status, int type, int page, const Value& reply,
                                      const DataCollectionRef&) override {
    add("2 " + std::to_string(status) + " " + std::to_string(type) + " " + std::to_string(page), reply);
  }
  void onRequestReturn_page_resultDic(int status, int type, int page, const Value& reply,
                                      const DataCollectionRef&) override {
    add("3 " + std::to_string(status) + " " + std::to_string(type) + " " + std::to_string(page), reply);
  }
  void onRequestReturn_page_gid_resultDic(int status, int type, int page, const std::string& gid, const Value& reply,
                                          const DataCollectionRef&) override {
    add("4 " + std::to_string(status) + " " + std::to_string(type) + " " + std::to_string(page) + " " + gid, reply);
  }
  void onRequestReturn_page_num_resultDic(int status, int type, int page, int num, const Value& reply,
                                          const DataCollectionRef&) override {
    add("5 " + std::to_string(status) + " " + std::to_string(type) + " " + std::to_string(page) + " " +
            std::to_string(num),
        reply);
  }

 private:
  // Both vectors grow together here, so lines[i] and replies[i] belong to the same callback.
  void add(std::string line, const Value& reply) {
    lines.push_back(std::move(line));
    replies.push_back(reply);
  }
};

// A bare medal to fill the rank requests with. Its two numbers appear in the form as "bid" and
// "id": Medal(2, 4) becomes {"bid":2,"id":4}.
struct Medal : MedalRankable {
  int id;
  int sub;
  Medal(int i, int s) : id(i), sub(s) {}
  int medalId() const override { return id; }
  int medalSubId() const override { return sub; }
};

// Gives back its input behind a fixed prefix, so a test can read from the form which bytes the hub
// had checked.
struct SaltedCheck : MedalCheckValuePort {
  std::optional<std::string> getDataCheckValue(std::span<const std::uint8_t> bytes) const override {
    return "check:" + std::string(bytes.begin(), bytes.end());
  }
};

class MedalNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Pinned because the language shows up in the medal query, which a test compares as text.
    platform::Languages::setPreferred({"zh-Hans"});
    nettest::pointHostsAt(server.url(""));
    platform::ServerHosts::shared().set("wallpaper", server.url(""));
    // Put back for each test, as the override outlives the fixture and one test sets it to no
    // network.
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
  }

  // Nothing of a test's requests may reach the next test's receivers.
  void TearDown() override { EXPECT_TRUE(platform::testing::settle()); }

  // Lets every request out be answered and its reply worked out, then checks the callbacks came.
  void settleAndCheckLines(std::size_t count) {
    // A failed ASSERT in a helper leaves only the helper, not the test that called it. The count
    // is a lower bound; surplus callbacks are caught where a test compares all its lines.
    ASSERT_TRUE(platform::testing::settle());
    EXPECT_GE(receiver->lines.size(), count);
  }

  platform::testing::HttpTestServer server;
  // The hub is one object for all the tests, unlike the server and the receiver, which googletest
  // makes anew with each fixture. This is why TearDown has to wait for its requests.
  MedalNetwork& hub = MedalNetwork::sharedSingleton();
  std::shared_ptr<RecordingHub> receiver = std::make_shared<RecordingHub>();
  std::vector<Dictionary> templates;
  platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
};

TEST_F(MedalNetworkTest, WithoutNetworkEverySenderAnswersStatusTwoAtOnce) {
  // Set after SetUp, which has just declared the network reachable.
  platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
  center.addObserver(this, medal_network::kCheckWhichViewDisplayNotification, nullptr,
                     [&](const platform::Notification& n) { templates.push_back(n.userInfo); });
  std::vector<std::shared_ptr<MedalRankable>> medals{std::make_shared<Medal>(2, 1)};
  const auto r = receiver;
  // One sender for each form of callback, so that page, num and gid are all seen to come back from
  // a request that never left.
  const std::function<void()> sends[] = {
      [&] { hub.sendRequestDownloadNewMedalsWithDelegate(r); },
      [&] { hub.sendRequestGetRanksAndBeatsWithUIMedals(medals, r); },
      [&] { hub.sendRequestGetRankAndBeatWithID(2, 1, r); },
      [&] { hub.sendRequestDownloadRootAppItemsWithDelegate(r, nullptr); },
      [&] { hub.sendRequestDownloadHotRecommendListInPage(2, r, nullptr); },
      [&] { hub.sendRequestDownloadCustomListByUrlStr(server.url("/custom"), 4, 3, r, nullptr); },
      [&] { hub.sendRequestDownloadTimeLimitFreeGameInPage(5, r, nullptr); },
      [&] { hub.sendRequestDownloadCategoryAppsListByUrlStr(server.url("/g"), 2, "6014", r, nullptr); },
      [&] { hub.sendRequestDownloadSearchResultWithStr("天气", r, nullptr); },
  };
  for (const auto& send : sends) send();
  // Compared with no settling in between: the callbacks must have run inside the send calls. Both
  // medal rank senders report type 3.
  EXPECT_EQ(receiver->lines, (std::vector<std::string>{"1 2 0", "1 2 3", "1 2 3", "1 2 6", "2 2 8 2", "5 2 15 3 4",
                                                       "3 2 23 5", "4 2 29 2 6014", "1 2 31"}));
  hub.sendRequestToCheckWhichViewWillDisplay();
  // The template request has no receiver, so its failure shows as a notice whose code is -1.
  EXPECT_EQ(templates, (std::vector<Dictionary>{{{"code", -1}}}));
  EXPECT_EQ(server.requests().size(), 0u);
  EXPECT_FALSE(hub.requestIsSending(0));
  // The observer refers to this fixture, while the notification center goes on after it.
  center.removeObserver(this);
}

TEST_F(MedalNetworkTest, RepliesGetTheirStatusPageAndReply) {
  // The errno "3" does not offend type 22's shape, so the reply is handed over with its page,
  // under status 1 instead of 0.
  server.route("/data/v3-lf-index-p2.json", Reply{.body = R"({"errno":"3","data":[],"data_replace":""})"});
  // An empty array is the right shape for type 8, yet it too is reported with status 1.
  server.route("/data/v3-rec-p1.json", Reply{.body = "[]"});
  // Type 0 lies below the checked types, so no shape check refuses this array; it still ends as
  // status 1, with a nil reply.
  server.route("/rpc/Medal/dispatch", Reply{.body = "[1,2]"});
  // An empty body parses to nil, which type 26 refuses: status 3 and page 0.
  server.route("/data/v3-rank-all-p1.json", Reply{.body = ""});
  server.route("/data/v3-genre.json", Reply{.status = 500, .body = "{}"});
  // The closing brace is left out, so the text is not JSON.
  server.route("/data/v3-lf-game-p1.json", Reply{.body = "{\"errno\":0,\"data\":[]"});
  // The requests go out one at a time, each settled before the next. That fixes the order of the
  // lines and of the server's log, both of which are read by index below.
  hub.sendRequestDownloadTimeLimitFreeInPage(2, receiver, nullptr);
  settleAndCheckLines(1);
  hub.sendRequestDownloadHotRecommendListInPage(1, receiver, nullptr);
  settleAndCheckLines(2);
  hub.sendRequestDownloadNewMedalsWithDelegate(receiver);
  settleAndCheckLines(3);
  hub.sendRequestDownloadRankInPage(1, receiver, nullptr);
  settleAndCheckLines(4);
  hub.sendRequestDownloadAppCategoriesWithDelegate(receiver, nullptr);
  settleAndCheckLines(5);
  hub.sendRequestDownloadTimeLimitFreeGameInPage(1, receiver, nullptr);
  settleAndCheckLines(6);
  // 10 << 20 is 10,485,760 filler characters, so the whole body is a little over 10 MiB. The
  // filler also makes "data_replace" a text that is not empty, which type 24 does not accept.
  server.route("/data/v3-lf-app-p1.json",
               Reply{.body = R"({"errno":"0","data":[],"data_replace":")" + std::string(10u << 20, 'x') + "\"}"});
  hub.sendRequestDownloadTimeLimitFreeAppInPage(1, receiver, nullptr);
  settleAndCheckLines(7);
  // The connection closes after 8 bytes of the body. This counts as status 1 and keeps page 1,
  // where a refused reply would give status 3 and page 0.
  server.route("/data/v3-blf-p1.json", Reply{.body = R"({"errno":"0","data":[]})", .closeAfterBodyBytes = 8});
  hub.sendRequestDownloadTimeLimitFreeBInPage(1, receiver, nullptr);
  settleAndCheckLines(8);
  EXPECT_EQ(receiver->lines, (std::vector<std::string>{"3 1 22 2", "2 1 8 1", "1 1 0", "3 3 26 0", "1 3 18", "3 3 23 0",
                                                       "3 3 24 0", "3 1 25 1"}));
  EXPECT_EQ(receiver->replies[0]["errno"], Value("3"));
  EXPECT_EQ(receiver->replies[1], Value(Array{}));
  EXPECT_TRUE(receiver->replies[2].isNil());
  // The medal request was the third one sent. The value of "ver" is left open, while the items
  // from "lang" on must appear in just this order.
  const std::string medalQuery = server.requests()[2].query;
  EXPECT_TRUE(medalQuery.starts_with("ver=")) << medalQuery;
  EXPECT_NE(medalQuery.find("&lang=zh-Hans&product=corvane&token=&v=0&jb=0"), std::string::npos) << medalQuery;
}

// An error page of the market server is a rejected reply, page 0 and no reply, even when its body
// would pass the checks of the type asked for; the index's new apps are not announced from it.
TEST_F(MedalNetworkTest, AnErrorPageIsARejectedReplyWhateverItsBody) {
  // A full day entry that type 8 would accept, so only the HTTP status can be the reason for its
  // refusal.
  const std::string day = fx::json(Value::array(
      {Value(Dictionary{{"date", "2023-11-15"}, {"data", Value(fx::apps(1, 2))}, {"data_replace", ""}})}));
  // Counts the notices of new apps. The index in the first case is a valid one, so a hub that read
  // its body could raise this.
  int changes = 0;
  center.addObserver(this, medal_network::kChangeNotification, nullptr, [&](const platform::Notification&) { ++changes; });
  center.addObserver(this, medal_network::kCheckWhichViewDisplayNotification, nullptr,
                     [&](const platform::Notification& n) { templates.push_back(n.userInfo); });
  const auto r = receiver;
  const struct {
    int status;
    const char* path;
    std::string body;
    std::function<void()> send;
    const char* line;  // nullptr: the template's notice
  } cases[] = {
      {404, "/data/v3-index.json", fx::json(fx::marketIndex()),
       [&] { hub.sendRequestDownloadRootAppItemsWithDelegate(r, nullptr); }, "1 3 6"},
      {500, "/data/v3-lf-index-p2.json", R"({"errno":0,"data":[],"data_replace":""})",
       [&] { hub.sendRequestDownloadTimeLimitFreeInPage(2, r, nullptr); }, "3 3 22 0"},
      {502, "/data/v3-rec-p1.json", day, [&] { hub.sendRequestDownloadHotRecommendListInPage(1, r, nullptr); },
       "2 3 8 0"},
      {503, "/g", fx::pageReply(fx::apps(1, 3), 9, 3),
       [&] { hub.sendRequestDownloadCategoryAppsListByUrlStr(server.url("/g"), 2, "6014", r, nullptr); },
       "4 3 29 0 6014"},
      {500, "/corvane/FreeModuleTplConfig.php", R"({"tpl":"market","v":3})",
       [&] { hub.sendRequestToCheckWhichViewWillDisplay(); }, nullptr},
  };
  // One receiver serves all the cases, so what it and the template observer recorded is cleared
  // before each.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    receiver->lines.clear();
    receiver->replies.clear();
    templates.clear();
    server.route(c.path, Reply{.status = c.status, .body = c.body});
    c.send();
    ASSERT_TRUE(platform::testing::settle());
    // One hit shows both that the request did go out and that the error was not answered by asking
    // again.
    EXPECT_EQ(server.hits(c.path), 1);
    if (!c.line) {
      EXPECT_EQ(templates, (std::vector<Dictionary>{{{"code", -1}}}));
      continue;
    }
    // The page is 0 even where page 2 was asked for, but the gid is still handed back.
    EXPECT_EQ(receiver->lines, std::vector<std::string>{c.line});
    ASSERT_EQ(receiver->replies.size(), 1u);
    EXPECT_TRUE(receiver->replies[0].isNil());
  }
  EXPECT_EQ(changes, 0);
  center.removeObserver(this);
}

// A page of each screen's wallpapers from the wallpaper host: the reply's counts are checked, and it
// comes back as the plain dictionary callback with its type.
TEST_F(MedalNetworkTest, WallpaperPagesForEachScreenComeBackAsDictionaries) {
  // The arguments after the records are the total and the count: 3 records, 9 in all and a count
  // of 3 agree.
  server.route("/mh/wp-t4-p2.json", Reply{.body = fx::pageReply(fx::apps(1, 3), 9, 3)});
  // Here the count says 2 for 3 records, so the count rule refuses the page.
  server.route("/mh/wp-t5-p1.json", Reply{.body = fx::pageReply(fx::apps(1, 3), 9, 2)});
  hub.sendRequestDownloadIPhone4WallpaperInPage(2, receiver);
  settleAndCheckLines(1);
  hub.sendRequestDownloadIPhone5WallpaperInPage(1, receiver);
  settleAndCheckLines(2);
  EXPECT_EQ(receiver->lines, (std::vector<std::string>{"1 0 20", "1 3 21"})) << "the second page's count is wrong";
  EXPECT_EQ(receiver->replies[0]["data"].count(), 3u);
  // An ASSERT, because the next line indexes into the list.
  ASSERT_EQ(server.requests().size(), 2u);
  EXPECT_EQ(server.requests()[0].path, "/mh/wp-t4-p2.json");
}

TEST_F(MedalNetworkTest, RankFormsSkipUnrankedMedalsAndNeedTheMedalCheckValue) {
  server.route("/rpc/Medal/getMrank", Reply{.body = R"({"data":{"rank":[{"bid":2,"id":1,"n":7,"b":0.5}]}})"});
  std::vector<std::shared_ptr<MedalRankable>> medals{std::make_shared<Medal>(3, 1), std::make_shared<Medal>(2, 4),
                                                     std::make_shared<Medal>(21, 2)};
  hub.sendRequestGetRanksAndBeatsWithUIMedals(medals, receiver);
  // The hub takes the unranked medal out of the caller's own vector: medal 3 goes, 2 and 21 stay.
  // This happens even though the request itself is not sent.
  EXPECT_EQ(medals.size(), 2u);
  EXPECT_EQ(hub.requestsInFlight(), 0u);  // no medal check value installed: nothing goes out

  // Installed only now, so that the send above ran without a check value and this one with it.
  medalCheckValuePort().install(std::make_shared<SaltedCheck>());
  hub.sendRequestGetRanksAndBeatsWithUIMedals(medals, receiver);
  settleAndCheckLines(1);
  const platform::testing::ServedRequest several = server.lastRequest();
  EXPECT_EQ(several.method, "POST");
  const platform::testing::HeaderList fields = several.formFields();
  ASSERT_EQ(fields.size(), 3u);
  // The medals keep their order, with the medal id as "bid" and the sub id as "id".
  EXPECT_EQ(fields[0], (std::pair<std::string, std::string>{"ids", R"([{"bid":2,"id":4},{"bid":21,"id":2}])"}));
  EXPECT_EQ(fields[1].first, "udid");
  // The key is made from the udid of the same form, so the two fields are compared with each other
  // and no fixed udid is needed.
  EXPECT_EQ(fields[2], (std::pair<std::string, std::string>{"key", "check:" + fields[1].second}));
  EXPECT_NE(several.query.find("&dv="), std::string::npos);
  EXPECT_EQ(receiver->lines[0], "1 0 3");
  EXPECT_EQ(receiver->replies[0]["data"]["rank"][0]["n"], Value(7));

  // Medals 1 and 20 are both unranked, so the list is emptied and there is nothing left to ask.
  std::vector<std::shared_ptr<MedalRankable>> unranked{std::make_shared<Medal>(1, 1), std::make_shared<Medal>(20, 1)};
  hub.sendRequestGetRanksAndBeatsWithUIMedals(unranked, receiver);
  hub.sendRequestGetRankAndBeatWithID(3, 1, receiver);
  EXPECT_EQ(hub.requestsInFlight(), 0u);
  EXPECT_TRUE(unranked.empty());
  // For a single medal "ids" is still an array, of one entry. Its "dv" moves from the query into
  // the form, where "idfa" joins it, and the query stays empty.
  hub.sendRequestGetRankAndBeatWithID(2, 5, receiver);
  settleAndCheckLines(2);
  const platform::testing::HeaderList single = server.lastRequest().formFields();
  ASSERT_EQ(single.size(), 5u);
  EXPECT_EQ(single[0].second, R"([{"bid":2,"id":5}])");
  EXPECT_EQ(single[3].first, "dv");
  EXPECT_EQ(single[4].first, "idfa");
  EXPECT_TRUE(server.lastRequest().query.empty());
}

TEST_F(MedalNetworkTest, TemplateIsAskedForOnceADay) {
  center.addObserver(this, medal_network::kCheckWhichViewDisplayNotification, nullptr,
                     [&](const platform::Notification& n) { templates.push_back(n.userInfo); });
  server.route("/corvane/FreeModuleTplConfig.php", Reply{.body = R"({"tpl":"market","v":3})"});
  hub.sendRequestToCheckWhichViewWillDisplay();
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_FALSE(templates.empty());
  EXPECT_EQ(templates[0], (Dictionary{{"tpl", "market"}, {"v", 3}}));
  // Exactly 86,400 seconds later is not yet more than a day, so no request goes out.
  platform::testing::clock().advance(86400);
  hub.sendRequestToCheckWhichViewWillDisplay();
  EXPECT_EQ(hub.requestsInFlight(), 0u);
  // A stored time up to an hour ahead still counts as an asking, so the hub waits instead of
  // asking again.
  platform::UserDefaults::standard().setInteger(static_cast<std::int64_t>(platform::nowSince1970()) + 3600,
                                                "refreshTime");
  hub.sendRequestToCheckWhichViewWillDisplay();
  EXPECT_EQ(hub.requestsInFlight(), 0u) << "a clock set back an hour waits";
  // One second past the day, the smallest whole step at which the request is due again.
  platform::UserDefaults::standard().setInteger(static_cast<std::int64_t>(platform::nowSince1970()) - 86401,
                                                "refreshTime");
  hub.sendRequestToCheckWhichViewWillDisplay();
  EXPECT_EQ(hub.requestsInFlight(), 1u);
  ASSERT_TRUE(platform::testing::settle());
  // Four calls in this test, two requests: the first and the last.
  EXPECT_EQ(server.hits("/corvane/FreeModuleTplConfig.php"), 2);
  EXPECT_EQ(hub.requestsInFlight(), 0u);
  center.removeObserver(this);
}

// What another version or a wrong clock stored is no time of asking: the template is asked for as
// on a fresh home, and the time of this asking is stored in its place.
TEST_F(MedalNetworkTest, AnImplausibleStoredTimeAsksForTheTemplateAsOnAFreshHome) {
  server.route("/corvane/FreeModuleTplConfig.php", Reply{.body = R"({"tpl":"market","v":3})"});
  // The smallest integer would overflow if subtracted from the present time, and NaN fails every
  // ordered comparison. The entry 86,401 seconds ahead is just over a day in the future, whereas
  // the test above shows that 3,600 seconds ahead is respected.
  const Value stored[] = {Value(std::numeric_limits<std::int64_t>::min()),
                          Value(std::numeric_limits<std::int64_t>::max()), Value(std::int64_t{4102444800}),
                          Value(-86400), Value(platform::nowSince1970() + 86401), Value(std::nan(""))};
  int asked = 0;
  for (const Value& time : stored) {
    SCOPED_TRACE(time.description());
    platform::UserDefaults::standard().setObject(time, "refreshTime");
    hub.sendRequestToCheckWhichViewWillDisplay();
    ASSERT_TRUE(platform::testing::settle());
    // The expected number rises by one with each value, so a value that is waited on, or asked for
    // twice, fails at its own trace.
    EXPECT_EQ(server.hits("/corvane/FreeModuleTplConfig.php"), ++asked);
    // Matches to the second, which needs a clock that does not move on between the send and this
    // line.
    EXPECT_EQ(platform::UserDefaults::standard().objectForKey("refreshTime"),
              Value(static_cast<std::int64_t>(platform::nowSince1970())));
  }
}

TEST_F(MedalNetworkTest, IndexWithNewAppsPostsChangeOnTheMainThreadBeforeItsCallback) {
  // App 10 is also among the index's hot apps, so it must be missing from the count of new ones.
  DataManager::sharedSingleton().addAppInfoWithAppDic(fx::app(10));
  std::vector<std::string> order;
  // The observer and the delegate write into the same vector, which is how their order can be
  // compared. The thread is noted as the notice arrives.
  center.addObserver(this, medal_network::kChangeNotification, nullptr, [&](const platform::Notification& n) {
    order.push_back("change " + valueFor(n.userInfo, "NewFree").description() +
                    (platform::RunLoop::isMainThread() ? " main" : " worker"));
  });
  struct OrderedHub : RecordingHub {
    std::vector<std::string>* order = nullptr;
    void onRequestReturn_resultDic(int status, int type, const Value& reply, const DataCollectionRef& c) override {
      order->push_back("callback");
      // The base class still records the line, which is read at the end of the test.
      RecordingHub::onRequestReturn_resultDic(status, type, reply, c);
    }
  };
  auto ordered = std::make_shared<OrderedHub>();
  ordered->order = &order;
  server.route("/data/v3-index.json", Reply{.body = fx::json(fx::marketIndex())});
  hub.sendRequestDownloadRootAppItemsWithDelegate(ordered, nullptr);
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_FALSE(ordered->lines.empty());
  // 4 hot (10 is known), 3 limited-free, 4 apps, 4 games: 14 new.
  EXPECT_EQ(order, (std::vector<std::string>{"change 14 main", "callback"}));
  EXPECT_EQ(ordered->lines[0], "1 0 6");
  center.removeObserver(this);
}

// The work is given the parsed reply to keep: nothing else holds it, so what the work changes is
// changed in place (a market index's thousands of records are not copied to be marked).
TEST_F(MedalNetworkTest, TheWorkKeepsTheParsedReplyAsItsOnlyHolder) {
  struct Keeper : MedalNetworkDelegate {
    // Unset until the work runs, which keeps "never called" apart from "called with a shared
    // reply".
    std::optional<bool> alone;
    ReplyWork replyWork(const DataCollectionRef&) override {
      return [this](MedalNetworkReply reply) -> std::function<void()> {
        // The address is taken before the change. Had someone else held the reply, the change
        // would have gone to a copy and the address afterwards would differ.
        const Dictionary* parsed = &reply.value.dictionaryItems();
        reply.value.set("worked", true);
        alone = &reply.value.dictionaryItems() == parsed;
        // An empty function: this work leaves nothing to be done after it.
        return {};
      };
    }
  };
  auto keeper = std::make_shared<Keeper>();
  server.route("/data/v3-index.json", Reply{.body = fx::json(fx::marketIndex())});
  hub.sendRequestDownloadRootAppItemsWithDelegate(keeper, nullptr);
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_TRUE(keeper->alone.has_value());
  EXPECT_TRUE(*keeper->alone) << "the parsed reply was shared, so the work's change copied it";
}

TEST(MarketNewApps, EachNewIdCountsOnceAndTheFirstNamedOneNamesThem) {
  Value index = fx::marketIndex();
  // A section is copied out, changed and set back, since changes to the copy do not reach the
  // index by themselves.
  Array hot = index["data_hot"]["data"].arrayItems();
  // App 10 loses its name, so it can be counted but cannot be the one that names the new apps.
  hot[0].set("n", "");
  Value section = index["data_hot"];
  section.set("data", Value(hot));
  index.set("data_hot", section);
  Value apps = index["data_app"];
  apps.set("data", Value(Array{fx::app(10), fx::app(11)}));  // also listed among the hot apps
  index.set("data_app", apps);
  const Value content = AppItemDataSourceHelper::contentOfNewAppCountAndNameInJson(fx::json(index));
  // data_lf first: 20, 21, 22; then hot 10..13; apps 10, 11 again; games 40..43.
  EXPECT_EQ(content["newAppcount"], Value(11));
  EXPECT_EQ(content["oneAppName"], Value(fx::app(20, "zh-Hans")["n"]));
  // With the limited-free apps in the catalogue, 11 less 3 leaves 8, and the naming moves on to
  // the hot apps.
  for (const Value& record : index["data_lf"]["data"].arrayItems()) DataManager::sharedSingleton().updateAppInfo(record);
  const Value second = AppItemDataSourceHelper::contentOfNewAppCountAndNameInJson(fx::json(index));
  EXPECT_EQ(second["newAppcount"], Value(8));
  EXPECT_EQ(second["oneAppName"], Value(fx::app(11, "zh-Hans")["n"]));  // 10 has no name
  // Every app already in the catalogue: no answer, and a count of 0.
  for (const char* listed : {"data_hot", "data_game", "data_app"}) {
    for (const Value& record : index[listed]["data"].arrayItems()) DataManager::sharedSingleton().updateAppInfo(record);
  }
  // Nothing new gives nil here rather than a dictionary with a count of 0; the counting call turns
  // the same case into the number 0.
  EXPECT_TRUE(AppItemDataSourceHelper::contentOfNewAppCountAndNameInJson(fx::json(index)).isNil());
  EXPECT_EQ(AppItemDataSourceHelper::countOfNewAppInJson(fx::json(index)), 0);
  EXPECT_EQ(AppItemDataSourceHelper::countOfNewAppInJson("{}"), 0);
}

// A list of records counts each record whose id the catalogue lacks; the hot entries of an index
// are its hot, game and app entries, in that order.
TEST(MarketNewApps, CountsOfARecordListAndTheHotEntriesOfAnIndex) {
  DataManager::sharedSingleton().updateAppInfo(fx::app(10));
  const Value records(Array{fx::app(10), fx::app(11), Value("not a record"), fx::app(12), fx::app(11)});
  // App 10 is known and the text is no record, which leaves 11, 12 and 11 again. The repeated id
  // counts twice here, unlike in the count over an index, where an id counts once.
  EXPECT_EQ(AppItemDataSourceHelper::countOfNewAppInArray(records), 3);
  EXPECT_EQ(AppItemDataSourceHelper::countOfNewAppInArray(Value(Array{})), 0);

  Value index = fx::marketIndex();
  Value games = index["data_game"];
  Array gameEntries = games["data"].arrayItems();
  // Slipped in among the games to show that it is left out of the result.
  gameEntries.push_back(Value("not an entry"));
  games.set("data", Value(gameEntries));
  index.set("data_game", games);
  const Value hot = AppItemDataSourceHelper::allHotAppItemDicInJson(fx::json(index));
  Array expected;
  for (const char* section : {"data_hot", "data_game", "data_app"}) {
    for (const Value& entry : index[section]["data"].arrayItems()) {
      if (entry.isDictionary()) expected.push_back(entry);
    }
  }
  EXPECT_EQ(hot, Value(expected)) << "hot, then games, then apps; limited-free and non-records left out";
  // Guards the comparison above, which two empty lists would also satisfy.
  EXPECT_GT(expected.size(), 0u);
  // An empty text gives nil, while a text that is not JSON gives an empty array, so a caller has
  // to be ready for both.
  EXPECT_TRUE(AppItemDataSourceHelper::allHotAppItemDicInJson("").isNil());
  EXPECT_EQ(AppItemDataSourceHelper::allHotAppItemDicInJson("not json"), Value(Array{}));
}

TEST(MarketReplyCheck, StringToDictionaryReadsJsonOrNothing) {
  EXPECT_EQ(MedalNetwork::stringToDictionary(R"({"a":1})"), Value::dictionary({{"a", 1}}));
  // Despite the name, an array comes back as it is; the root kind is not checked.
  EXPECT_EQ(MedalNetwork::stringToDictionary("[1,2]"), Value(Array{Value(1), Value(2)}));
  for (const char* text : {"", "{", "not json"}) EXPECT_TRUE(MedalNetwork::stringToDictionary(text).isNil()) << text;
}

TEST(MarketReplyCheck, AnObjectChecksAgainstItsKindAndNilAgainstNone) {
  using Kind = AppItemDataSourceHelper::Kind;
  struct Case {
    Value object;
    Kind kind;
    bool passes;
  };
  // Kinds are not converted into each other: "1" is a text and 1 is not, and only TextOrNumber
  // takes both. Nil fails even there.
  const Case cases[] = {
      {Value(), Kind::Dictionary, false},          {Value(), Kind::TextOrNumber, false},
      {Value::null(), Kind::Text, false},          {Value(Dictionary{}), Kind::Dictionary, true},
      {Value(Array{}), Kind::Array, true},         {Value(Array{}), Kind::Dictionary, false},
      {Value("1"), Kind::Text, true},              {Value(1), Kind::Text, false},
      {Value(1), Kind::TextOrNumber, true},        {Value("1"), Kind::TextOrNumber, true},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(MedalNetworkHelper::checkObj(test.object, test.kind), test.passes) << test.object.description();
  }
}

TEST(MarketReplyCheck, RootKindsAndShapesPerType) {
  const std::string index = fx::json(fx::marketIndex());
  // Replaces one entry of a fresh, valid index, so that each refused type 6 case has a single
  // cause.
  auto indexWith = [&](const char* key, Value value) {
    Value changed = fx::marketIndex();
    changed.set(key, std::move(value));
    return fx::json(changed);
  };
  struct Case {
    int type;
    std::string reply;
    bool passes;
  };
  // Refused cases stand beside accepted ones that differ little, which shows the part that
  // decides. Types 0 and 5 lie below the checked range and pass with any text. For type 15 the
  // refusals are 19 records against a count of 20, a total of 15 below that count, and a count
  // given as a number. Type 7 needs only a root that is not nil, while type 31 refuses a text that
  // is not JSON.
  const Case cases[] = {
      {0, "not json", true},
      {5, "", true},
      {6, index, true},
      {6, indexWith("errno", Value(0)), false},
      {6, indexWith("data_wallpaper", Value(Dictionary{})), false},
      {6, indexWith("data_ad", Value(Dictionary{{"data_nav", Value::array({Value(Dictionary{{"p", 1}}),
                                                                               Value(Dictionary{{"c", "x"}})})}})),
       false},
      {6, indexWith("data_define", Value::array({Value(Dictionary{{"data", Value(Array{})}})})), false},
      {22, R"({"data":[]})", false},
      {22, R"({"data":[],"data_replace":""})", true},
      {22, R"({"data":[],"data_replace":{}})", true},
      {22, R"({"data":[],"data_replace":{"5":[{"id":6}]}})", true},
      {22, R"({"data":[],"data_replace":{"5":"x"}})", false},
      {22, R"({"data":[],"data_replace":"x"})", false},
      {8, R"({"data":[]})", false},
      {8, "[]", true},
      {15, fx::pageReply(fx::apps(1, 20), 40, 20), true},
      {15, fx::pageReply(fx::apps(1, 19), 40, 20), false},
      {15, fx::pageReply(fx::apps(1, 20), 15, 20), false},
      {15, fx::listReply(fx::apps(1, 20), {{"count", 20}, {"total", "40"}}), false},
      {16, R"({"data":[],"id":12})", true},
      {16, R"({"data":[],"id":"12"})", true},
      {16, R"({"data":[]})", false},
      {18, R"({"rec":[{"ti":"a"}],"game":[],"app":[]})", false},
      {18, R"({"rec":[{"data":[]}],"game":[],"app":[]})", true},
      {19, R"({"errno":"0","data":[{"apps":[{"id":1}]}]})", true},
      {7, "[1]", true},
      {31, "not json", false},
      {26, R"({"errno":"0","data":[],"data_replace":""})", true},
  };
  for (const Case& c : cases) {
    // The reply is cut to 80 characters in the message, as an index or a page of 20 records would
    // bury the type that failed.
    EXPECT_EQ(MedalNetworkHelper::checkReturnData(c.reply, c.type), c.passes) << c.type << " " << c.reply.substr(0, 80);
  }
}

}  // namespace
