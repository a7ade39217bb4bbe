#pragma once
// The machine's network interfaces and the phone's view of them.
//
// The phone names its Wi-Fi interface "en0", its cellular one "pdp_ip0" and its loopback "lo0";
// the application looks for those names. Here "en0" is the first interface by name that is up and
// running (has a link), is not the loopback and is not cellular; "pdp_ip0" is the first such
// cellular interface.
//
// An interface is wireless when /sys/class/net/<name>/wireless exists or its name starts with
// "wl"; cellular when its name starts with "ww" or "rmnet" or the user default
// "platform.network.cellularInterfaces" (an array of names) lists it; otherwise wired.
//
// Tests give a fixed table with setFixedTable. All functions are thread-safe.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class InterfaceKind { Loopback, Wired, Wireless, Cellular };

struct NetworkInterface {
  std::string name;
  bool up = false;  // up and running
  InterfaceKind kind = InterfaceKind::Wired;
  std::string ipv4;  // dotted text of its first IPv4 address; empty when it has none
  std::vector<std::uint8_t> hardwareAddress;  // six bytes, or empty when it has none

  friend bool operator==(const NetworkInterface&, const NetworkInterface&) = default;
};

class NetworkInterfaces {
 public:
  static constexpr const char* kCellularInterfacesDefault = "platform.network.cellularInterfaces";
  static constexpr const char* kSysClassNet = "/sys/class/net";

  // Every interface, by name.
  static std::vector<NetworkInterface> list();
  // The same under the phone's names where it has one ("en0", "pdp_ip0", "lo0"); the others keep
  // their own.
  static std::vector<NetworkInterface> phoneView();
  // The interface the phone calls "en0", under its own name.
  static std::optional<NetworkInterface> primary();

  // Replaces the machine's interfaces with the table (a test's); nothing puts the machine's back.
  static void setFixedTable(std::optional<std::vector<NetworkInterface>> table);

  // The kind of the interface by its name, the sysfs folder given and the configuration.
  static InterfaceKind classify(std::string_view name, bool loopback, const std::string& sysClassNet = kSysClassNet);
};

// "AA:BB:CC:DD:EE:FF" for the device information screen, or "aabbccddeeff" for identifiers.
std::string hardwareAddressText(const std::vector<std::uint8_t>& address, bool upperCaseWithColons);

}  // namespace platform
