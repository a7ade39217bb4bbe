// The device readings: processor shares since the last reading, memory shares (the same for every
// page), addresses, the carrier row and the running time.

#include <gtest/gtest.h>

#include "common/foundation/cvn_sys_info.h"
#include "platform/device/device.h"
#include "platform/device/network_interfaces.h"
#include "platform/device/system_readers.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/string_table.h"
#include "platform/testing/test_environment.h"
#include "tools/deviceinfo/device_readings.h"
#include "tools/memory/mem_booster.h"

namespace {

class DeviceReadingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Languages::setPreferred({"en"});
    platform::SystemReaders::setProcRoot(platform::testing::homePath() + "/proc");
  }
  void TearDown() override {
    platform::SystemReaders::setProcRoot("");
    platform::NetworkInterfaces::setFixedTable(std::nullopt);
  }
  static void proc(const std::string& name, const std::string& text) {
    const std::string folder = platform::testing::homePath() + "/proc";
    platform::files::createDirectories(folder);
    ASSERT_TRUE(platform::files::writeFile(folder + "/" + name, text));
  }
  // user nice system idle: the kernel's order on the "cpu" line.
  static void cpuLine(int user, int nice, int system, int idle) {
    proc("stat", "cpu  " + std::to_string(user) + " " + std::to_string(nice) + " " + std::to_string(system) + " " +
                     std::to_string(idle) + " 0 0 0 0 0 0\nbtime 1500000000\n");
  }
};

TEST_F(DeviceReadingsTest, ProcessorSharesAreSinceTheLastReadingAndZeroWithoutTicks) {
  cpuLine(100, 0, 100, 200);
  ASSERT_TRUE(DeviceReadings::getCPUInfo());
  cpuLine(130, 10, 110, 250);  // 30 user, 10 system, 50 idle + 10 nice
  std::optional<CpuReading> load = DeviceReadings::getCPUInfo();
  ASSERT_TRUE(load);
  EXPECT_DOUBLE_EQ(load->user, 0.3);
  EXPECT_DOUBLE_EQ(load->system, 0.1);
  EXPECT_DOUBLE_EQ(load->idle, 0.6);

  load = DeviceReadings::getCPUInfo();
  ASSERT_TRUE(load);
  EXPECT_EQ(load->user + load->system + load->idle, 0) << "no ticks in between";

  cpuLine(120, 10, 110, 250);  // the counters went back: the share stays positive
  load = DeviceReadings::getCPUInfo();
  ASSERT_TRUE(load);
  EXPECT_DOUBLE_EQ(load->user, 1);

  platform::files::remove(platform::testing::homePath() + "/proc/stat");
  EXPECT_FALSE(DeviceReadings::getCPUInfo()) << "a failed read is unknown, not a figure";
}

TEST_F(DeviceReadingsTest, MemorySharesAndTheNegativeOtherShare) {
  platform::DeviceProfile machineMemory = platform::Device::current().profile();
  machineMemory.physicalMemoryBytes = 0;  // a profile without a total reads this machine's
  platform::Device::setProfile(machineMemory);
  // 8 GiB of memory; the four kinds add up to more than that.
  proc("meminfo", "MemTotal: 8388608 kB\nMemFree: 4194304 kB\nActive: 3145728 kB\nInactive: 2097152 kB\n");
  std::optional<MemoryReading> memory = DeviceReadings::getMemoryInfo();
  ASSERT_TRUE(memory);
  EXPECT_EQ(memory->total, 8589934592.0) << "physical memory past 32 bits";
  EXPECT_DOUBLE_EQ(memory->free, 0.5);
  EXPECT_DOUBLE_EQ(memory->active, 0.375);
  EXPECT_DOUBLE_EQ(memory->other, -0.125);
}

// The device page, the boost tab and the home all read the profile's memory, shared out as this
// machine's is, so that no page contradicts another or the device's listed memory.
TEST_F(DeviceReadingsTest, EveryPageReadsTheMemoryOfTheProfilesDevice) {
  ASSERT_TRUE(platform::Device::setProfile("iPhone5,2"));
  constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
  // A desktop of 8 GiB: half free, a quarter in use, an eighth inactive, 5 GiB to be had.
  proc("meminfo",
       "MemTotal: 8388608 kB\nMemFree: 4194304 kB\nMemAvailable: 5242880 kB\nActive: 2097152 kB\n"
       "Inactive: 1048576 kB\n");
  std::optional<MemoryReading> page = DeviceReadings::getMemoryInfo();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->total, static_cast<double>(kGiB));
  EXPECT_DOUBLE_EQ(page->free, 0.5);
  EXPECT_DOUBLE_EQ(page->active, 0.25);

  MemBooster& booster = MemBooster::sharedInstance();
  EXPECT_EQ(booster.getHardwareMem(), kGiB);
  const MemoryAmounts boost = booster.getRealUsedMem();
  EXPECT_EQ(boost.free, static_cast<std::int64_t>(kGiB / 8 * 5));
  EXPECT_EQ(boost.used + boost.free, static_cast<std::int64_t>(kGiB));

  EXPECT_EQ(CvnSysInfo::getTotalMemorySize(), kGiB);
  EXPECT_EQ(CvnSysInfo::getFreeMemorySize(), kGiB / 2);
}

TEST_F(DeviceReadingsTest, AddressesAndTheCarrierRow) {
  platform::NetworkInterfaces::setFixedTable(std::vector<platform::NetworkInterface>{
      {"lo", true, platform::InterfaceKind::Loopback, "127.0.0.1", {}},
      {"wlan0", true, platform::InterfaceKind::Wireless, "10.1.2.3", {0x0a, 0xbc, 0x01, 0x02, 0xfe, 0xff}}});
  platform::Dictionary info = DeviceReadings::getNetworkInfo();
  EXPECT_EQ(info["wifiipaddress"].text(), "10.1.2.3");
  EXPECT_EQ(info["wifimacaddress"].text(), "0A:BC:01:02:FE:FF");
  EXPECT_EQ(info["GSM_3G_ADD"].text(), platform::localizedString("device_info_no_network"));
  EXPECT_EQ(info["GSM_3G_ISP"].text(), platform::localizedString("device_info_no_carrier"));

  platform::NetworkInterfaces::setFixedTable(std::vector<platform::NetworkInterface>{
      {"wlan0", true, platform::InterfaceKind::Wireless, "", {}}});
  EXPECT_EQ(DeviceReadings::getNetworkInfo()["wifiipaddress"].text(), platform::localizedString("device_info_no_network"));

  EXPECT_EQ(DeviceReadings::get3GIspnameWithIsp("中国联通"), "中国联通:WCDMA");
  EXPECT_EQ(DeviceReadings::get3GIspnameWithIsp("中国移动"), "中国移动:TD-SCDMA");
  EXPECT_EQ(DeviceReadings::get3GIspnameWithIsp("Orange"), "Orange");
}

TEST_F(DeviceReadingsTest, RunningTimeDropsTheSeconds) {
  EXPECT_EQ(DeviceReadings::runningTimeText(1000, 1000 + 86400 + 3600 + 60 + 1), "1 d 1 h 1 min");
  EXPECT_EQ(DeviceReadings::runningTimeText(1000, 1000 + 59), "0 d 0 h 0 min");
}

}  // namespace
