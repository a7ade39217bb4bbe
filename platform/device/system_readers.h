#pragma once
// Readers of the system's process table, memory, processor time, boot time and disks, from the
// kernel's /proc files and statvfs. Tests point the readers at a fake /proc folder with
// setProcRoot, so that they can give a fixed table with duplicates and damaged entries.
//
// Memory in the phone's terms, from /proc/meminfo (sizes in kB there, pages here):
//   free      MemFree
//   active    Active
//   inactive  Inactive
//   wired     Unevictable + SUnreclaim + KernelStack + PageTables: what can never be paged out,
//             the kernel's own memory and the pages user processes pinned (mlocked pages are on
//             the unevictable list, so they count once)
// A missing line counts 0; without MemTotal and MemFree the reading fails.
//
// Processor ticks from the "cpu" line of /proc/stat: user; system + irq + softirq as system; idle +
// iowait as idle; nice.
//
// All readers are thread-safe and read afresh on each call; nothing is cached, so callers that
// want a figure fixed for the process keep it themselves.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The most read of one /proc file; the largest (a long routing table, a busy stat) are well below.
inline constexpr std::size_t kProcFileMaximumBytes = 4u << 20;

struct ProcessInfo {
  int pid = 0;
  // The kernel's short command name, as bytes (at most 16; not always valid UTF-8).
  std::string name;
  int priority = 0;  // the kernel's scheduling priority: 20 + nice for ordinary processes
  int nice = 0;
  std::uint32_t uid = 0;  // real user id
  double startTime = 0;   // seconds since 1970
  std::uint64_t residentBytes = 0;  // 0 when the process's memory could not be read

  bool nameIsUtf8() const;
  // The name with every ill-formed sequence replaced by U+FFFD.
  std::string nameAsUtf8() const;
};

struct MemoryStatistics {
  std::uint64_t pageSize = 0;
  std::uint64_t physicalBytes = 0;  // MemTotal
  std::uint64_t freePages = 0;
  std::uint64_t activePages = 0;
  std::uint64_t inactivePages = 0;
  std::uint64_t wiredPages = 0;
  // MemAvailable, the kernel's own estimate of what can be had without swapping; older kernels
  // leave it out.
  std::optional<std::uint64_t> availablePages;

  // What can be had: MemAvailable where the kernel gives it, else free and inactive pages.
  std::uint64_t obtainableBytes() const { return pageSize * (availablePages ? *availablePages : freePages + inactivePages); }
};

struct CpuTicks {
  std::uint64_t user = 0;
  std::uint64_t system = 0;
  std::uint64_t idle = 0;
  std::uint64_t nice = 0;
};

struct VolumeStatistics {
  std::uint64_t totalBytes = 0;
  std::uint64_t freeBytes = 0;       // every free block, those kept for the superuser included
  std::uint64_t availableBytes = 0;  // the free blocks this user may fill
};

class SystemReaders {
 public:
  // The folder read as /proc; empty puts /proc back.
  static void setProcRoot(std::string root);
  static std::string procRoot();

  // The table a simulated phone runs, given by its device profile; nothing puts back the one read
  // from the folder. A folder set with setProcRoot is still read first: tests and the host's
  // --proc-root name their own table on purpose.
  static void setSimulatedProcesses(std::optional<std::vector<ProcessInfo>> table);

  // Every process whose entry can be read, by ascending pid; entries that vanish while being read or
  // hold garbage are left out. Nothing when the folder cannot be listed. The simulated table when
  // one is set and no folder is.
  static std::optional<std::vector<ProcessInfo>> processes();

  static std::uint64_t pageSize();
  static std::optional<MemoryStatistics> memoryStatistics();
  // This process's resident memory in bytes.
  static std::optional<std::uint64_t> residentBytes();
  static std::optional<CpuTicks> cpuTicks();
  // When the system started, in whole seconds since 1970.
  static std::optional<std::int64_t> bootTime();
  // The file system holding the path; the fixed figures instead, for any path, while a test has
  // set them (nothing puts the reading back).
  static std::optional<VolumeStatistics> volumeStatistics(const std::string& path);
  static void setFixedVolume(std::optional<VolumeStatistics> figures);

 private:
  // The simulated table, unless a folder was set.
  static std::optional<std::vector<ProcessInfo>> simulatedProcesses();
};

}  // namespace platform
