#include "net/request/k_net_work_helper.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/device/reachability.h"

namespace {

// The two questions over each route: a cellular route is a network but not Wi-Fi.
TEST(NetWorkHelper, ACellularRouteIsANetworkButNotWiFi) {
  const struct {
    platform::NetworkStatus route;
    bool network;
    bool wifi;
  } cases[] = {
      {platform::NetworkStatus::ReachableViaWWAN, true, false},
      {platform::NetworkStatus::ReachableViaWiFi, true, true},
      {platform::NetworkStatus::NotReachable, false, false},
  };
  kNetWorkHelper& helper = kNetWorkHelper::Instance();
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.route));
    platform::Reachability::setOverride(c.route);
    EXPECT_EQ(helper.IsHaveNetWork(), c.network);
    EXPECT_EQ(helper.IsWifiWorking(), c.wifi);
  }
  platform::Reachability::setOverride(std::nullopt);
}

}  // namespace
