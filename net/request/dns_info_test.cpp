/*
 * Checks the name-server lookup with a made-up interface table and a resolver configuration
 * written to the temporary folder, so that the machine's own network plays no part. Each test
 * writes the file, sets the table and then calls the static functions, which share one record for
 * the whole process. That record gathers servers until clean(), so what one test leaves behind
 * could show up in the next.
 */
#include "net/request/dns_info.h"

#include <gtest/gtest.h>

#include "platform/device/network_interfaces.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"

namespace {

using platform::InterfaceKind;
using platform::NetworkInterface;

// Points the lookup at a file of the test's own. Only the interface table is put back afterwards;
// the path is set anew before each test.
class DnsInfoTest : public ::testing::Test {
 protected:
  void SetUp() override { dnsInfo::useResolverConfiguration(resolverPath); }
  void TearDown() override { platform::NetworkInterfaces::setFixedTable(std::nullopt); }

  static void useInterfaces(std::vector<NetworkInterface> table) {
    platform::NetworkInterfaces::setFixedTable(std::move(table));
  }

  const std::string resolverPath = platform::Sandbox::current().tmpPath() + "/resolv.conf";
};

const NetworkInterface kLoopback{"lo", true, InterfaceKind::Loopback, "127.0.0.1", {}};
const NetworkInterface kWiFi{"wlan0", true, InterfaceKind::Wireless, "192.168.1.20", {}};
// The lookup accepts only names starting with "pdp_ip", so this entry counts only because the
// phone view shows it under such a name.
const NetworkInterface kCellular{"wwan0", true, InterfaceKind::Cellular, "10.64.3.7", {}};

// Of the four uncommented "nameserver" lines, one has no address and two name the same server, so
// two entries remain. The indented line with a tab and a trailing comment must still be read.
TEST_F(DnsInfoTest, TheCellularInterfaceTakesTheResolversNameServers) {
  ASSERT_TRUE(platform::files::writeFile(resolverPath,
                                         "# written by the network manager\n"
                                         "search example.net\n"
                                         "nameserver 10.11.12.13\n"
                                         "  nameserver\t2001:db8::53   # the IPv6 one\n"
                                         "; nameserver 9.9.9.9\n"
                                         "nameserver\n"
                                         "options edns0\n"
                                         "nameserver 10.11.12.13\n"));
  useInterfaces({kLoopback, kWiFi, kCellular});
  EXPECT_TRUE(dnsInfo::checkDNSWithNetworkstatus());
  const std::map<std::string, std::string> expected{{"10.11.12.13", "1"}, {"2001:db8::53", "1"}};
  EXPECT_EQ(dnsInfo::gDnsSetting(), expected);
  EXPECT_EQ(dnsInfo::upload(), "_10.11.12.13_2001:db8::53");
  // Empties the shared record, so that a later test starts without these servers.
  dnsInfo::clean();
  EXPECT_TRUE(dnsInfo::gDnsSetting().empty());
}

TEST_F(DnsInfoTest, WithoutACellularAddressOrAResolverConfigurationThereIsNone) {
  ASSERT_TRUE(platform::files::writeFile(resolverPath, "nameserver 10.0.0.1\n"));
  // Still a cellular interface, but an empty address must be enough to leave it out.
  NetworkInterface noAddress = kCellular;
  noAddress.ipv4.clear();
  struct Case {
    const char* what;
    std::vector<NetworkInterface> interfaces;
  };
  const Case cases[] = {
      {"Wi-Fi and loopback only", {kLoopback, kWiFi}},
      {"a cellular interface without an address", {kWiFi, noAddress}},
      {"no interface at all", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    useInterfaces(c.interfaces);
    EXPECT_FALSE(dnsInfo::checkDNSWithNetworkstatus());
    // upload() also reports servers of earlier lookups, so "none" shows that no case before this
    // one recorded anything either.
    EXPECT_EQ(dnsInfo::upload(), "none");
  }

  // From here the interface is a proper one, so a false result can only come from the
  // configuration: first a missing file, then a file without any "nameserver" line.
  useInterfaces({kCellular});
  dnsInfo::useResolverConfiguration(resolverPath + ".missing");
  EXPECT_FALSE(dnsInfo::checkDNSWithNetworkstatus());
  ASSERT_TRUE(platform::files::writeFile(resolverPath, "# nothing but a comment\nsearch lan\n"));
  dnsInfo::useResolverConfiguration(resolverPath);
  EXPECT_FALSE(dnsInfo::checkDNSWithNetworkstatus());
  EXPECT_EQ(dnsInfo::upload(), "none");
  dnsInfo record;
  EXPECT_FALSE(record.getIfDNS("")) << "no address, nothing to look up";
}

}  // namespace
