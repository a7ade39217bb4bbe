#pragma once
// The market's promoted app for the home tab's tests: the server's configuration for it, taken by
// the market's data as it takes it at run time. The row shows only for a Chinese interface with the
// market switched on.

#include <gtest/gtest.h>

#include "market/data/newer/function_state_market_data.h"
#include "net/net_test_support.h"
#include "platform/foundation/json.h"
#include "platform/foundation/value.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"

namespace home_testing {

// Serves a well-formed configuration holding `data` ("l_word", "r_word", "type", "info") and waits
// until the market's data has taken it.
inline void servePromotedApp(platform::testing::HttpTestServer& server, const platform::Value& data) {
  nettest::pointHostsAt(server.url(""));
  const platform::Value reply = platform::Value::dictionary({{"code", "0"}, {"flag", "1"}, {"data", data}});
  server.route("/corvane/OptimizeLinkConfig.php", platform::testing::Reply{.body = platform::writeJSON(reply).value_or("")});
  FunctionStateMarketData::sharedSingleton().requestMarketAppPushInfo();
  ASSERT_TRUE(platform::testing::settle());
}

}  // namespace home_testing
