#pragma once
// The phone's status bar shows a data-network item (the connection type and the Wi-Fi signal) and a
// Bluetooth item; the application reads them for the power-mode screen. The platform's status bar
// draws neither, so their values come from here: the device layer's configuration first, the
// machine second.
//
//   data-network item   the user default "platform.statusBar.dataNetworkType" (the phone's codes:
//                       1 GPRS, 2 3G, 3 and 5 Wi-Fi, 4 off) when it is set; otherwise the route to
//                       the internet: Wi-Fi gives 5, cellular 2, and no route no item at all
//   Wi-Fi signal        "platform.statusBar.wifiStrengthBars" and "...wifiStrengthRaw", else 3 bars
//                       and -60 while the item shows Wi-Fi, 0 otherwise
//   Bluetooth item      "platform.bluetooth.enabled" when it is set; otherwise shown when the machine
//                       has a Bluetooth adapter (/sys/class/bluetooth lists one)
//
// Thread-safe.

#include <optional>

#include "platform/foundation/value.h"

namespace platform {

// The values of the data-network item, read by key as on the phone; a value may be nil or null.
struct DataNetworkItem {
  Value dataNetworkType;
  Value wifiStrengthBars;
  Value wifiStrengthRaw;

  // "dataNetworkType", "wifiStrengthBars" or "wifiStrengthRaw"; nil for any other key.
  Value valueForKey(std::string_view key) const;
};

class StatusBarItems {
 public:
  static constexpr const char* kDataNetworkTypeDefault = "platform.statusBar.dataNetworkType";
  static constexpr const char* kWifiStrengthBarsDefault = "platform.statusBar.wifiStrengthBars";
  static constexpr const char* kWifiStrengthRawDefault = "platform.statusBar.wifiStrengthRaw";
  static constexpr const char* kBluetoothEnabledDefault = "platform.bluetooth.enabled";

  // The item, or nothing when the status bar would show none.
  static std::optional<DataNetworkItem> dataNetworkItem();
  static bool bluetoothItemShown();
};

}  // namespace platform
