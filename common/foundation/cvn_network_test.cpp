/*
 * Forces each network status through the reachability override and checks the answer of
 * isNetEnable, which takes no argument and so can be steered only that way. Only NotReachable must
 * give false.
 */
#include "common/foundation/cvn_network.h"

#include <gtest/gtest.h>

#include "platform/device/reachability.h"

namespace {

using platform::NetworkStatus;
using platform::Reachability;

TEST(CvnNetworkTest, ReachableByWiFiOrMobileNetwork) {
  struct Case {
    NetworkStatus status;
    bool enabled;
  } cases[] = {{NetworkStatus::NotReachable, false},
               {NetworkStatus::ReachableViaWiFi, true},
               {NetworkStatus::ReachableViaWWAN, true}};
  for (const Case& c : cases) {
    Reachability::setOverride(c.status);
    EXPECT_EQ(CvnNetwork::isNetEnable(), c.enabled) << static_cast<int>(c.status);
  }
}

}  // namespace
