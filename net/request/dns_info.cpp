/*
 * Collects the name servers that apply while a cellular interface has an IPv4 address. A lookup
 * walks the interfaces, reads the resolver configuration for each match and adds its servers to
 * one record shared by the process, where they stay until clean(). Two locks are involved: one for
 * the shared path and record pointer, one inside the record for its servers. The first is always
 * released before the second is taken.
 */
#include "net/request/dns_info.h"

#include <memory>
#include <sstream>
#include <vector>

#include "platform/device/network_interfaces.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/singleton.h"

namespace {

// A resolver configuration is a few lines; a file far larger is not one.
constexpr std::size_t kResolverConfigurationLimit = 64 * 1024;

// The path and the record sit behind one lock. The record stays null until the first check, and
// readers treat null as no servers found.
struct DnsShared {
  std::mutex lock;
  std::string resolverConfiguration = dnsInfo::kResolverConfiguration;
  std::shared_ptr<dnsInfo> record;
};

DnsShared& dnsShared() { return platform::Singleton<DnsShared>::get("net.dnsInfo"); }

std::string resolverConfiguration() {
  std::lock_guard guard(dnsShared().lock);
  return dnsShared().resolverConfiguration;
}

std::shared_ptr<dnsInfo> existingRecord() {
  std::lock_guard guard(dnsShared().lock);
  return dnsShared().record;
}

// The "nameserver" entries of a resolver configuration, in order; comments ("#" or ";") and other
// keywords are skipped, as the resolver does.
std::vector<std::string> nameServers(const std::string& configuration) {
  std::vector<std::string> servers;
  std::istringstream lines(configuration);
  std::string line;
  while (std::getline(lines, line)) {
    // Without a comment mark find_first_of gives npos, and substr then keeps the whole line.
    line = line.substr(0, line.find_first_of("#;"));
    std::istringstream words(line);
    std::string keyword, address;
    // Both words must be read, so a line with "nameserver" alone adds nothing. Leading blanks and
    // tabs are skipped, and words after the address are ignored.
    if (words >> keyword >> address && keyword == "nameserver") servers.push_back(address);
  }
  return servers;
}

}  // namespace

void dnsInfo::useResolverConfiguration(std::string path) {
  std::lock_guard guard(dnsShared().lock);
  dnsShared().resolverConfiguration = std::move(path);
}

bool dnsInfo::checkDNSWithNetworkstatus() {
  std::shared_ptr<dnsInfo> record;
  {
    // The lock covers only making and copying the pointer. getCurrentDNS() comes back to the same
    // lock through resolverConfiguration(), and a std::mutex locked twice by one thread would
    // hang.
    std::lock_guard guard(dnsShared().lock);
    if (!dnsShared().record) dnsShared().record = std::make_shared<dnsInfo>();
    record = dnsShared().record;
  }
  return record->getCurrentDNS();
}

std::string dnsInfo::upload() {
  checkDNSWithNetworkstatus();
  // Servers of earlier lookups are included, even when the check just made found none. Addresses
  // come in the map's order: "a" and "b" give "_a_b".
  const std::map<std::string, std::string> servers = gDnsSetting();
  if (servers.empty()) return "none";
  std::string joined;
  for (const auto& [address, mark] : servers) joined += "_" + address;
  return joined;
}

void dnsInfo::clean() {
  if (std::shared_ptr<dnsInfo> record = existingRecord()) {
    std::lock_guard guard(record->lock_);
    record->servers_.clear();
  }
}

std::map<std::string, std::string> dnsInfo::gDnsSetting() {
  std::shared_ptr<dnsInfo> record = existingRecord();
  if (!record) return {};
  std::lock_guard guard(record->lock_);
  return record->servers_;
}

bool dnsInfo::getCurrentDNS() {
  bool found = false;
  for (const platform::NetworkInterface& interface : platform::NetworkInterfaces::phoneView()) {
    if (!interface.name.starts_with("pdp_ip") || interface.kind == platform::InterfaceKind::Loopback) continue;
    if (interface.ipv4.empty()) continue;
    // The call stands on the left of "||" so that it runs for every interface, also after one has
    // already given a server.
    found = getIfDNS(interface.ipv4) || found;
  }
  return found;
}

bool dnsInfo::getIfDNS(const std::string& address) {
  if (address.empty()) return false;
  std::optional<std::string> configuration =
      platform::files::readText(resolverConfiguration(), kResolverConfigurationLimit);
  if (!configuration) return false;
  const std::vector<std::string> servers = nameServers(*configuration);
  // Taken after the file has been read and parsed, so that readers of the record do not wait for
  // the disk.
  std::lock_guard guard(lock_);
  for (const std::string& server : servers) servers_[server] = "1";
  // Tells whether the configuration names a server, not whether it is new: a repeated lookup still
  // gives true.
  return !servers.empty();
}
