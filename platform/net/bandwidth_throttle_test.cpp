#include <gtest/gtest.h>

#include "platform/device/reachability.h"
#include "platform/net/bandwidth_throttle.h"
#include "platform/net/net_test_support.h"

namespace platform::testing {
namespace {

using BandwidthThrottleTest = NetTest;

TEST_F(BandwidthThrottleTest, OnlyTheCellularRouteIsHeldBackAndOnlyWhileSwitchedOn) {
  const struct {
    bool on;
    NetworkStatus route;
    std::int64_t limit;
  } cases[] = {
      {false, NetworkStatus::ReachableViaWWAN, 0},
      {true, NetworkStatus::ReachableViaWWAN, BandwidthThrottle::kMaxCellularBytesPerSecond},
      {true, NetworkStatus::ReachableViaWiFi, 0},
      {true, NetworkStatus::NotReachable, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.route) * 10 + c.on);
    BandwidthThrottle::setThrottleOnCellular(c.on);
    Reachability::setOverride(c.route);
    EXPECT_EQ(BandwidthThrottle::limitForNewTransfer(), c.limit);
  }
  Reachability::setOverride(std::nullopt);
}

TEST_F(BandwidthThrottleTest, ATransferOverCellularIsThrottledAndStillArrivesWhole) {
  const std::string body(4000, 'b');
  server.route("/page", Reply{.body = body});
  BandwidthThrottle::setThrottleOnCellular(true);

  Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
  EXPECT_EQ(text(request("/page")->sendSynchronously().body), body);
  EXPECT_EQ(BandwidthThrottle::throttledTransferCount(), 0);

  Reachability::setOverride(NetworkStatus::ReachableViaWWAN);
  const HttpResponse throttled = request("/page")->sendSynchronously();
  EXPECT_TRUE(throttled.isSuccessStatus());
  EXPECT_EQ(text(throttled.body), body);
  EXPECT_EQ(BandwidthThrottle::throttledTransferCount(), 1);
  Reachability::setOverride(std::nullopt);
}

}  // namespace
}  // namespace platform::testing
