#pragma once
// What the history screens call of subsystems built later, installed at start-up by the subsystem
// that provides it (the medals hear the history through battery/ports/medal_events_port.h).
// Unlinked, the device status reads as everything off (no Wi-Fi, no cellular data, location and
// Bluetooth off, brightness 0), as before iOS 5.

#include <functional>

// The status tab's reading of the device (`FunctionDirectionData::updateDataStatus:`).
struct HistoryDeviceStatus {
  bool wifi = false;
  bool cellular = false;
  bool location = false;
  bool bluetooth = false;
  int brightness = 0;  // percent 0..100; 0 before iOS 5
};

struct HistoryLinks {
  std::function<HistoryDeviceStatus()> updateDataStatus;

  static void link(HistoryLinks links);
  static const HistoryLinks& current();
};
