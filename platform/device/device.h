#pragma once
// The device the application runs on, as the phone's device object presents it: model and system
// from the current device profile, the person's name for the device (the profile's too, never this
// machine's host name, which would leak into the reports),
// the per-install identifiers, the jailbroken flag and the battery.
//
// The profile is "iPhone5,2" until the host or a test chooses another. Choosing one (or the first
// reading of the default) hands its URL schemes to the URL opener as the installed applications'
// and its size in points to the main screen (whose brightness the screen keeps). The host chooses
// the profile at start so that both know them before the first question.
// The jailbroken flag is the profile's unless the user default "platform.jailbroken" is set. The
// memory is the profile's total, shared out as this machine's memory is, and the storage the
// profile's capacity, as full as the volume holding the application's home, so that every page
// reads one device. All readers are thread-safe; the battery's setters belong to the main thread.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/device/battery_source.h"
#include "platform/device/device_profile.h"
#include "platform/device/system_readers.h"

namespace platform {

class Device {
 public:
  static constexpr const char* kJailbrokenDefault = "platform.jailbroken";

  static Device& current();

  // Chooses the profile of that model from the resources; false, with the reason in error, when
  // there is none or it is malformed (the current profile then stays).
  static bool setProfile(std::string_view modelIdentifier, std::string* error = nullptr);
  // Chooses a profile given whole.
  static void setProfile(DeviceProfile profile);
  // Main thread. Replaces the battery source (see DeviceBattery).
  static void setBatterySource(std::unique_ptr<BatterySource> source);

  DeviceProfile profile() const;
  std::string modelIdentifier() const;  // "iPhone5,2": what the phone's uname gives as machine
  std::string model() const;            // "iPhone"
  std::string localizedModel() const;
  std::string systemName() const;       // "iPhone OS"
  std::string systemVersion() const;    // "7.0.4"
  UserInterfaceIdiom userInterfaceIdiom() const;
  // The name the device's owner chose, as the profile gives it.
  std::string name() const;
  bool isJailbroken() const;
  // The profile's memory total, with the free, active, inactive and wired shares of this machine's
  // reading (whole pages of its page size); this machine's own figures when the profile gives no
  // total. Nothing when this machine's memory cannot be read.
  std::optional<MemoryStatistics> memoryStatistics() const;
  // The profile's storage capacity, free in the share the application's home volume has free for
  // this user; the volume's own size when the profile gives none. The phone keeps no blocks aside
  // that a page could show apart, so the free and the available figures are one. Nothing when the
  // volume cannot be read.
  std::optional<VolumeStatistics> storageStatistics() const;

  std::string identifierForVendor() const;
  std::string advertisingIdentifier() const;
  std::string deviceIdentifier() const;

  bool isBatteryMonitoringEnabled() const;
  void setBatteryMonitoringEnabled(bool enabled);
  float batteryLevel() const;
  BatteryState batteryState() const;

  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

 private:
  Device() = default;
};

}  // namespace platform
