/*
 * Passes battery notices on to registered callbacks. The constructor subscribes to the platform's
 * state and level notices through KDevice. Each notice arrives at a virtual handler, which by
 * default dispatches the matching observer list, so a derived sampler can override the handler to
 * filter or re-read first. The dispatch hands the sampler itself to the callbacks, which then ask
 * it for the level or state they need.
 */
#include "battery/core/cvn_battery_common.h"

#include "battery/core/k_device.h"
#include "platform/device/device_battery.h"

namespace {

// Matches on the target pointer alone. Records made through observeLevelChange and
// observeStateChange carry a null target, so removing by a real pointer cannot hit them; they end
// with their token.
void removeFirst(platform::ObserverList<BatteryOberver>& observers, const void* target) {
  observers.removeFirstWhere([target](const BatteryOberver& observer) { return observer.target == target; });
}

}  // namespace

CvnBatteryCommon::CvnBatteryCommon() {
  KDevice& device = KDevice::currentDevice();
  // The lambdas capture a bare this. That holds because the tokens are members, so the
  // subscriptions end with the sampler. The handlers are called through this when a notice
  // arrives, so an override in a derived class is the one that runs.
  deviceStateObservation_ = device.addStateNotificationObserver(
      this, [this](const platform::Notification& n) { onBatteryStateChangeNotification(n); },
      platform::kDeviceBatteryStateDidChangeNotification, nullptr);
  deviceLevelObservation_ = device.addLevelNotificationObserver(
      this, [this](const platform::Notification& n) { onBatteryLevelChangeNotification(n); },
      platform::kDeviceBatteryLevelDidChangeNotification, nullptr);
}

CvnBatteryCommon::~CvnBatteryCommon() = default;

void CvnBatteryCommon::addLevelChangeObserver(const void* target, Selector selector) {
  arrayLevelChangeObserver_.addHeld({target, std::move(selector)});
}

void CvnBatteryCommon::addStateChangeObserver(const void* target, Selector selector) {
  arrayStateChangeObserver_.addHeld({target, std::move(selector)});
}

platform::ScopedObservation CvnBatteryCommon::observeLevelChange(Selector selector) {
  return arrayLevelChangeObserver_.hold({nullptr, std::move(selector)});
}

platform::ScopedObservation CvnBatteryCommon::observeStateChange(Selector selector) {
  return arrayStateChangeObserver_.hold({nullptr, std::move(selector)});
}

void CvnBatteryCommon::removeLevelChangeObserver(const void* target) { removeFirst(arrayLevelChangeObserver_, target); }

void CvnBatteryCommon::removeStateChangeObserver(const void* target) { removeFirst(arrayStateChangeObserver_, target); }

void CvnBatteryCommon::dispatch(const platform::ObserverList<BatteryOberver>& observers, CvnBatteryCommon& sampler) {
  observers.forEach([&sampler](BatteryOberver& observer) {
    // A record may hold an empty selector, and calling an empty std::function throws.
    if (observer.selector) observer.selector(sampler);
  });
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
