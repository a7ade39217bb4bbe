#include <gtest/gtest.h>

#include "platform/device/reachability.h"
#include "platform/net/bandwidth_throttle.h"
#include "platform/foundation/clock.h"
#include "platform/net/net_test_support.h"
#include "platform/testing/settle.h"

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

// The rate, not only the switch: a body of a known size over the cellular route is told no sooner
// than its size over the limit on the clock, however fast the loopback carried it; over Wi-Fi the
// same body is told at once.
TEST_F(BandwidthThrottleTest, AThrottledDownloadTakesAtLeastItsSizeOverTheLimitOnTheClock) {
  constexpr std::int64_t kBytes = 2 * BandwidthThrottle::kMaxCellularBytesPerSecond;
  const std::string body(static_cast<std::size_t>(kBytes), 'c');
  server.route("/big", Reply{.body = body});
  BandwidthThrottle::setThrottleOnCellular(true);
  struct Case {
    NetworkStatus route;
    double leastSeconds;
    double mostSeconds;
  } cases[] = {
      {NetworkStatus::ReachableViaWiFi, 0, 0},
      {NetworkStatus::ReachableViaWWAN, 2.0, 2.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.route));
    Reachability::setOverride(c.route);
    RecordingDelegate delegate;
    double toldAt = -1;
    auto download = request("/big");
    download->setDelegate(&delegate);
    download->onFinished([&toldAt](HttpRequest&) { toldAt = monotonicSeconds(); });
    const double sentAt = monotonicSeconds();
    download->start();
    ASSERT_TRUE(settleFor(3, 0.25));
    ASSERT_GE(toldAt, 0) << "the download ended";
    EXPECT_EQ(delegate.body, body);
    EXPECT_GE(toldAt - sentAt, c.leastSeconds);
    EXPECT_LE(toldAt - sentAt, c.mostSeconds);
  }
  Reachability::setOverride(std::nullopt);
}

}  // namespace
}  // namespace platform::testing
