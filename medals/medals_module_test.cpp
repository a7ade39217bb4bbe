#include "medals/medals_module.h"

#include <gtest/gtest.h>

#include "battery/ports/device_status_test_support.h"
#include "battery/ports/medal_events_port.h"
#include "common/helpers/predicate_utility.h"
#include "market/data/hub/medal_check_value_port.h"
#include "market/data/hub/medal_network.h"
#include "market/data/newer/function_state_market_data.h"
#include "medals/engine/config_file_utility.h"
#include "medals/medals_test_support.h"
#include "medals/store/medal_list_requests.h"
#include "medals/store/ui_medals_mgr.h"
#include "net/net_test_support.h"
#include "platform/device/reachability.h"
#include "platform/testing/http_test_server.h"

using platform::Value;

namespace {

using namespace medals_testing;
namespace key = medal_counter;

class MedalsModuleTest : public MedalsTest {};

TEST_F(MedalsModuleTest, ScreensBelowTheMedalsReportTheirUse) {
  EventLog log;
  bool historyStatusAsked = false;
  answerDeviceStatus([&historyStatusAsked] {
    historyStatusAsked = true;
    return HistoryDeviceStatus{};
  });
  installMedalsModule();

  ASSERT_TRUE(medalEventsPort().isInstalled());
  MedalEventsPort& events = *medalEventsPort().get();
  events.onUseSystemFuction(MedalFunctionClear);   // the memory boost
  events.onUseSystemFuction(MedalFunctionSystem);  // the storage clean
  events.onUseSystemFuction(MedalFunctionSystem);  // the device information, right after
  events.onUseSystemFuction(MedalFunctionChargingHistory);
  events.onUseSystemFuction(MedalFunctionSettings);
  events.onFeedBackByChannel("feedback.email");
  EXPECT_EQ(log.events, (std::vector<PostedEvent>{{8, 2, 0}, {8, 5, 0}, {8, -1, 0}, {8, 7, 0}, {8, 9, 0}, {11, 0, 0}}));
  EXPECT_TRUE(counters().flag(key::isFeedBack_By_Email));
  deviceStatusPort().get()->updateDataStatus();
  EXPECT_TRUE(historyStatusAsked) << "the ports already installed stay";
}

TEST_F(MedalsModuleTest, ServerRulesReadTheUsageCounters) {
  EXPECT_FALSE(PredicateUtility::predicateCheck(Value("environment.useQuicken_All >= 0")));
  installMedalsModule();
  counters().setCount(key::useQuicken_All, 3);
  EXPECT_TRUE(PredicateUtility::predicateCheck(Value("environment.useQuicken_All >= 3")));
  EXPECT_FALSE(PredicateUtility::predicateCheck(Value("environment.uqa >= 3")));
}

// The web market's rule reads the live counters through a copy: judging it changes none of them.
TEST_F(MedalsModuleTest, WebMarketRuleReadsACopyOfTheCounters) {
  const platform::Dictionary reply{{"code", "0"},
                                   {"flag", "1"},
                                   {"pattern_str", "environment.useQuicken_All >= 3 AND environment.isFeedBack_By_Email != 0"},
                                   {"url", "https://m.example/"}};
  installMedalsModule();
  counters().setCount(key::useQuicken_All, 3);
  EXPECT_EQ(WebMarketSwitch::decide(reply), false) << "no feedback yet";
  counters().setFlag(key::isFeedBack_By_Email, true);
  EXPECT_EQ(WebMarketSwitch::decide(reply), true);
  const Value copy = medalCheckValuePort().get()->medalCountersCopy();
  counters().setCount(key::useQuicken_All, 9);
  EXPECT_EQ(copy["useQuicken_All"].intValue(), 3) << "a separate copy";
}

TEST_F(MedalsModuleTest, LaunchAsksForTheServerListAndForRanks) {
  MedalHubServer hub;
  UiMedalsMgr::sharedSingleton().addNewMedal(
      MedalUiAbstract::UiMedalfromDictionary({{"id", Value(17)}, {"sid", Value(1)}}));
  medalsDownloadNewRemoteMedals();
  medalsSynRankAndBeats();
  EXPECT_EQ(hub.rankRequests(false), (std::vector<std::vector<MedalRankItem>>{{{17, 1}}}));
}

TEST_F(MedalsModuleTest, MessageStoreKeepsRecordsInTheirDictionaryForm) {
  Value record = medalRecordFromDictionary(Value::dictionary({{"id", 1002}, {"sid", 0}, {"new", true}}));
  ASSERT_TRUE(record.objectAs<MedalUiAbstract>());
  EXPECT_EQ(medalRecordToDictionary(record), Value::dictionary({{"id", 1002}, {"sid", 0}, {"new", true}}));
  EXPECT_FALSE(medalRecordName(record).empty());
  EXPECT_TRUE(medalRecordFromDictionary(Value("x")).isNil());
  EXPECT_TRUE(medalRecordToDictionary(Value(3)).isNil());
  EXPECT_EQ(medalRecordName(Value()), "");
}

// The module joined to the market's request hub, over the loopback server.
class MedalsOverTheHubTest : public MedalsTest {
 protected:
  void SetUp() override {
    MedalsTest::SetUp();
    nettest::pointHostsAt(server.url(""));
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
    UiMedalsMgr::sharedSingleton().addNewMedal(medal);
    installMedalsModule();
  }

  platform::testing::HttpTestServer server;
  std::shared_ptr<MedalUiAbstract> medal =
      MedalUiAbstract::UiMedalfromDictionary({{"id", Value(17)}, {"sid", Value(1)}});
};

TEST_F(MedalsOverTheHubTest, LaunchRequestsReachTheServerSignedAndTheRankReplyUpdatesTheMedal) {
  server.route("/rpc/Medal/getMrank",
               platform::testing::Reply{.body = R"({"data":{"rank":[{"bid":17,"id":1,"n":7,"b":0.5}]}})"});
  server.route("/rpc/Medal/dispatch", platform::testing::Reply{.body = R"({"errno":0,"medals":[]})"});
  medalsDownloadNewRemoteMedals();
  medalsSynRankAndBeats();
  settle();
  ASSERT_EQ(medal->nRank(), 7);
  EXPECT_FLOAT_EQ(medal->nBeat(), 0.5f);
  settle();
  ASSERT_EQ(server.requests().size(), 2u);
  std::vector<std::string> paths;
  for (const auto& request : server.requests()) {
    paths.push_back(request.path);
    if (request.path != "/rpc/Medal/getMrank") continue;
    const platform::testing::HeaderList fields = request.formFields();
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].second, R"([{"bid":17,"id":1}])");
    EXPECT_EQ(fields[1].first, "udid");
    EXPECT_EQ(fields[2].first, "key");
    EXPECT_EQ(fields[2].second, ConfigFileUtility::getDataCheckValue(fields[1].second));
  }
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{"/rpc/Medal/dispatch", "/rpc/Medal/getMrank"}));
  EXPECT_FALSE(MedalListRequests::isListRequestSending());
}

TEST_F(MedalsOverTheHubTest, HostileRankRepliesChangeNothing) {
  const std::string bodies[] = {
      "not json at all",
      R"({"data":{"rank":"17"}})",
      R"({"data":{"rank":[{"bid":17,"id":1,"n":"7; DROP","b":[0.5]}]}})",
      R"({"data":{"rank":[{"bid":17,"id":1,"n":9,"b":1e300}]}})",
  };
  for (const std::string& body : bodies) {
    server.route("/rpc/Medal/getMrank", platform::testing::Reply{.body = body});
    std::vector<int> statuses;
    MedalRankRequests::sendRequestGetRankAndBeat({17, 1}, [&](int status, int type, const Value& reply) {
      statuses.push_back(status);
      UiMedalsMgr::sharedSingleton().onRequestReturn(status, type, reply);
    });
    settle();
    ASSERT_FALSE(statuses.empty()) << body;
    EXPECT_EQ(medal->nRank(), 1) << body;
    EXPECT_FLOAT_EQ(medal->nBeat(), -1) << body;
  }
  EXPECT_EQ(server.requests().size(), 4u);
}

TEST_F(MedalsOverTheHubTest, UnrankedMedalsSendNothingAndWithoutNetworkTheListAnswersAtOnce) {
  int replies = 0;
  MedalRankRequests::sendRequestGetRanksAndBeats({{1, 1}, {20, 1}},
                                                          [&](int, int, const Value&) { ++replies; });
  EXPECT_EQ(MedalNetwork::sharedSingleton().requestsInFlight(), 0u);
  platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
  std::vector<int> statuses;
  MedalListRequests::sendRequestDownloadNewMedals(
      [&](int status, int, const Value&) { statuses.push_back(status); });
  EXPECT_EQ(statuses, std::vector<int>{MedalRankRequests::kStatusNoNetwork});
  EXPECT_EQ(replies, 0);
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
