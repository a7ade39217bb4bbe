/*
 * Reads the device's battery and can answer a recorded state in place of the real one for a short
 * while. recordCurrentState arms the hold, appControlWillEnterForeground starts its clock, and
 * batteryState both applies it and ends it. No timer is involved: the hold is over only when
 * somebody reads the state after the time has passed.
 */
#include "battery/core/k_device.h"

#include <cmath>

#include "battery/core/battery.h"
#include "platform/foundation/singleton.h"
#include "platform/device/device.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"

namespace {

constexpr std::int64_t kRecordedStateHoldSeconds = 6;

// Rounding down can shorten the hold by almost a second: a return at 100.9 is stored as 100, so a
// read at 106.0 counts 6 s and ends it after 5.1 s.
std::int64_t nowWholeSeconds() { return static_cast<std::int64_t>(std::floor(platform::nowSince1970())); }

}  // namespace

KDevice& KDevice::currentDevice() {
  return platform::Singleton<KDevice>::get("battery.KDevice", [] { return new KDevice; });
}

KDevice::KDevice() { platform::Device::current().setBatteryMonitoringEnabled(true); }

KDevice::~KDevice() = default;

int KDevice::batteryState() {
  const int deviceState = static_cast<int>(platform::Device::current().batteryState());
  // A record without a return to the foreground stays armed but has no effect yet, so the device's
  // state is answered.
  if (!isRecordState_ || appEnterForegroundTime_ == 0) return deviceState;
  // A clock set back since the return ends the hold rather than stretching it by as much.
  const std::int64_t sinceForeground = nowWholeSeconds() - appEnterForegroundTime_;
  if (sinceForeground >= 0 && sinceForeground < kRecordedStateHoldSeconds) return recordState_;
  // Both fields are cleared before the dispatch is posted, so observers that read the state then
  // get the device's value and the hold is not ended twice.
  isRecordState_ = false;
  appEnterForegroundTime_ = 0;
  if (deviceState != recordState_) {
    // Posted so that observers do not run inside the caller's read. The sampler is looked up when
    // the task runs, which avoids keeping a pointer to it and does not create one just to notify
    // it.
    platform::RunLoop::main().post([] {
      if (Battery* battery = Battery::existingInstance()) battery->dispatchBatteryStateChangeNotification();
    });
  }
  return deviceState;
}

float KDevice::batteryLevel() const { return platform::Device::current().batteryLevel(); }

platform::ScopedObservation KDevice::addStateNotificationObserver(const void* /*observer*/, NotificationHandler handler,
                                                                std::string name, const void* object) {
  return platform::NotificationCenter::defaultCenter().observe(std::move(name), object, std::move(handler));
}

platform::ScopedObservation KDevice::addLevelNotificationObserver(const void* /*observer*/, NotificationHandler handler,
                                                                std::string name, const void* object) {
  return platform::NotificationCenter::defaultCenter().observe(std::move(name), object, std::move(handler));
}

void KDevice::recordCurrentState() {
  // Read through batteryState() before the fields change: during a running hold this records the
  // held state again, not the device's. Zeroing the time then makes the new record wait for the
  // next return.
  recordState_ = batteryState();
  isRecordState_ = true;
  appEnterForegroundTime_ = 0;
}

// The time may stay set, because batteryState() tests the flag first and the next
// recordCurrentState() zeroes it.
void KDevice::unRecordCurrentState() { isRecordState_ = false; }

void KDevice::appControlWillEnterForeground(const void*, const platform::Value&) {
  appEnterForegroundTime_ = nowWholeSeconds();
}

void KDevice::appControlDidEnterbackground(const void*, const platform::Value&) {}
