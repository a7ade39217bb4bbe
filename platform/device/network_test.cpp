/*
 * Checks the interface list and the reachability status built on it against made-up machines.
 * Fixed interface tables stand in for the real ones, and a route table written under the test's
 * home takes the place of the system's. One test reads the real machine's interfaces instead. The
 * notifier test moves the run loop's virtual time forward by hand, so each poll falls at a known
 * second.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/device/device_test_support.h"
#include "platform/device/network_interfaces.h"
#include "platform/device/reachability.h"
#include "platform/device/system_readers.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using testsupport::writeHomeFile;

// Has bytes below 0x10 and hex letters, so a lost leading zero or a wrong letter case would show
// in the text.
const std::vector<std::uint8_t> kMac = {0x00, 0x1a, 0x2b, 0xcc, 0x0d, 0xef};

NetworkInterface iface(std::string name, bool up, InterfaceKind kind, std::string ipv4 = "",
                       std::vector<std::uint8_t> mac = {}) {
  return {std::move(name), up, kind, std::move(ipv4), std::move(mac)};
}

TEST(NetworkInterfacesTest, KindComesFromTheNameTheWirelessFolderAndTheConfiguration) {
  std::string sys = testing::homePath() + "/sys/class/net";
  // Making this file also makes the wireless folder, the only thing that marks radio0 as wireless,
  // since its name has no known prefix.
  writeHomeFile("sys/class/net/radio0/wireless/.keep", "");
  // Lists usb1 and not usb0, so the two differ in kind through the setting alone.
  UserDefaults::standard().setObject(Value::array({"usb1"}), NetworkInterfaces::kCellularInterfacesDefault);
  struct Case {
    const char* name;
    bool loopback;
    InterfaceKind kind;
  };
  const Case cases[] = {
      {"lo", true, InterfaceKind::Loopback},     {"eth0", false, InterfaceKind::Wired},
      {"enp3s0", false, InterfaceKind::Wired},   {"wlan0", false, InterfaceKind::Wireless},
      {"wlp2s0", false, InterfaceKind::Wireless}, {"radio0", false, InterfaceKind::Wireless},
      {"wwan0", false, InterfaceKind::Cellular}, {"rmnet_data0", false, InterfaceKind::Cellular},
      {"usb1", false, InterfaceKind::Cellular},  {"usb0", false, InterfaceKind::Wired},
  };
  for (const Case& c : cases) EXPECT_EQ(NetworkInterfaces::classify(c.name, c.loopback, sys), c.kind) << c.name;
}

TEST(NetworkInterfacesTest, PhoneViewNamesTheFirstRunningInterfacesEn0AndPdpIp0) {
  // docker0 is first by name but down, so it keeps its name and eth0 becomes "en0". wlan0 is up
  // too but comes later, so it keeps its own name.
  NetworkInterfaces::setFixedTable(std::vector<NetworkInterface>{
      iface("docker0", false, InterfaceKind::Wired, "172.17.0.1"),
      iface("eth0", true, InterfaceKind::Wired, "192.168.1.20", kMac),
      iface("lo", true, InterfaceKind::Loopback, "127.0.0.1"),
      iface("rmnet0", true, InterfaceKind::Cellular, "10.64.3.2"),
      iface("wlan0", true, InterfaceKind::Wireless, "192.168.1.21"),
  });
  std::vector<std::string> names;
  for (const NetworkInterface& i : NetworkInterfaces::phoneView()) names.push_back(i.name + " " + i.ipv4);
  EXPECT_THAT(names, ElementsAre("docker0 172.17.0.1", "en0 192.168.1.20", "lo0 127.0.0.1", "pdp_ip0 10.64.3.2",
                                 "wlan0 192.168.1.21"));
  ASSERT_TRUE(NetworkInterfaces::primary());
  // primary() picks the interface that phoneView() calls "en0" but leaves its own name on it.
  EXPECT_EQ(NetworkInterfaces::primary()->name, "eth0");

  EXPECT_EQ(hardwareAddressText(kMac, true), "00:1A:2B:CC:0D:EF");
  EXPECT_EQ(hardwareAddressText(kMac, false), "001a2bcc0def");
  EXPECT_EQ(hardwareAddressText({}, true), "");

  // An interface that is up but is the loopback must not count as primary.
  NetworkInterfaces::setFixedTable(std::vector<NetworkInterface>{iface("lo", true, InterfaceKind::Loopback)});
  EXPECT_FALSE(NetworkInterfaces::primary());
}

TEST(NetworkInterfacesTest, MachineListIsSortedAndHasTheLoopbackWithoutHardwareAddress) {
  // Reads the machine only while no fixed table is set. The test needs a machine with a loopback
  // that has an IPv4 address, but expects nothing of the other interfaces.
  auto list = NetworkInterfaces::list();
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](auto& a, auto& b) { return a.name < b.name; }));
  auto loopback = std::find_if(list.begin(), list.end(), [](auto& i) { return i.kind == InterfaceKind::Loopback; });
  ASSERT_NE(loopback, list.end());
  EXPECT_TRUE(loopback->hardwareAddress.empty());
  EXPECT_EQ(loopback->ipv4.rfind("127.", 0), 0u) << loopback->ipv4;
}

// The table holds one interface for each way a route can fail or succeed: eth0 has an address but
// is down, wlan1 is up but has no address, and wlan0 and wwan0 are up with addresses. The proc
// root is moved to the test's home, where routes() writes the route file.
class ReachabilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SystemReaders::setProcRoot(testing::homePath() + "/proc");
    NetworkInterfaces::setFixedTable(std::vector<NetworkInterface>{
        iface("eth0", false, InterfaceKind::Wired, "192.168.1.20"),
        iface("lo", true, InterfaceKind::Loopback, "127.0.0.1"),
        iface("wlan0", true, InterfaceKind::Wireless, "192.168.1.21"),
        iface("wlan1", true, InterfaceKind::Wireless),
        iface("wwan0", true, InterfaceKind::Cellular, "10.64.3.2"),
    });
  }

  // Routes given as "interface destination flags metric mask".
  static void routes(const std::vector<std::string>& rows) {
    // The heading row comes first, as in the system's own route file; with no rows given, it is
    // all the file holds.
    std::string text = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    for (const std::string& row : rows) {
      std::istringstream words(row);
      std::string name, destination, flags, metric, mask;
      words >> name >> destination >> flags >> metric >> mask;
      // The test rows leave out the columns that do not vary, such as the gateway, which is filled
      // in here alike for each route.
      text += name + "\t" + destination + "\t0101A8C0\t" + flags + "\t0\t0\t" + metric + "\t" + mask + "\t0\t0\t0\n";
    }
    writeHomeFile("proc/net/route", text);
  }
};

TEST_F(ReachabilityTest, DefaultRouteThroughARunningInterfaceWithAnAddressDecidesTheStatus) {
  struct Case {
    std::vector<std::string> routes;
    NetworkStatus status;
  };
  // Where both wlan0 and wwan0 have a default route, the lower metric decides: 600 beats 700 for
  // Wi-Fi, and 50 beats 600 for cellular. The row with flags 0002 differs from the passing Wi-Fi
  // row only in its flags.
  const Case cases[] = {
      {{}, NetworkStatus::NotReachable},
      {{"wlan0 0001A8C0 0001 0 00FFFFFF"}, NetworkStatus::NotReachable},  // only the local network
      {{"wlan0 00000000 0003 600 00000000"}, NetworkStatus::ReachableViaWiFi},
      {{"wwan0 00000000 0003 700 00000000"}, NetworkStatus::ReachableViaWWAN},
      {{"wwan0 00000000 0003 700 00000000", "wlan0 00000000 0003 600 00000000"}, NetworkStatus::ReachableViaWiFi},
      {{"wlan0 00000000 0003 600 00000000", "wwan0 00000000 0003 50 00000000"}, NetworkStatus::ReachableViaWWAN},
      {{"eth0 00000000 0003 100 00000000"}, NetworkStatus::NotReachable},   // interface down
      {{"wlan1 00000000 0003 100 00000000"}, NetworkStatus::NotReachable},  // no address
      {{"lo 00000000 0003 100 00000000"}, NetworkStatus::NotReachable},
      {{"wlan0 00000000 0002 600 00000000"}, NetworkStatus::NotReachable},  // route not up
      {{"tun9 00000000 0003 600 00000000"}, NetworkStatus::NotReachable},   // unknown interface
  };
  // Both objects are kept through all the cases, so each currentStatus() call has to reflect the
  // route file as it is then, not as it was when they were made.
  auto internet = Reachability::forInternetConnection();
  auto host = Reachability::forHostName("api.example.invalid");
  for (const Case& c : cases) {
    routes(c.routes);
    EXPECT_EQ(internet->currentStatus(), c.status) << ::testing::PrintToString(c.routes);
    // The host variant must give the same answer, as the status follows from the routes and not
    // from the name.
    EXPECT_EQ(host->currentStatus(), c.status);
  }
  // A missing route file must count as not reachable, just like one without routes.
  std::filesystem::remove(testing::homePath() + "/proc/net/route");
  EXPECT_FALSE(internet->isReachable());
}

TEST_F(ReachabilityTest, NotifierPostsOnChangeOnlyAndOverrideReachesRunningNotifiers) {
  routes({"wlan0 00000000 0003 600 00000000"});
  auto monitor = Reachability::forInternetConnection();
  const double start = nowSince1970();
  std::vector<std::string> notices;  // "<seconds> <status seen by the observer>"
  NotificationCenter::defaultCenter().addObserver(
      this, kReachabilityChangedNotification, nullptr, [&](const Notification& n) {
        // The notice carries its sender as a plain pointer. Asking that sender for its status
        // inside the callback shows that the new status is already in place when observers are
        // told.
        auto* sender = static_cast<const Reachability*>(n.object);
        notices.push_back(std::to_string(static_cast<int>(nowSince1970() - start)) + " " +
                          std::to_string(static_cast<int>(sender->currentStatus())));
      });
  monitor->startNotifier();
  RunLoop::main().advanceBy(3);  // poll at 2: unchanged
  // Written at 3 seconds, between two polls, so the change is noticed at 4 and gives the line "4
  // 2".
  routes({"wwan0 00000000 0003 700 00000000"});
  RunLoop::main().advanceBy(2);  // poll at 4
  Reachability::setOverride(NetworkStatus::NotReachable);
  // Runs what is ready without moving the time, so a notice at 5 proves that the override reached
  // the notifier directly and not through the poll at 6.
  RunLoop::main().runUntilIdle();  // at 5, before the next poll
  RunLoop::main().advanceBy(4);    // polls at 6 and 8: unchanged
  monitor->stopNotifier();
  // A change after the stop, followed by 10 seconds in which a running notifier would have polled,
  // must add no line.
  Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
  RunLoop::main().advanceBy(10);
  EXPECT_THAT(notices, ElementsAre("4 2", "5 0"));
  // The callback refers to this test's local variables, so it has to be removed before they go out
  // of scope.
  NotificationCenter::defaultCenter().removeObserver(this);
}

}  // namespace
}  // namespace platform
