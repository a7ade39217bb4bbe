#include "tools/deviceinfo/device_readings.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/device/carrier.h"
#include "platform/device/device.h"
#include "platform/device/network_interfaces.h"
#include "platform/device/system_readers.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/format.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/string_table.h"

namespace {

// What the readings keep for the process: the counters of the last processor reading and the
// physical memory size once read, with the device it was read for (a test may pick another).
struct DeviceReadingsMemo {
  platform::CpuTicks previousTicks;
  double physicalBytes = 0;
  std::string physicalModel;
};

DeviceReadingsMemo& deviceReadingsMemo() {
  return platform::Singleton<DeviceReadingsMemo>::get("tools.DeviceReadingsMemo");
}

double tickDifference(std::uint64_t now, std::uint64_t before) {
  return static_cast<double>(now) - static_cast<double>(before);
}

double shareAtLeastZero(double part, double total) { return std::max(0.0, part / total); }

std::string macAddressText(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() != 6) return {};
  return platform::format("%02X:%02X:%02X:%02X:%02X:%02X",
                          {bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5]});
}

int systemMajorVersion() {
  const std::string version = platform::Device::current().systemVersion();
  return platform::Value(version.substr(0, version.find('.'))).intValue();
}

}  // namespace

std::optional<CpuReading> DeviceReadings::getCPUInfo() {
  std::optional<platform::CpuTicks> ticks = platform::SystemReaders::cpuTicks();
  if (!ticks) return std::nullopt;
  DeviceReadingsMemo& memo = deviceReadingsMemo();
  const double user = tickDifference(ticks->user, memo.previousTicks.user);
  const double system = tickDifference(ticks->system, memo.previousTicks.system);
  const double idle = tickDifference(ticks->idle, memo.previousTicks.idle) + tickDifference(ticks->nice, memo.previousTicks.nice);
  const double total = user + system + idle;
  memo.previousTicks = *ticks;
  if (total == 0) return CpuReading{};
  return CpuReading{std::fabs(user / total), std::fabs(system / total), std::fabs(idle / total)};
}

std::optional<MemoryReading> DeviceReadings::getMemoryInfo() {
  std::optional<platform::MemoryStatistics> statistics = platform::Device::current().memoryStatistics();
  if (!statistics || statistics->pageSize == 0) return std::nullopt;
  DeviceReadingsMemo& memo = deviceReadingsMemo();
  const std::string model = platform::Device::current().modelIdentifier();
  if (memo.physicalBytes == 0 || memo.physicalModel != model) {
    memo.physicalBytes = static_cast<double>(statistics->physicalBytes);
    memo.physicalModel = model;
  }
  const double total = memo.physicalBytes;
  if (total <= 0) return std::nullopt;
  auto bytes = [&](std::uint64_t pages) { return static_cast<double>(pages) * static_cast<double>(statistics->pageSize); };
  const double counted = bytes(statistics->wiredPages) + bytes(statistics->activePages) +
                         bytes(statistics->inactivePages) + bytes(statistics->freePages);
  MemoryReading reading;
  reading.total = total;
  reading.wired = shareAtLeastZero(bytes(statistics->wiredPages), total);
  reading.active = shareAtLeastZero(bytes(statistics->activePages), total);
  reading.inactive = shareAtLeastZero(bytes(statistics->inactivePages), total);
  reading.other = std::min(1.0, (total - counted) / total);
  reading.free = shareAtLeastZero(bytes(statistics->freePages), total);
  return reading;
}

std::optional<DiskReading> DeviceReadings::getDiskInfo() {
  std::optional<platform::VolumeStatistics> volume = platform::Device::current().storageStatistics();
  if (!volume || volume->totalBytes == 0) return std::nullopt;
  DiskReading reading;
  reading.totalBytes = static_cast<double>(volume->totalBytes);
  reading.freeBytes = static_cast<double>(volume->freeBytes);
  reading.freeShare = reading.freeBytes / reading.totalBytes;
  reading.totalGigabytes = static_cast<float>(reading.totalBytes / 1024 / 1024 / 1024);
  return reading;
}

platform::Dictionary DeviceReadings::getNetworkInfo() {
  std::string mac;
  std::string wifi;
  std::string cellular;
  for (const platform::NetworkInterface& interface : platform::NetworkInterfaces::phoneView()) {
    if (interface.name == "en0" && !interface.hardwareAddress.empty()) mac = macAddressText(interface.hardwareAddress);
    if (interface.kind == platform::InterfaceKind::Loopback || interface.ipv4.empty()) continue;
    if (interface.name == "pdp_ip0") cellular = interface.ipv4;
    if (interface.name == "en0") wifi = interface.ipv4;
  }
  const std::string noNetwork = platform::localizedString("device_info_no_network");
  platform::Dictionary info;
  info[kWifiAddressKey] = wifi.size() >= 3 ? wifi : noNetwork;
  info[kWifiMacAddressKey] = mac;
  info[kCellularAddressKey] = cellular.empty() ? noNetwork : cellular;
  if (systemMajorVersion() < 4) {
    info[kCarrierKey] = noNetwork;
  } else {
    std::optional<std::string> name = carrier();
    info[kCarrierKey] = get3GIspnameWithIsp(name && !name->empty() ? *name : platform::localizedString("device_info_no_carrier"));
  }
  return info;
}

std::optional<std::string> DeviceReadings::carrier() {
  std::optional<platform::CarrierInfo> info = platform::Carrier::current();
  if (!info || info->mobileCountryCode.empty()) return std::nullopt;
  return info->carrierName;
}

std::string DeviceReadings::get3GIspnameWithIsp(std::string_view isp) {
  if (isp == "中国移动") return std::string(isp) + ":TD-SCDMA";
  if (isp == "中国联通") return std::string(isp) + ":WCDMA";
  if (isp == "中国电信") return std::string(isp) + ":CDMA2000";
  return std::string(isp);
}

std::optional<std::int64_t> DeviceReadings::bootTime() { return platform::SystemReaders::bootTime(); }

std::string DeviceReadings::bootTimeText(std::int64_t bootSeconds) {
  platform::DateFormatter formatter(platform::localizedString("device_info_system_boottime_format"));
  return formatter.stringFromDate(platform::Date::fromSince1970(static_cast<double>(bootSeconds)));
}

std::string DeviceReadings::runningTimeText(std::int64_t bootSeconds, double nowSeconds) {
  const std::int64_t running = static_cast<std::int64_t>(nowSeconds - static_cast<double>(bootSeconds));
  const std::int64_t days = running / 86400;
  const std::int64_t hours = (running % 86400) / 3600;
  const std::int64_t minutes = ((running % 86400) % 3600) / 60;
  return platform::format(platform::localizedString("device_info_system_runtime_format"), {days, hours, minutes});
}
