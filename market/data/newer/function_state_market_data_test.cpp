/*
 * Runs the promoted market entry against a local HTTP server and feeds template replies straight
 * to the web-market switch. The fixture sets the language, the market switch and the hosts before
 * a request goes out; its helper then routes one reply, sends the request and waits for the
 * notification, and the tests read the shared configuration. The configuration, the clock and the
 * display flag carry over from one step to the next, so the order of steps inside a test matters.
 */
#include "market/data/newer/function_state_market_data.h"

#include <gtest/gtest.h>

#include "net/net_test_support.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/json.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"

namespace {

using platform::Dictionary;
using platform::Value;
using platform::testing::Reply;

constexpr const char* kPromotedPath = "/corvane/OptimizeLinkConfig.php";

// Starts from a reply that shows the row and overrides single keys: changes at the top level,
// dataChanges inside "data". An override replaces the whole value, so a new "info" of {"u": 1} no
// longer holds the "id" of 42.
Value promoted(Dictionary changes = {}, Dictionary dataChanges = {}) {
  Dictionary data{{"r_word", Value(Dictionary{{"zh-Hans", "3款限免"}})},
                  {"l_word", Value(Dictionary{{"zh-Hans", "今日推荐"}})},
                  {"type", "2"},
                  {"info", Value(Dictionary{{"id", "42"}})}};
  for (auto& [key, value] : dataChanges) data[key] = value;
  Dictionary reply{{"code", "0"}, {"flag", "1"}, {"data", Value(data)}};
  for (auto& [key, value] : changes) reply[key] = value;
  return Value(reply);
}

class PromotedMarketApp : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Languages::setPreferred({"zh-Hans"});
    // The market switch has to be on before the first request, since the entry is asked for only
    // with it set.
    ASSERT_TRUE(platform::writePropertyList(Value(Dictionary{{"i.s.a", 1}}),
                                            platform::Sandbox::current().documentsPath() + "/remote_cfg.cfg"));
    nettest::pointHostsAt(server.url(""));
  }

  // Answers the request with the reply (an object) and waits until the data has taken it.
  void answer(const Value& reply) {
    // The reply travels as JSON text, which keeps a number apart from a text: "code" 0 arrives as
    // a number and "0" as a text, the difference several cases rest on.
    server.route(kPromotedPath, Reply{.body = platform::writeJSON(reply).value_or("")});
    bool taken = false;
    // The observer is registered before the request is sent, so an answer cannot slip past it. It
    // is declared after taken and is therefore destroyed first, while the flag it refers to still
    // exists.
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        FunctionStateMarketData::kInfoNotification, nullptr, [&taken](const platform::Notification&) { taken = true; });
    FunctionStateMarketData::sharedSingleton().requestMarketAppPushInfo();
    ASSERT_TRUE(platform::testing::settle());
    // The notification is expected for replies that hide the row too; it tells that the reply was
    // taken, not that it was accepted. A failed assertion leaves only this helper, and the calling
    // loop goes on with its next case.
    ASSERT_TRUE(taken);
  }

  platform::testing::HttpTestServer server;
};

TEST_F(PromotedMarketApp, TheRowShowsOnlyForAWellFormedConfiguration) {
  // The rows after the first bend the valid reply in one respect. The same number id hides the row
  // under type 2 but not under type 4, because the shape of "info" is checked by type.
  const struct {
    const char* name;
    Value reply;
    bool shows;
  } cases[] = {
      {"valid", promoted(), true},
      {"code as a number", promoted({{"code", 0}}), false},
      {"flag not 1", promoted({{"flag", "0"}}), false},
      {"a number among the texts", promoted({}, {{"r_word", Value(Dictionary{{"zh-Hans", 3}})}}), false},
      {"type 2 with a number id", promoted({}, {{"info", Value(Dictionary{{"id", 42}})}}), false},
      {"type 3 with a number value", promoted({}, {{"type", "3"}, {"info", Value(Dictionary{{"u", 1}})}}), false},
      {"type 4 with anything", promoted({}, {{"type", "4"}, {"info", Value(Dictionary{{"id", 42}})}}), true},
  };
  for (const auto& c : cases) {
    answer(c.reply);
    EXPECT_EQ(FunctionStateMarketData::sharedSingleton().isNeedShowPushMarketAppInfo(), c.shows) << c.name;
    // The row's data must be nil exactly when the row is hidden, so a caller may test either one.
    EXPECT_EQ(FunctionStateMarketData::sharedSingleton().promotedApp().isNil(), !c.shows) << c.name;
  }
  // A reply that is not an object keeps the last configuration.
  server.route(kPromotedPath, Reply{.body = "[1]"});
  // The last case above left a configuration that shows, so a row still showing after this reply
  // means the list did not replace it.
  FunctionStateMarketData::sharedSingleton().requestMarketAppPushInfo();
  ASSERT_TRUE(platform::testing::settle());
  // Seven cases and this reply make eight hits with the clock never moved, so
  // requestMarketAppPushInfo is not held back by the daily interval.
  ASSERT_EQ(server.hits(kPromotedPath), 8);
  EXPECT_TRUE(FunctionStateMarketData::sharedSingleton().isNeedShowPushMarketAppInfo());
}

// Walks the conditions around one day's boundary. Only the first and the last call may reach the
// server; the three between fail on the interval, the web market and the language in turn.
TEST_F(PromotedMarketApp, OneRequestADayAndNoneForOtherLanguagesOrAWebMarket) {
  server.route(kPromotedPath, Reply{.body = platform::writeJSON(promoted()).value_or("")});
  FunctionStateMarketData& data = FunctionStateMarketData::sharedSingleton();
  data.requestPushMarketAppDetail();
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_EQ(server.hits(kPromotedPath), 1);
  // One second short of the 86400 the interval asks for, so the next call must stay silent; the
  // further second below makes the request due.
  platform::testing::clock().advance(86399);
  data.requestPushMarketAppDetail();
  platform::testing::clock().advance(1);
  WebMarketSwitch::setWebViewDisplayFlag(true);
  data.requestPushMarketAppDetail();
  WebMarketSwitch::setWebViewDisplayFlag(false);
  platform::Languages::setPreferred({"en"});
  data.requestPushMarketAppDetail();
  platform::Languages::setPreferred({"zh-Hans"});
  // Nothing blocks this call any more. It also shows that the refused calls did not count as the
  // day's request: had one of them restarted the interval, the total would stay at 1.
  data.requestPushMarketAppDetail();
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(server.hits(kPromotedPath), 2);
}

TEST(WebMarketSwitch, DecisionsFromTheTemplateReply) {
  const struct {
    const char* name;
    Dictionary reply;
    // An empty optional means the stored decision stays as it is, while false is a decision of its
    // own and replaces it.
    std::optional<bool> decision;
  } cases[] = {
      {"a failed request keeps the last", {{"code", -1}}, std::nullopt},
      {"code not 0 keeps the last", {{"code", "3"}, {"flag", "1"}}, std::nullopt},
      {"flag not 1", {{"code", "0"}, {"flag", "0"}, {"pattern_str", "TRUEPREDICATE"}, {"url", "https://m.example/"}}, false},
      {"holds with a web url", {{"code", "0"}, {"flag", "1"}, {"pattern_str", "appChannel >= 0 AND deviceVersion >= 0 AND info != nil"}, {"url", "https://m.example/"}}, true},
      {"holds with an empty url", {{"code", "0"}, {"flag", "1"}, {"pattern_str", "TRUEPREDICATE"}, {"url", ""}}, false},
      {"a javascript url", {{"code", "0"}, {"flag", "1"}, {"pattern_str", "TRUEPREDICATE"}, {"url", "javascript:alert(1)"}}, false},
      {"a file url", {{"code", "0"}, {"flag", "1"}, {"pattern_str", "TRUEPREDICATE"}, {"url", "file:///etc/passwd"}}, false},
      {"a malformed pattern", {{"code", "0"}, {"flag", "1"}, {"pattern_str", "appChannel >= ("}, {"url", "https://m.example/"}}, false},
      {"a key nothing defines", {{"code", "0"}, {"flag", "1"}, {"pattern_str", "cvnApp.noSuchThing == 1"}, {"url", "https://m.example/"}}, false},
  };
  // decide stores nothing, so the whole table can run before the stored flag is looked at.
  for (const auto& c : cases) EXPECT_EQ(WebMarketSwitch::decide(c.reply), c.decision) << c.name;
  // The steps from here pick rows by index: 3 holds with a web url, 0 is the failed request, 4 has
  // the empty url. A row inserted above them shifts these numbers.
  WebMarketSwitch::checkWhichViewWillDisplay(cases[3].reply);
  EXPECT_TRUE(WebMarketSwitch::getWebViewDisplayFlag());
  EXPECT_EQ(WebMarketSwitch::loadingUrl(), "https://m.example/");
  WebMarketSwitch::checkWhichViewWillDisplay(cases[0].reply);
  EXPECT_TRUE(WebMarketSwitch::getWebViewDisplayFlag()) << "a failed request keeps the decision";
  // Row 4 meets its pattern but has no url, which decides false and so clears the flag that row 3
  // had set.
  WebMarketSwitch::checkWhichViewWillDisplay(cases[4].reply);
  EXPECT_FALSE(WebMarketSwitch::getWebViewDisplayFlag());
}

}  // namespace
