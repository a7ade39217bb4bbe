#include "market/data/older/check_free_limited_count.h"

#include <gtest/gtest.h>

#include "market/data/catalogue/data_manager.h"
#include "market/data/market_data_test_fixtures.h"
#include "net/net_test_support.h"
#include "platform/device/reachability.h"
#include "platform/foundation/json.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/run_loop.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"

namespace {

using platform::Value;
using platform::testing::Reply;
namespace fx = marketfixture;

struct Result {
  bool done = false;
  bool success = false;
  int count = -1;
  std::string name;
};

class CheckFreeLimitedCountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nettest::pointHostsAt(server.url(""));
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
  }

  Result check() {
    Result result;
    std::shared_ptr<CheckFreeLimitedCount> counter = CheckFreeLimitedCount::create();
    counter->setCompletion([&result](bool success, int count, const std::string& name) {
      result = {true, success, count, name};
      EXPECT_TRUE(platform::RunLoop::isMainThread());
    });
    EXPECT_TRUE(counter->start());
    counter.reset();  // a started check keeps itself
    EXPECT_TRUE(platform::testing::settle());
    EXPECT_TRUE(result.done);
    return result;
  }

  platform::testing::HttpTestServer server;
};

TEST(MarketChoice, ChineseInterfacesChooseTheNewerMarket) {
  for (const auto& [language, newer] : std::vector<std::pair<std::string, bool>>{
           {"zh-Hant", true}, {"zh-Hans-CN", true}, {"ja", false}, {"en", false}}) {
    platform::Languages::setPreferred({language});
    EXPECT_EQ(CheckFreeLimitedCount::isShowNewMarket(), newer) << language;
  }
}

TEST(MarketChoice, TheMarketHasNewFlagIsFalseUntilWritten) {
  EXPECT_FALSE(CheckFreeLimitedCount::marketHasNew());
  CheckFreeLimitedCount::setMarketHasNew(true);
  EXPECT_TRUE(CheckFreeLimitedCount::marketHasNew());
  CheckFreeLimitedCount::setMarketHasNew(false);
  EXPECT_FALSE(CheckFreeLimitedCount::marketHasNew());
}

TEST_F(CheckFreeLimitedCountTest, NewerMarketCountsTheIndexAppsNotSeenBefore) {
  platform::Languages::setPreferred({"zh-Hans"});
  DataManager::sharedSingleton().addAppInfoWithAppDic(fx::app(10));
  server.route("/data/v3-index.json", Reply{.body = fx::json(fx::marketIndex())});
  const Result result = check();
  EXPECT_TRUE(result.success);
  EXPECT_EQ(result.count, 14);  // 15 listed apps, 10 already seen
  EXPECT_EQ(result.name, fx::app(20, "zh-Hans")["n"].stringValue());
}

TEST_F(CheckFreeLimitedCountTest, OlderMarketComparesTodaysListWithTheStoredOne) {
  platform::Languages::setPreferred({"en"});
  DataManager::sharedSingleton().addTimeLimitAppsList(platform::parseJSON(fx::dayReply(fx::apps(1, 3), "2024-05-01")), 0);
  server.route("/data/lf-0.json", Reply{.body = fx::dayReply(fx::apps(2, 4), "2024-05-02")});
  const Result result = check();
  EXPECT_TRUE(result.success);
  EXPECT_EQ(result.count, 2);  // 4 and 5 are new
  EXPECT_EQ(server.lastRequest().query, "language=en");
  server.route("/data/lf-0.json", Reply{.body = "[1, 2]"});
  const Result notADictionary = check();
  EXPECT_TRUE(notADictionary.success);
  EXPECT_EQ(notADictionary.count, 0);
}

TEST_F(CheckFreeLimitedCountTest, FailuresAndNoNetwork) {
  platform::Languages::setPreferred({"en"});
  server.route("/data/lf-0.json", Reply{.status = 500});
  const Result failed = check();
  EXPECT_FALSE(failed.success);
  EXPECT_EQ(failed.count, 0);
  platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
  EXPECT_FALSE(CheckFreeLimitedCount::create()->start());
}

}  // namespace
