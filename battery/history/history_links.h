#pragma once
// What the history screens call of subsystems built later, each installed at start-up by the
// subsystem that provides it. Unlinked, the screens do the least thing: the medal event source hears
// nothing, and the device status reads as everything off (no Wi-Fi, no cellular data, location and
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
  // `MedalDataSource::onUseSystemFuction:` with the screen shown (the history page).
  std::function<void(const void* screen)> onUseSystemFuction;
  std::function<HistoryDeviceStatus()> updateDataStatus;

  static void link(HistoryLinks links);
  static const HistoryLinks& current();
};
