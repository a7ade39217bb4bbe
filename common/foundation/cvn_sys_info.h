#pragma once
// Readers of the device's memory figures and of the running processes, and the application icon's
// badge number.
//
// Figures come from the system readers of the device layer (/proc). Sizes are 64-bit byte counts
// (the phone's 32 bits cannot hold today's memory). Page size and physical memory are read once per process; every
// other figure is read anew on each call. When the memory statistics cannot be read, the figures
// are 0 (and the free rate 0).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

// One running process.
class CvnRunningProcess {
 public:
  // initWithName:title:pId:usedMemorySize:
  CvnRunningProcess(std::optional<std::string> name, std::string title, std::int32_t pId, std::uint64_t usedMemorySize)
      : name_(std::move(name)), title_(std::move(title)), pId_(pId), usedMemorySize_(usedMemorySize) {}

  // Absent when the kernel's name is not UTF-8.
  const std::optional<std::string>& name() const { return name_; }
  const std::string& title() const { return title_; }
  std::int32_t pId() const { return pId_; }
  // This application's own resident memory in bytes, the same in every record of one reading; 0
  // when it could not be read.
  std::uint64_t usedMemorySize() const { return usedMemorySize_; }

 private:
  std::optional<std::string> name_;
  std::string title_;
  std::int32_t pId_;
  std::uint64_t usedMemorySize_;
};

class CvnSysInfo {
 public:
  // Cached after the first non-zero answer.
  static std::uint64_t getPageSize();
  // Physical memory, cached after the first successful read.
  static std::uint64_t getTotalMemorySize();
  static std::uint64_t getFreeMemorySize();
  static std::uint64_t getWireMemorySize();
  // The wired size again, as the phone reports it.
  static std::uint64_t getSystemMemorySize();
  // Active pages.
  static std::uint64_t getAppMemorySize();
  // total − page size × (free + active + wired pages); 0 when that would be negative.
  static std::uint64_t getOtherMemorySize();
  // total − free; 0 when free exceeds total.
  static std::uint64_t getUsedMemorySize();
  static float getFreeMemoryRate();
  static float getUsedMemoryRate();

  // One record per process in pid order; nothing when the process table cannot be read.
  static std::optional<std::vector<CvnRunningProcess>> getRunningProcesses();
  // Their names, absent ones left out; nothing when the table cannot be read.
  static std::optional<std::vector<std::string>> getRunningProcesseNames();
};

namespace UIApplication_MyExtension {

// Sets the badge; 0 instead while the no-interrupt setting is on.
void setIconBadgeNumber(int number);
// Sets 0 whatever the setting.
void clearIconBadgeNumber();
// setIconBadgeNumber with the present badge number + n, or − n.
void increase(int n);
void decrease(int n);

}  // namespace UIApplication_MyExtension
