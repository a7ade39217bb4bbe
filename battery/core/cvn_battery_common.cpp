#include "battery/core/cvn_battery_common.h"

#include <algorithm>

#include "battery/core/k_device.h"
#include "platform/device/device_battery.h"

namespace {

void removeFirst(std::vector<BatteryOberver>& observers, const void* target) {
  auto it = std::find_if(observers.begin(), observers.end(),
                         [target](const BatteryOberver& observer) { return observer.target == target; });
  if (it != observers.end()) observers.erase(it);
}

}  // namespace

CvnBatteryCommon::CvnBatteryCommon() {
  KDevice& device = KDevice::currentDevice();
  device.addStateNotificationObserver(
      this, [this](const platform::Notification& n) { onBatteryStateChangeNotification(n); },
      platform::kDeviceBatteryStateDidChangeNotification, nullptr);
  device.addLevelNotificationObserver(
      this, [this](const platform::Notification& n) { onBatteryLevelChangeNotification(n); },
      platform::kDeviceBatteryLevelDidChangeNotification, nullptr);
}

CvnBatteryCommon::~CvnBatteryCommon() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void CvnBatteryCommon::addLevelChangeObserver(const void* target, Selector selector) {
  arrayLevelChangeObserver_.push_back({target, std::move(selector)});
}

void CvnBatteryCommon::addStateChangeObserver(const void* target, Selector selector) {
  arrayStateChangeObserver_.push_back({target, std::move(selector)});
}

void CvnBatteryCommon::removeLevelChangeObserver(const void* target) { removeFirst(arrayLevelChangeObserver_, target); }

void CvnBatteryCommon::removeStateChangeObserver(const void* target) { removeFirst(arrayStateChangeObserver_, target); }

void CvnBatteryCommon::dispatch(const std::vector<BatteryOberver>& observers, CvnBatteryCommon& sampler) {
  for (std::size_t i = 0; i < observers.size(); ++i) {
    if (observers[i].selector) observers[i].selector(sampler);
  }
}

void CvnBatteryCommon::dispatchBatteryLevelChangeNotification() { dispatch(arrayLevelChangeObserver_, *this); }

void CvnBatteryCommon::dispatchBatteryStateChangeNotification() { dispatch(arrayStateChangeObserver_, *this); }

void CvnBatteryCommon::dispatchStateOnStart() {
  dispatchBatteryStateChangeNotification();
  dispatchBatteryLevelChangeNotification();
}

void CvnBatteryCommon::appControlWillSuspend(const void*, const platform::Value&) {}

void CvnBatteryCommon::appControlWillResume(const void*, const platform::Value&) {}

void CvnBatteryCommon::onBatteryStateChangeNotification(const platform::Notification&) {
  dispatchBatteryStateChangeNotification();
}

void CvnBatteryCommon::onBatteryLevelChangeNotification(const platform::Notification&) {
  dispatchBatteryLevelChangeNotification();
}
