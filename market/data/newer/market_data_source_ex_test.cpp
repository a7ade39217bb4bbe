#include "market/data/newer/market_data_source_ex.h"

#include <gtest/gtest.h>

#include "market/data/market_data_test_fixtures.h"
#include "net/net_test_support.h"
#include "platform/foundation/languages.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using platform::testing::Reply;
namespace fx = marketfixture;

struct ExAnswers : MarketDataSourceExDelegate {
  std::vector<std::pair<int, bool>> answers;
  std::vector<Value> replies;
  void marketDataSourceExResponse(MarketDataSourceEx&, const Value& reply, bool success,
                                  const MarketDataSourceExDelegateItem& item) override {
    answers.emplace_back(item.type, success);
    replies.push_back(reply);
  }
};

TEST(MarketDataSourceExTest, AnswersEachRequestOnceAndKeepsItsOwnModel) {
  platform::testing::HttpTestServer server;
  platform::Languages::setPreferred({"zh-Hans"});
  nettest::pointHostsAt(server.url(""));
  server.route("/data/v3-index.json", Reply{.body = fx::json(fx::marketIndex())});
  server.route("/data/new-rec.json", Reply{.body = fx::listReply({Value(Dictionary{{"data", Value(fx::apps(1, 2))}})})});
  server.route("/data/web-search-index.json",
               Reply{.body = R"({"errno":"0","rec_data":[{"id":1}],"hot_data":[{"kw":"天气"}]})"});
  server.route("/search", Reply{.body = R"({"errno":0,"data":[]})"});
  MarketDataSourceEx& source = MarketDataSourceEx::sharedSingleton();
  auto answers = std::make_shared<ExAnswers>();
  source.sendRequestDownloadRootAppItemsWithDelegate(answers, {});
  source.sendRequestDownloadHotRecommendListWithDelegate(answers, {});
  source.sendRequestDownloadSearchIndexWithDelegate(answers);
  source.getSearchResultArrayWithUserInput("天气", answers);
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_EQ(answers->answers.size(), 4u);
  std::sort(answers->answers.begin(), answers->answers.end());
  EXPECT_EQ(answers->answers, (std::vector<std::pair<int, bool>>{{0, true}, {1, false}, {2, true}, {3, false}}));
  Array types;
  for (const Value& section : source.aryRootLists.arrayItems()) types.push_back(section["mrk_type"]);
  EXPECT_EQ(types, Value::array({"0", "1", "2", "6", "4", "5"}).arrayItems());
  EXPECT_EQ(source.dicRootLists["8"].count(), 1u);
  EXPECT_EQ(source.allHotWordArray.count(), 1u);
  EXPECT_EQ(source.aryListHotRecommendListDics.count(), 0u);  // type 3 never passes its check
  EXPECT_EQ(source.requestsInFlight(), 0u);

  source.sendRequestDownloadSearchIndexWithDelegate(answers);
  source.cancelRequest(answers.get());
  EXPECT_EQ(source.requestsInFlight(), 0u);
  source.getSearchResultArrayWithUserInput("x", answers);
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_EQ(answers->answers.size(), 5u);
  EXPECT_EQ(answers->answers.back().first, 1);  // the cancelled search index never answered

  // One request dropped by its record: the other of the same delegate still answers.
  const MarketDataSourceExDelegateItem& dropped =
      source.start(server.url("/data/web-search-index.json"), MarketDataSourceEx::kSearchIndex, {}, answers);
  source.getSearchResultArrayWithUserInput("y", answers);
  source.cancelRequestWithDelegateItem(dropped);
  EXPECT_EQ(source.requestsInFlight(), 1u);
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_EQ(answers->answers.size(), 6u);
  EXPECT_EQ(answers->answers.back().first, 1);
}

}  // namespace
