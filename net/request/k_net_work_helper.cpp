#include "net/request/k_net_work_helper.h"

#include <memory>

#include "platform/device/reachability.h"

namespace {

platform::NetworkStatus readInternetRoute() {
  std::unique_ptr<platform::Reachability> internet = platform::Reachability::forInternetConnection();
  internet->startNotifier();
  const platform::NetworkStatus status = internet->currentStatus();
  internet->stopNotifier();
  return status;
}

}  // namespace

kNetWorkHelper& kNetWorkHelper::Instance() {
  // Stateless: one object for the process, never destroyed.
  static auto* helper = new kNetWorkHelper;
  return *helper;
}

bool kNetWorkHelper::IsHaveNetWork() const { return readInternetRoute() != platform::NetworkStatus::NotReachable; }

bool kNetWorkHelper::IsWifiWorking() const { return readInternetRoute() == platform::NetworkStatus::ReachableViaWiFi; }
