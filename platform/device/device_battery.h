#pragma once
// The phone's battery monitoring over a battery source: off until enabled; while off the level is -1
// and the state unknown. While on, the level is the source's level in whole percent (the phone's
// steps), and each change is announced on the default notification center, from the main loop:
// kDeviceBatteryStateDidChangeNotification when the state changes, then
// kDeviceBatteryLevelDidChangeNotification when the level moves to another percent. The sender
// (the notifications' object) is the shared DeviceBattery.
//
// The phone's own status bar shows the battery whether or not the application monitors it: it reads
// systemReading() and follows kDeviceBatteryReadingDidChangeNotification, posted at each change of
// the source's reading, monitored or not. The source starts at the first reading of either kind and
// runs until it is replaced (turning monitoring off only hides it from the application).
//
// The source is the machine's battery when it has one, else a simulated one, until another is set.

#include <memory>
#include <mutex>

#include "platform/device/battery_source.h"

namespace platform {

inline constexpr const char* kDeviceBatteryStateDidChangeNotification = "UIDeviceBatteryStateDidChangeNotification";
inline constexpr const char* kDeviceBatteryLevelDidChangeNotification = "UIDeviceBatteryLevelDidChangeNotification";
inline constexpr const char* kDeviceBatteryReadingDidChangeNotification = "platform.DeviceBatteryReadingDidChange";

class DeviceBattery {
 public:
  static DeviceBattery& shared();

  // Main thread. Replaces the source (null means none); while monitoring, the new source starts at
  // once and any difference from the old readings is announced.
  void setSource(std::unique_ptr<BatterySource> source);
  // The source's name ("sysfs", "simulated", "scripted", "none").
  std::string sourceName();

  // Main thread.
  void setMonitoringEnabled(bool enabled);
  // Any thread.
  bool isMonitoringEnabled() const;
  float level() const;
  BatteryState state() const;
  // Main thread. The reading the status bar shows, the level in whole percent, monitored or not.
  BatteryReading systemReading();

  DeviceBattery(const DeviceBattery&) = delete;
  DeviceBattery& operator=(const DeviceBattery&) = delete;

 private:
  DeviceBattery() = default;
  void reset();
  BatterySource& ensureSource();
  void startSource();
  void sourceChanged();

  std::unique_ptr<BatterySource> source_;
  bool sourceStarted_ = false;  // main thread
  mutable std::mutex mutex_;  // guards the three below, read from any thread
  bool enabled_ = false;
  int percent_ = -1;          // the reported level in whole percent, -1 unknown
  BatteryState state_ = BatteryState::Unknown;
};

}  // namespace platform
