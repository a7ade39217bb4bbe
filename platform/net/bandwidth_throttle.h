#pragma once
// The HTTP client's class-wide bandwidth limit on the cellular network. When switched on, every
// transfer that starts while the internet route is cellular (Reachability: ReachableViaWWAN) is
// held to kMaxCellularBytesPerSecond each way, so that a page of pictures does not eat the user's
// data plan at full speed; over Wi-Fi nothing is held back. The route is read when a transfer (or a
// retry of it) starts. Any thread.

#include <cstdint>

namespace platform {

class BandwidthThrottle {
 public:
  static constexpr std::int64_t kMaxCellularBytesPerSecond = 14800;

  static void setThrottleOnCellular(bool throttle);
  static bool isThrottlingOnCellular();
  // The bytes a second a transfer starting now may move, 0 for no limit.
  static std::int64_t limitForNewTransfer();
  // How many transfers started with a limit since the process began (or the last reset).
  static std::int64_t throttledTransferCount();
  static void countThrottledTransfer();
};

}  // namespace platform
