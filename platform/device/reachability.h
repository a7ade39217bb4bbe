#pragma once
// Whether the internet can be reached, and by which kind of network, as the phone's reachability
// monitor answers: NotReachable, ReachableViaWiFi or ReachableViaWWAN (the phone's numbers).
//
// The answer comes from the machine: reachable when the IPv4 routing table (<proc>/net/route) has
// a default route through an interface that is up, is not the loopback and has an address. The
// route's interface decides the kind: a cellular one (network_interfaces.h) is WWAN, any other
// counts as Wi-Fi. A host name answers the same as the internet route; no name is looked up.
//
// A started notifier polls on the main loop (every 2 s unless set otherwise) and posts
// kReachabilityChangedNotification, with the monitor as its object, when the status changes. Tests
// fix the status with setOverride, which running notifiers see on the next turn of the main loop.

#include <memory>
#include <optional>
#include <string>
#include "platform/foundation/member_timer.h"

namespace platform {

class Timer;

enum class NetworkStatus { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

inline constexpr const char* kReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";

class Reachability {
 public:
  static constexpr double kDefaultPollInterval = 2.0;

  static std::unique_ptr<Reachability> forInternetConnection();
  static std::unique_ptr<Reachability> forHostName(std::string hostName);
  ~Reachability();

  // Any thread.
  NetworkStatus currentStatus() const;
  bool isReachable() const { return currentStatus() != NetworkStatus::NotReachable; }
  const std::string& hostName() const { return hostName_; }

  // Main thread. True once polling; starting twice is harmless.
  bool startNotifier();
  void stopNotifier();

  // The machine's status (or the override) now. Any thread.
  static NetworkStatus systemStatus();
  // Any thread. Fixes the status everybody sees; nothing goes back to the machine's.
  static void setOverride(std::optional<NetworkStatus> status);
  // Main thread. Applies to notifiers started afterwards.
  static void setPollInterval(double seconds);

  Reachability(const Reachability&) = delete;
  Reachability& operator=(const Reachability&) = delete;

 private:
  explicit Reachability(std::string hostName) : hostName_(std::move(hostName)) {}
  void poll();

  friend struct ReachabilityRegistry;
  const std::string hostName_;
  MemberTimer timer_;
  NetworkStatus lastStatus_ = NetworkStatus::NotReachable;
};

}  // namespace platform
