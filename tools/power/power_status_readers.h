#pragma once
// Readers of the settings that cost battery time: location services, Bluetooth, the screen's
// brightness and the connection type. They only read; nothing here switches a radio or changes the
// brightness. Bluetooth and the connection come from the status bar's items
// (platform/device/status_bar_items.h). Main thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/device/status_bar_items.h"

namespace platform {
class View;
}  // namespace platform

class GPSStatus {
 public:
  static bool Enable();
};

class BTStatus {
 public:
  static bool Enable();
};

class Screen {
 public:
  // 0 to 1.
  static float Brightness();
};

// The connection type read from the status bar's data-network item. One shared reader keeps the
// item's last values; only dataNetworkType decides anything.
class NetworkType {
 public:
  // Connection codes answered by type().
  static constexpr std::int32_t kOff = 0;
  static constexpr std::int32_t kWifi = 1;
  static constexpr std::int32_t kThreeG = 3;
  static constexpr std::int32_t kGprs = 4;

  static NetworkType& instance();
  static std::optional<platform::DataNetworkItem> NetworkStatusBar();

  // Stores each of the item's three values unless it is null; no item sets all three to 0.
  void ValueFromStatusBar(const std::optional<platform::DataNetworkItem>& item);
  // Refreshes the shared reader, whichever object is asked.
  NetworkType& refreshdataNetworkStatus();
  // Refreshes, then maps the receiver's dataNetworkType to a code (0 without a number).
  std::int32_t type();
  // "wifi", "3g", "gprs" or "OFF"; nothing for a code without a text.
  std::optional<std::string> typeString();
  // The code for a status-bar value: 1 GPRS, 2 3G, 3 and 5 Wi-Fi, anything else off.
  static std::int32_t codeForStatusBarValue(std::optional<std::int64_t> value);
  // A debugging aid: logs under "tools" the view's class and its subviews' classes, then does the
  // same for each subview, depth first. Nothing for no view.
  static void dumpSubView(const platform::View* view);

  const std::optional<std::int64_t>& dataNetworkType() const { return dataNetworkType_; }
  const std::optional<std::int64_t>& wifiStrengthRaw() const { return wifiStrengthRaw_; }
  const std::optional<std::int64_t>& wifiStrengthBars() const { return wifiStrengthBars_; }

 private:
  std::optional<std::int64_t> dataNetworkType_;
  std::optional<std::int64_t> wifiStrengthRaw_;
  std::optional<std::int64_t> wifiStrengthBars_;
};
