/*
 * Derives a network status from the kernel's route table and the interface list, and lets monitors
 * announce when it changes. A started monitor joins a shared registry and sets a repeating timer;
 * each tick compares a new status with the remembered one and posts a notification if they differ.
 * An override in the registry is looked at before the machine, so direct queries and polls both
 * see it. The mutex covers the override and the interval, while the set of running monitors relies
 * on the main thread.
 */
#include "platform/device/reachability.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <set>
#include <sstream>

#include "platform/device/network_interfaces.h"
#include "platform/device/system_readers.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"

namespace platform {

// The monitors whose notifiers run, and the settings every monitor shares.
struct ReachabilityRegistry {
  std::mutex mutex;
  std::optional<NetworkStatus> override;
  double pollInterval = Reachability::kDefaultPollInterval;
  std::set<Reachability*> running;  // touched on the main thread only

  // Allocated once and never deleted, so a monitor destroyed during program exit can still take
  // itself out of the set.
  static ReachabilityRegistry& shared() {
    static ReachabilityRegistry* registry = [] {
      auto* r = new ReachabilityRegistry;
      registerReset("device.reachability", [r] { r->reset(); });
      return r;
    }();
    return *registry;
  }

  // Stopping a monitor erases it from running, so the loop walks a copy; erasing from the set
  // being walked would invalidate the iterator in use.
  void reset() {
    for (Reachability* monitor : std::set<Reachability*>(running)) monitor->stopNotifier();
    std::lock_guard lock(mutex);
    override.reset();
    pollInterval = Reachability::kDefaultPollInterval;
  }
};

namespace {

// The interface of the default route with the lowest metric, from <proc>/net/route.
std::optional<std::string> defaultRouteInterface() {
  auto text = files::readText(SystemReaders::procRoot() + "/net/route", kProcFileMaximumBytes);
  if (!text) return std::nullopt;
  std::istringstream lines(*text);
  std::string line;
  std::getline(lines, line);  // the column titles
  std::optional<std::string> best;
  long bestMetric = std::numeric_limits<long>::max();
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string iface, destination, gateway, flags, refCount, use, metric, mask;
    if (!(words >> iface >> destination >> gateway >> flags >> refCount >> use >> metric >> mask)) continue;
    constexpr long kRouteUp = 0x1;
    bool up = (std::strtol(flags.c_str(), nullptr, 16) & kRouteUp) != 0;
    long m = std::strtol(metric.c_str(), nullptr, 10);
    // A zero destination with a zero mask is the default route. With two such routes up at metrics
    // 100 and 600, the one at 100 is kept; on equal metrics the earlier line stays, because the
    // comparison is strict.
    if (destination == "00000000" && mask == "00000000" && up && m < bestMetric) {
      best = iface;
      bestMetric = m;
    }
  }
  return best;
}

NetworkStatus machineStatus() {
  auto routeInterface = defaultRouteInterface();
  if (!routeInterface) return NetworkStatus::NotReachable;
  for (const NetworkInterface& i : NetworkInterfaces::list()) {
    if (i.name != *routeInterface) continue;
    if (!i.up || i.kind == InterfaceKind::Loopback || i.ipv4.empty()) return NetworkStatus::NotReachable;
    return i.kind == InterfaceKind::Cellular ? NetworkStatus::ReachableViaWWAN : NetworkStatus::ReachableViaWiFi;
  }
  return NetworkStatus::NotReachable;
}

}  // namespace

std::unique_ptr<Reachability> Reachability::forInternetConnection() {
  return std::unique_ptr<Reachability>(new Reachability(""));
}

std::unique_ptr<Reachability> Reachability::forHostName(std::string hostName) {
  return std::unique_ptr<Reachability>(new Reachability(std::move(hostName)));
}

Reachability::~Reachability() { stopNotifier(); }

NetworkStatus Reachability::currentStatus() const { return systemStatus(); }

NetworkStatus Reachability::systemStatus() {
  ReachabilityRegistry& r = ReachabilityRegistry::shared();
  {
    // The lock ends before machineStatus runs, so other threads need not wait for its file reads.
    std::lock_guard lock(r.mutex);
    if (r.override) return *r.override;
  }
  return machineStatus();
}

bool Reachability::startNotifier() {
  if (timer_) return true;
  ReachabilityRegistry& r = ReachabilityRegistry::shared();
  double interval = 0;
  {
    // The interval is copied in a scope of its own because currentStatus below locks the same
    // mutex, which is not recursive.
    std::lock_guard lock(r.mutex);
    interval = r.pollInterval;
  }
  lastStatus_ = currentStatus();
  timer_.start(interval, true, [this](Timer&) { poll(); });
  r.running.insert(this);
  return true;
}

void Reachability::stopNotifier() {
  if (!timer_) return;
  timer_.stop();
  ReachabilityRegistry::shared().running.erase(this);
}

void Reachability::poll() {
  NetworkStatus now = currentStatus();
  if (now == lastStatus_) return;
  // Stored before posting, so an observer that leads to another poll does not get the same change
  // again.
  lastStatus_ = now;
  NotificationCenter::defaultCenter().post(kReachabilityChangedNotification, this);
}

void Reachability::setOverride(std::optional<NetworkStatus> status) {
  ReachabilityRegistry& r = ReachabilityRegistry::shared();
  {
    std::lock_guard lock(r.mutex);
    r.override = status;
  }
  RunLoop::main().post([&r] {
    // An observer called from poll may stop or destroy other monitors. The copy keeps the walk
    // valid, and the count check skips pointers that have left the set since the copy was made.
    for (Reachability* monitor : std::set<Reachability*>(r.running)) {
      if (r.running.count(monitor)) monitor->poll();
    }
  });
}

void Reachability::setPollInterval(double seconds) {
  ReachabilityRegistry& r = ReachabilityRegistry::shared();
  std::lock_guard lock(r.mutex);
  r.pollInterval = seconds > 0 ? seconds : Reachability::kDefaultPollInterval;
}

}  // namespace platform
