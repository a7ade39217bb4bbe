#pragma once
// The DNS servers of the cellular connection. The phone keeps them per cellular service; this host
// keeps one resolver configuration for every interface (/etc/resolv.conf), so while a cellular
// interface has an address its servers are the configuration's "nameserver" entries. Each server
// found is recorded in gDnsSetting (address to "1") until clean().
//
// Nothing in the application asks for them yet. Any thread.

#include <map>
#include <mutex>
#include <string>

class dnsInfo {
 public:
  static constexpr const char* kResolverConfiguration = "/etc/resolv.conf";

  // Where the host keeps its resolver configuration: kResolverConfiguration unless told otherwise
  // (a container or a test with a configuration of its own).
  static void useResolverConfiguration(std::string path);

  // Makes the one record when missing and looks the servers up; true when any was found.
  static bool checkDNSWithNetworkstatus();
  // The servers found, each prefixed with "_" and run together, or "none".
  static std::string upload();
  // Forgets the servers found.
  static void clean();
  // The servers found so far, address to "1".
  static std::map<std::string, std::string> gDnsSetting();

  // Looks up every cellular interface ("pdp_ip..." in the phone's view, not the loopback) that has
  // an IPv4 address; true when any of them gave a server.
  bool getCurrentDNS();
  // Records the servers of the cellular interface at that address; true when any was recorded.
  bool getIfDNS(const std::string& address);

 private:
  std::mutex lock_;
  std::map<std::string, std::string> servers_;
};
