#pragma once
// The device's radios and brightness as the usable-time list reads them beside the battery level.
// The readers are the device tools', which sit above the battery and install the port from their
// module; until then everything reads as off (no Wi-Fi, no cellular data, location and Bluetooth
// off, brightness 0), as before iOS 5, and the first call logs that the port is unlinked. Main
// thread only.

#include "common/ports/ports.h"

// The status tab's reading of the device (`FunctionDirectionData::updateDataStatus:`).
struct HistoryDeviceStatus {
  bool wifi = false;
  bool cellular = false;
  bool location = false;
  bool bluetooth = false;
  int brightness = 0;  // percent 0..100; 0 before iOS 5
};

class DeviceStatusPort {
 public:
  virtual ~DeviceStatusPort() = default;
  virtual HistoryDeviceStatus updateDataStatus() const { return {}; }
};

ports::PortSlot<DeviceStatusPort>& deviceStatusPort();
