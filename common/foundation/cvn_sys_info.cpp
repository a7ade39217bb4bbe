/*
 * Turns the page counts and the process table of the system readers into byte sizes, rates and
 * records, and writes the icon's badge number. Sizes are page counts times getPageSize, and the
 * derived ones are subtracted from getTotalMemorySize. Those two figures are kept in atomics that
 * a registered reset clears. Badge changes pass through setIconBadgeNumber, where the no-interrupt
 * setting is applied, except for the plain clearing.
 */
#include "common/foundation/cvn_sys_info.h"

#include <atomic>

#include "platform/device/device.h"
#include "platform/device/system_readers.h"
#include "platform/foundation/reset_registry.h"
#include "platform/ui/application.h"
#include "shell/settings/c_app_setting.h"

namespace {

// The two figures fixed for the process; a test's reset forgets them, since tests point the
// readers at their own /proc.
std::atomic<std::uint64_t> cachedPageSize{0};
// Zero stands for "not read yet" in both caches, so a failed reading is not kept and the next call
// tries again.
std::atomic<std::uint64_t> cachedTotalMemory{0};

// Both cached getters call this first. The function-local static is initialized once, even with
// several threads, so the reset is registered a single time.
void registerCacheReset() {
  static const bool registered = [] {
    platform::registerReset("CvnSysInfo", [] {
      cachedPageSize = 0;
      cachedTotalMemory = 0;
    });
    return true;
  }();
  (void)registered;
}

// An absent reading becomes a default record, so callers can multiply its counts without a check.
// Each call takes a new reading.
platform::MemoryStatistics statistics() {
  return platform::Device::current().memoryStatistics().value_or(platform::MemoryStatistics{});
}

}  // namespace

std::uint64_t CvnSysInfo::getPageSize() {
  registerCacheReset();
  if (cachedPageSize == 0) cachedPageSize = platform::SystemReaders::pageSize();
  return cachedPageSize;
}

std::uint64_t CvnSysInfo::getTotalMemorySize() {
  registerCacheReset();
  if (cachedTotalMemory == 0) cachedTotalMemory = statistics().physicalBytes;
  return cachedTotalMemory;
}

std::uint64_t CvnSysInfo::getFreeMemorySize() { return statistics().freePages * getPageSize(); }
std::uint64_t CvnSysInfo::getWireMemorySize() { return statistics().wiredPages * getPageSize(); }
std::uint64_t CvnSysInfo::getSystemMemorySize() { return getWireMemorySize(); }
std::uint64_t CvnSysInfo::getAppMemorySize() { return statistics().activePages * getPageSize(); }

std::uint64_t CvnSysInfo::getOtherMemorySize() {
  // One reading supplies all three counts, so that they belong to the same moment.
  platform::MemoryStatistics now = statistics();
  std::uint64_t accounted = getPageSize() * (now.freePages + now.activePages + now.wiredPages);
  std::uint64_t total = getTotalMemorySize();
  // The subtraction is unsigned and would wrap to a huge number: with 1 GiB in total and 1.25 GiB
  // accounted for, the answer is 0.
  return accounted > total ? 0 : total - accounted;
}

std::uint64_t CvnSysInfo::getUsedMemorySize() {
  std::uint64_t total = getTotalMemorySize();
  std::uint64_t free = getFreeMemorySize();
  return free > total ? 0 : total - free;
}

float CvnSysInfo::getFreeMemoryRate() {
  std::uint64_t total = getTotalMemorySize();
  // Without a total the division would be 0 / 0, which is not a number.
  if (total == 0) return 0;
  return static_cast<float>(static_cast<double>(getFreeMemorySize()) / static_cast<double>(total));
}

// Not clamped: a free rate of 1.25 gives −0.25.
float CvnSysInfo::getUsedMemoryRate() { return 1 - getFreeMemoryRate(); }

std::optional<std::vector<CvnRunningProcess>> CvnSysInfo::getRunningProcesses() {
  std::optional<std::vector<platform::ProcessInfo>> table = platform::SystemReaders::processes();
  if (!table) return std::nullopt;
  // Every record carries this application's own resident size, read once for the call, as the
  // design's process list does; 0 when it cannot be read.
  const std::uint64_t ownResidentBytes = platform::SystemReaders::residentBytes().value_or(0);
  std::vector<CvnRunningProcess> processes;
  processes.reserve(table->size());
  for (const platform::ProcessInfo& process : *table) {
    std::optional<std::string> name;
    // A process with an unreadable name keeps its record, so the result has one record per table
    // entry; getRunningProcesseNames is where such entries drop out.
    if (process.nameIsUtf8()) name = process.name;
    processes.emplace_back(std::move(name), std::string(), process.pid, ownResidentBytes);
  }
  return processes;
}

std::optional<std::vector<std::string>> CvnSysInfo::getRunningProcesseNames() {
  std::optional<std::vector<CvnRunningProcess>> processes = getRunningProcesses();
  if (!processes) return std::nullopt;
  std::vector<std::string> names;
  for (const CvnRunningProcess& process : *processes) {
    if (process.name()) names.push_back(*process.name());
  }
  return names;
}

namespace UIApplication_MyExtension {

void setIconBadgeNumber(int number) {
  platform::Application::shared().setApplicationIconBadgeNumber(CAppSetting::sharedInstance().bNoInterrupt() ? 0 : number);
}

void clearIconBadgeNumber() { platform::Application::shared().setApplicationIconBadgeNumber(0); }

// The sum is formed before the setting is applied: with no-interrupt on, a badge of 4 increased by
// 2 becomes 0, and the old count is gone.
void increase(int n) { setIconBadgeNumber(platform::Application::shared().applicationIconBadgeNumber() + n); }

void decrease(int n) { increase(-n); }

}  // namespace UIApplication_MyExtension
