#pragma once
// The live figures of the device information screen, read from the operating system: the share of
// processor time since the last reading, the memory shares, the storage of the Documents folder,
// the interface addresses, the carrier, and the boot and running time. A reading the system cannot
// give answers nothing, and the screen shows it as unknown.
//
// The previous processor counters and the physical memory size are process-wide (the load is
// measured since the last reading by any caller). Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

// Shares of processor time since the last reading: user, system, idle (idle and nice together).
struct CpuReading {
  double user = 0;
  double system = 0;
  double idle = 0;
};

// Total physical memory in bytes, then each kind's share of it.
struct MemoryReading {
  double total = 0;
  double wired = 0;
  double active = 0;
  double inactive = 0;
  double other = 0;  // may be negative when the counted kinds exceed the total
  double free = 0;
};

struct DiskReading {
  double totalBytes = 0;
  double freeBytes = 0;
  double freeShare = 0;
  float totalGigabytes = 0;
};

class DeviceReadings {
 public:
  // Keys of the network reading.
  static constexpr const char* kWifiAddressKey = "wifiipaddress";
  static constexpr const char* kWifiMacAddressKey = "wifimacaddress";
  static constexpr const char* kCellularAddressKey = "GSM_3G_ADD";
  static constexpr const char* kCarrierKey = "GSM_3G_ISP";

  // Replaces the previous counters; [0, 0, 0] when no tick passed; absolute shares.
  static std::optional<CpuReading> getCPUInfo();
  static std::optional<MemoryReading> getMemoryInfo();
  // The device's storage (platform::Device::storageStatistics, the figures the storage tab and the
  // home read too): its capacity and what is free of it.
  static std::optional<DiskReading> getDiskInfo();
  // "wifiipaddress", "wifimacaddress", "GSM_3G_ADD" and "GSM_3G_ISP" as texts.
  static platform::Dictionary getNetworkInfo();
  // The SIM card's carrier name, or nothing without a SIM.
  static std::optional<std::string> carrier();
  // Three carrier names get their network standard appended.
  static std::string get3GIspnameWithIsp(std::string_view isp);
  // Seconds since 1970, whole.
  static std::optional<std::int64_t> bootTime();
  static std::string bootTimeText(std::int64_t bootSeconds);
  // Days, hours and minutes since the boot, by the localised format.
  static std::string runningTimeText(std::int64_t bootSeconds, double nowSeconds);
};
