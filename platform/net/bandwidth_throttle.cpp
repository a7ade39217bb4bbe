#include "platform/net/bandwidth_throttle.h"

#include <atomic>
#include <mutex>

#include "platform/device/reachability.h"
#include "platform/foundation/reset_registry.h"

namespace platform {

namespace {

std::atomic<bool> gThrottleOnCellular{false};
std::atomic<std::int64_t> gThrottledTransfers{0};

// Registered by the first change, so that each test starts with the throttle off.
void registerBandwidthThrottleReset() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    registerReset("platform.BandwidthThrottle", [] {
      gThrottleOnCellular = false;
      gThrottledTransfers = 0;
    });
  });
}

}  // namespace

void BandwidthThrottle::setThrottleOnCellular(bool throttle) {
  registerBandwidthThrottleReset();
  gThrottleOnCellular = throttle;
}

bool BandwidthThrottle::isThrottlingOnCellular() { return gThrottleOnCellular; }

std::int64_t BandwidthThrottle::limitForNewTransfer() {
  if (!gThrottleOnCellular) return 0;
  return Reachability::systemStatus() == NetworkStatus::ReachableViaWWAN ? kMaxCellularBytesPerSecond : 0;
}

std::int64_t BandwidthThrottle::throttledTransferCount() { return gThrottledTransfers; }

void BandwidthThrottle::countThrottledTransfer() {
  registerBandwidthThrottleReset();
  ++gThrottledTransfers;
}

}  // namespace platform
