/*
 * Builds the values of the status bar items by asking the user defaults first and the machine only
 * where nothing is configured. The connection type is settled first, since the fallback signal
 * values depend on it. Each call looks everything up again and keeps no state between calls.
 */
#include "platform/device/status_bar_items.h"

#include <filesystem>
#include <system_error>

#include "platform/device/reachability.h"
#include "platform/foundation/user_defaults.h"

namespace platform {

namespace {

constexpr int kStatusBarWifiCode = 5;
constexpr int kStatusBarThreeGCode = 2;
constexpr const char* kBluetoothClassFolder = "/sys/class/bluetooth";

std::optional<int> dataNetworkCodeFromRoute() {
  switch (Reachability::systemStatus()) {
    case NetworkStatus::ReachableViaWiFi:
      return kStatusBarWifiCode;
    case NetworkStatus::ReachableViaWWAN:
      return kStatusBarThreeGCode;
    case NetworkStatus::NotReachable:
      break;
  }
  return std::nullopt;
}

Value configuredOr(const char* key, Value fallback) {
  Value configured = UserDefaults::standard().objectForKey(key);
  // Only nil counts as not configured, so a stored 0 is kept and does not give way to the
  // fallback.
  return configured.isNil() ? fallback : configured;
}

bool machineHasBluetoothAdapter() {
  std::error_code error;
  std::filesystem::directory_iterator entries(kBluetoothClassFolder, error);
  // A missing or unreadable folder sets error and counts as no adapter; the error_code overload
  // keeps the constructor from throwing a filesystem error.
  return !error && entries != std::filesystem::directory_iterator();
}

}  // namespace

Value DataNetworkItem::valueForKey(std::string_view key) const {
  if (key == "dataNetworkType") return dataNetworkType;
  if (key == "wifiStrengthBars") return wifiStrengthBars;
  if (key == "wifiStrengthRaw") return wifiStrengthRaw;
  return {};
}

std::optional<DataNetworkItem> StatusBarItems::dataNetworkItem() {
  Value type = UserDefaults::standard().objectForKey(kDataNetworkTypeDefault);
  if (type.isNil()) {
    std::optional<int> code = dataNetworkCodeFromRoute();
    if (!code) return std::nullopt;
    type = Value(*code);
  }
  // A configured type may not be a number, so that is checked before its value is read. A
  // configured 2 gives bars and raw strength of 0 unless those are configured too.
  const bool wifi = type.isNumber() && (type.integerValue() == 3 || type.integerValue() == kStatusBarWifiCode);
  DataNetworkItem item;
  item.dataNetworkType = type;
  item.wifiStrengthBars = configuredOr(kWifiStrengthBarsDefault, Value(wifi ? 3 : 0));
  item.wifiStrengthRaw = configuredOr(kWifiStrengthRawDefault, Value(wifi ? -60 : 0));
  return item;
}

bool StatusBarItems::bluetoothItemShown() {
  Value configured = UserDefaults::standard().objectForKey(kBluetoothEnabledDefault);
  if (!configured.isNil()) return configured.boolValue();
  return machineHasBluetoothAdapter();
}

}  // namespace platform
