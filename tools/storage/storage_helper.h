#pragma once
// Figures of the device's storage (platform::Device::storageStatistics, the profile's capacity as
// full as the home volume) for the storage clean and the status tab: total and free bytes, their
// share, conversions, and the megabytes a clean shows. The shown megabytes are the measured gain in
// whole MiB (nothing below 1 MiB); no gain is made to look larger than it was. Any thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

struct StorageVolumeFigures {
  std::uint64_t totalBytes = 0;
  std::uint64_t freeBytes = 0;
};

class StorageHelper {
 public:
  static std::uint64_t getTotalSpace();
  static std::uint64_t getFreeSpace();
  // Free ÷ total, 0 when the volume cannot be read.
  static float getFreeSpacePercentage();
  static float convertBytesToMB(std::uint64_t bytes) { return static_cast<float>(static_cast<double>(bytes) / (1 << 20)); }
  static float getSpaceInGB(std::uint64_t bytes) { return static_cast<float>(static_cast<double>(bytes) / (1 << 30)); }
  // Whole MiB of the cleaned bytes; 0 below 1 MiB.
  static std::int32_t getSpaceCleanedInMB(std::uint64_t bytes);
  // Records one use of the function with the local time zone and the date.
  static void tracUsageDate(std::string_view function);
  // The system version, read as a number, is 7 or more.
  static bool isOS7();

  // Tests and the desktop host replace the home volume's figures; an empty function puts it back.
  static void setVolumeSource(std::function<std::optional<StorageVolumeFigures>()> source);
};
