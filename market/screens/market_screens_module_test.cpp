/*
 * Runs the module's installer against a local server and checks that the home tab's links reach
 * the market's new-app count and its has-new flag. Host, network status and language are set
 * before the count is started.
 */
#include "market/screens/market_screens_module.h"

#include <gtest/gtest.h>

#include "market/data/check_free_limited_count.h"
#include "market/data/market_data_test_fixtures.h"
#include "net/net_test_support.h"
#include "platform/device/reachability.h"
#include "platform/foundation/languages.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "shell/home/home_links.h"

namespace {

TEST(MarketScreensModule, TheHomeTabsMarketLinksReachTheCountAndTheFlag) {
  platform::testing::HttpTestServer server;
  nettest::pointHostsAt(server.url(""));
  platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
  platform::Languages::setPreferred({"zh-Hans"});
  server.route("/data/v3-index.json", platform::testing::Reply{.body = marketfixture::json(marketfixture::marketIndex())});
  installMarketScreensModule();
  const HomeLinks& links = HomeLinks::shared();
  // -1 means that no reply came and -2 that the reply reported failure, so the checks after
  // settling can tell the two apart.
  int count = -1;
  ASSERT_TRUE(links.startFreeLimitedCount([&count](bool success, int newApps, std::string) {
    count = success ? newApps : -2;
  }));
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_NE(count, -1);
  EXPECT_EQ(count, 15);
  links.setMarketHasNew(true);
  EXPECT_TRUE(CheckFreeLimitedCount::marketHasNew());
}

}  // namespace
