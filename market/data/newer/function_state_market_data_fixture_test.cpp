// The promoted market entry and the web-market template as the fixture server answers them: every
// variant of the configuration host reaches the data through the real requests, and the web-market
// rule reads the medal counters only through the medals' port.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "market/data/hub/medal_check_value_port.h"
#include "market/data/hub/medal_network.h"
#include "market/data/newer/function_state_market_data.h"
#include "net/fixture_servers.h"
#include "platform/device/reachability.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/sandbox.h"
#include "platform/net/server_hosts.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"

namespace {

using platform::Dictionary;
using platform::Value;

class MarketConfigFixtureAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Languages::setPreferred({"zh-Hans"});
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
    // The market switch on, as the remote switches left it.
    ASSERT_TRUE(platform::writePropertyList(Value(Dictionary{{"i.s.a", 1}}),
                                            platform::Sandbox::current().documentsPath() + "/remote_cfg.cfg"));
    std::string error;
    server = startFixtureServers({.logSink =
                                      [this](const std::string& line) {
                                        std::lock_guard lock(logMutex);
                                        log.push_back(line);
                                      }},
                                 &error);
    ASSERT_TRUE(server) << error;
  }
  void TearDown() override { platform::Reachability::setOverride(std::nullopt); }

  // The configuration host answers from the variant under the prefix ("" for the plain answers).
  void useVariant(const std::string& prefix) {
    for (const char* host : {"config", "config-intl"}) {
      platform::ServerHosts::shared().set(host, server->baseUrl("config") + prefix);
    }
  }

  // Asks for the promoted entry and waits until the server has answered and every callback ran.
  void fetchPromoted(const std::string& prefix) {
    useVariant(prefix);
    const std::size_t before = answeredCount("/corvane/OptimizeLinkConfig.php");
    FunctionStateMarketData::sharedSingleton().requestMarketAppPushInfo();
    ASSERT_TRUE(platform::testing::settle());
    ASSERT_GT(answeredCount("/corvane/OptimizeLinkConfig.php"), before) << prefix;
  }

  // The template reply of the variant, as the request hub hands it to the web-market switch.
  Dictionary fetchTemplate(const std::string& prefix) {
    useVariant(prefix);
    platform::testing::clock().advance(MedalNetwork::kTemplateIntervalSeconds);  // one request a day
    std::optional<Dictionary> reply;
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        medal_network::kCheckWhichViewDisplayNotification, nullptr,
        [&reply](const platform::Notification& note) { reply = note.userInfo; });
    MedalNetwork::sharedSingleton().sendRequestToCheckWhichViewWillDisplay();
    EXPECT_TRUE(platform::testing::settle());
    EXPECT_TRUE(reply.has_value()) << prefix;
    return reply.value_or(Dictionary{});
  }

  std::size_t answeredCount(const std::string& path) {
    std::lock_guard lock(logMutex);
    std::size_t count = 0;
    for (const std::string& line : log) count += line.find(path) != std::string::npos ? 1 : 0;
    return count;
  }

  std::mutex logMutex;
  std::vector<std::string> log;
  std::unique_ptr<platform::fixtures::FixtureServer> server;
};

TEST_F(MarketConfigFixtureAnswers, EveryPromotedVariantShowsOrHidesTheRow) {
  const struct {
    const char* prefix;
    bool shows;
    const char* type;
  } cases[] = {
      {"", true, "2"},
      {"/type1", true, "1"},
      {"/type3", true, "3"},
      {"/type4", true, "4"},
      {"/hidden", false, ""},
      {"/hostile/code-number", false, ""},
      {"/hostile/word-number", false, ""},
      {"/hostile/id-number", false, ""},
  };
  FunctionStateMarketData& data = FunctionStateMarketData::sharedSingleton();
  for (const auto& c : cases) {
    fetchPromoted(c.prefix);
    EXPECT_EQ(data.isNeedShowPushMarketAppInfo(), c.shows) << c.prefix;
    if (!c.shows) continue;
    const Value promoted = data.promotedApp();
    EXPECT_EQ(promoted["type"].stringValue(), c.type) << c.prefix;
    for (const char* language : {"zh-Hans", "zh-Hant", "ja", "en"}) {
      EXPECT_FALSE(promoted["l_word"][language].stringValue().empty()) << c.prefix << " " << language;
      EXPECT_FALSE(promoted["r_word"][language].stringValue().empty()) << c.prefix << " " << language;
    }
  }
  // An answer that is no JSON object keeps the last configuration (the rejected one).
  fetchPromoted("");
  ASSERT_TRUE(data.isNeedShowPushMarketAppInfo());
  fetchPromoted("/hostile/not-json");
  EXPECT_TRUE(data.isNeedShowPushMarketAppInfo());
  EXPECT_EQ(data.promotedApp()["l_word"]["en"].stringValue(), "Editor's pick");
}

// Counters the medals would hand over: a plain dictionary answers the same key paths.
class FixedCounters final : public MedalCheckValuePort {
 public:
  Value medalCountersCopy() const override { return Value(Dictionary{{"useTimes", 7200}}); }
};

TEST_F(MarketConfigFixtureAnswers, EveryTemplateVariantDecidesTheWebMarket) {
  medalCheckValuePort().install(std::make_shared<FixedCounters>());
  const struct {
    const char* prefix;
    std::optional<bool> decision;
  } cases[] = {
      {"", false},
      {"/web", true},
      {"/web-empty-url", false},
      {"/web-rule-fails", false},
      {"/rejected", std::nullopt},
      {"/hostile/pattern", false},
      {"/hostile/script-url", false},
      {"/hostile/file-url", false},
  };
  for (const auto& c : cases) EXPECT_EQ(WebMarketSwitch::decide(fetchTemplate(c.prefix)), c.decision) << c.prefix;
  WebMarketSwitch::checkWhichViewWillDisplay(fetchTemplate("/web"));
  EXPECT_TRUE(WebMarketSwitch::getWebViewDisplayFlag());
  EXPECT_EQ(WebMarketSwitch::loadingUrl(), server->baseUrl("market") + "/app/");
}

// The rule's "environment" is the medal counters: without the medals it holds for no counter.
TEST(WebMarketSwitchCounters, TheRuleReadsTheMedalCountersOnlyThroughThePort) {
  const Dictionary reply{{"code", "0"},
                         {"flag", "1"},
                         {"pattern_str", "environment.useTimes >= 3600"},
                         {"url", "https://m.example/"}};
  EXPECT_EQ(WebMarketSwitch::decide(reply), false) << "no medal core installed";
  medalCheckValuePort().install(std::make_shared<FixedCounters>());
  EXPECT_EQ(WebMarketSwitch::decide(reply), true);
  Dictionary higher = reply;
  higher["pattern_str"] = "environment.useTimes >= 7201";
  EXPECT_EQ(WebMarketSwitch::decide(higher), false);
}

}  // namespace
