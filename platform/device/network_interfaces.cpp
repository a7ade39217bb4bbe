/*
 * Lists the network interfaces, either from a fixed table or by merging what getifaddrs returns
 * into one entry per name and classifying each. The phone's view and the primary interface are
 * both worked out from that list, and both take the first match, so the order of the list decides
 * which interface is chosen. The fixed table is the only state kept here and is guarded by a
 * mutex; the machine is read anew on each call.
 */
#include "platform/device/network_interfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>

#include <map>
#include <mutex>

#include "platform/foundation/ascii.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/user_defaults.h"

namespace platform {

namespace {

struct TableState {
  std::mutex mutex;
  std::optional<std::vector<NetworkInterface>> fixed;
};

TableState& tableState() {
  static TableState* state = [] {
    auto* s = new TableState;
    registerReset("device.networkInterfaces", [s] {
      std::lock_guard lock(s->mutex);
      s->fixed.reset();
    });
    return s;
  }();
  return *state;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Entries of the array that are not text are skipped.
bool configuredCellular(std::string_view name) {
  Value names = UserDefaults::standard().arrayForKey(NetworkInterfaces::kCellularInterfacesDefault);
  for (const Value& item : names.arrayItems()) {
    if (item.isText() && item.text() == name) return true;
  }
  return false;
}

void addAddress(NetworkInterface& entry, const sockaddr* address) {
  // Only the first IPv4 address is kept; later ones for the same interface are ignored.
  if (address->sa_family == AF_INET && entry.ipv4.empty()) {
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) entry.ipv4 = text;
  } else if (address->sa_family == AF_PACKET) {
    const auto* link = reinterpret_cast<const sockaddr_ll*>(address);
    // Link addresses of any other length are left out, which keeps the field at six bytes or
    // empty.
    if (link->sll_halen == 6) entry.hardwareAddress.assign(link->sll_addr, link->sll_addr + 6);
  }
}

std::vector<NetworkInterface> readMachine() {
  ifaddrs* all = nullptr;
  if (getifaddrs(&all) != 0) return {};
  std::map<std::string, NetworkInterface> byName;
  std::map<std::string, bool> loopback;
  // getifaddrs gives a separate item for each address of an interface, so items of one name are
  // gathered into one entry. The map also puts the result in name order.
  for (ifaddrs* a = all; a; a = a->ifa_next) {
    NetworkInterface& entry = byName[a->ifa_name];
    entry.name = a->ifa_name;
    entry.up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
    loopback[entry.name] = (a->ifa_flags & IFF_LOOPBACK) != 0;
    // The address may be null for an interface that has none; its name and flags still count.
    if (a->ifa_addr) addAddress(entry, a->ifa_addr);
  }
  freeifaddrs(all);
  std::vector<NetworkInterface> list;
  for (auto& [name, entry] : byName) {
    entry.kind = NetworkInterfaces::classify(name, loopback[name]);
    // The loopback's all-zero link address is no hardware address.
    if (entry.kind == InterfaceKind::Loopback) entry.hardwareAddress.clear();
    list.push_back(std::move(entry));
  }
  return list;
}

bool usable(const NetworkInterface& i) { return i.up && i.kind != InterfaceKind::Loopback; }

}  // namespace

InterfaceKind NetworkInterfaces::classify(std::string_view name, bool loopback, const std::string& sysClassNet) {
  if (loopback) return InterfaceKind::Loopback;
  // Tested before wireless, so a name listed as cellular in the settings stays cellular even if it
  // has a wireless folder.
  if (startsWith(name, "ww") || startsWith(name, "rmnet") || configuredCellular(name)) return InterfaceKind::Cellular;
  if (startsWith(name, "wl") || files::exists(sysClassNet + "/" + std::string(name) + "/wireless")) {
    return InterfaceKind::Wireless;
  }
  return InterfaceKind::Wired;
}

std::vector<NetworkInterface> NetworkInterfaces::list() {
  {
    TableState& s = tableState();
    std::lock_guard lock(s.mutex);
    if (s.fixed) return *s.fixed;
  }
  return readMachine();
}

void NetworkInterfaces::setFixedTable(std::optional<std::vector<NetworkInterface>> table) {
  TableState& s = tableState();
  std::lock_guard lock(s.mutex);
  s.fixed = std::move(table);
}

std::vector<NetworkInterface> NetworkInterfaces::phoneView() {
  std::vector<NetworkInterface> interfaces = list();
  bool haveWifi = false;
  bool haveCellular = false;
  bool haveLoopback = false;
  // Each phone name is given once. With eth0 and wlan0 both up, eth0 comes first and becomes
  // "en0", and wlan0 keeps its name. The loopback is renamed even when it is not up.
  for (NetworkInterface& i : interfaces) {
    if (i.kind == InterfaceKind::Loopback && !haveLoopback) {
      i.name = "lo0";
      haveLoopback = true;
    } else if (usable(i) && i.kind == InterfaceKind::Cellular && !haveCellular) {
      i.name = "pdp_ip0";
      haveCellular = true;
    } else if (usable(i) && i.kind != InterfaceKind::Cellular && !haveWifi) {
      i.name = "en0";
      haveWifi = true;
    }
  }
  return interfaces;
}

std::optional<NetworkInterface> NetworkInterfaces::primary() {
  for (NetworkInterface& i : list()) {
    // The same condition that gives "en0" in phoneView(); the two must change together or they
    // would name different interfaces.
    if (usable(i) && i.kind != InterfaceKind::Cellular) return i;
  }
  return std::nullopt;
}

std::string hardwareAddressText(const std::vector<std::uint8_t>& address, bool upperCaseWithColons) {
  if (!upperCaseWithColons) return hexString(address);
  std::string text;
  for (std::uint8_t byte : address) {
    // The separator goes before every byte but the first, so an empty address gives empty text.
    if (!text.empty()) text += ':';
    text += hexString({&byte, 1}, HexCase::Upper);
  }
  return text;
}

}  // namespace platform
