/*
 * Turns a battery source's raw readings into whole percents and change notifications. A reading
 * passes through batteryPercentOf into fields guarded by the mutex, which the getters read from
 * other threads. The source pointer and its started flag are used without that lock, so they
 * belong to the main thread. The source is made and started on first need, and its callback leads
 * to sourceChanged, which compares, stores and then posts.
 */
#include "platform/device/device_battery.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/reset_registry.h"

namespace platform {

// Gives -1 for an unknown level and caps anything above 1 at 100. The small addition makes up for
// rounding: 0.29 * 100 comes out just under 29, which floor alone would turn into 28.
int batteryPercentOf(double level) {
  if (level < 0) return -1;
  return static_cast<int>(std::floor(std::min(level, 1.0) * 100 + 1e-9));
}

DeviceBattery& DeviceBattery::shared() {
  static DeviceBattery* battery = [] {
    auto* b = new DeviceBattery;
    registerReset("device.battery", [b] { b->reset(); });
    return b;
  }();
  return *battery;
}

void DeviceBattery::reset() {
  if (source_) source_->stop();
  source_.reset();
  sourceStarted_ = false;
  std::lock_guard lock(mutex_);
  enabled_ = false;
  percent_ = -1;
  state_ = BatteryState::Unknown;
}

BatterySource& DeviceBattery::ensureSource() {
  if (!source_) {
    source_ = makeDefaultBatterySource();
    log("battery", "battery source: " + source_->name());
  }
  return *source_;
}

std::string DeviceBattery::sourceName() { return ensureSource().name(); }

void DeviceBattery::setSource(std::unique_ptr<BatterySource> source) {
  if (source_) source_->stop();
  // Remembered before the flag is cleared, because startSource does nothing while the flag is
  // still set.
  const bool wasStarted = sourceStarted_;
  sourceStarted_ = false;
  source_ = source ? std::move(source) : std::make_unique<NoBatterySource>();
  log("battery", "battery source: " + source_->name());
  if (wasStarted) {
    startSource();
    sourceChanged();
  }
}

void DeviceBattery::setMonitoringEnabled(bool enabled) {
  if (enabled == isMonitoringEnabled()) return;
  // Must come before the reading, since source_ may be null until startSource has made one.
  if (enabled) startSource();
  BatteryReading reading = enabled ? source_->reading() : BatteryReading{};
  std::lock_guard lock(mutex_);
  enabled_ = enabled;
  percent_ = batteryPercentOf(reading.level);
  state_ = reading.state;
}

void DeviceBattery::startSource() {
  if (sourceStarted_) return;
  ensureSource().start([this] { sourceChanged(); });
  sourceStarted_ = true;
}

BatteryReading DeviceBattery::systemReading() {
  startSource();
  BatteryReading reading = source_->reading();
  const int percent = batteryPercentOf(reading.level);
  // Rounds down to the same steps as level(): 0.837 becomes 83 and then 0.83.
  reading.level = percent < 0 ? -1.0 : percent / 100.0;
  return reading;
}

void DeviceBattery::sourceChanged() {
  BatteryReading reading = source_->reading();
  int percent = batteryPercentOf(reading.level);
  bool stateChanged = false;
  bool levelChanged = false;
  {
    // The lock is released before posting, as an observer calling level() would lock this
    // non-recursive mutex again.
    std::lock_guard lock(mutex_);
    if (enabled_) {
      stateChanged = reading.state != state_;
      levelChanged = percent != percent_;
      state_ = reading.state;
      percent_ = percent;
    }
  }
  auto& center = NotificationCenter::defaultCenter();
  if (stateChanged) center.post(kDeviceBatteryStateDidChangeNotification, this);
  if (levelChanged) center.post(kDeviceBatteryLevelDidChangeNotification, this);
  center.post(kDeviceBatteryReadingDidChangeNotification, this);
}

bool DeviceBattery::isMonitoringEnabled() const {
  std::lock_guard lock(mutex_);
  return enabled_;
}

float DeviceBattery::level() const {
  std::lock_guard lock(mutex_);
  return percent_ < 0 ? -1.0f : static_cast<float>(percent_) / 100.0f;
}

BatteryState DeviceBattery::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

}  // namespace platform
