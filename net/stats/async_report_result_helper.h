#pragma once
// Reports the result of a storage clean or a memory boost: the freed megabytes are added to running
// totals in the user defaults ("totalstorageMB", "totalmemoryMB", and "lastmemoryMB" for the last
// boost), statistics records are made, and a form with the result goes to the market host. The
// totals and records are written before the form is sent and stay whatever becomes of it; a form
// that fails or is answered with an error status is logged, never taken for delivered.
//
// Main thread only (the cleaning screens call it).

#include <cstdint>
#include <limits>
#include <string_view>

class AsyncReportResultHelper {
 public:
  static constexpr const char* kTotalStorageKey = "totalstorageMB";
  static constexpr const char* kTotalMemoryKey = "totalmemoryMB";
  static constexpr const char* kLastMemoryKey = "lastmemoryMB";
  static constexpr std::int64_t kBytesPerMegabyte = 1048576;
  // The most a total counts: its pages and share texts show it as a whole number of megabytes ("%d").
  // A total counted up stops there.
  static constexpr std::int64_t kMostTotalMB = std::numeric_limits<int>::max();

  // The total under `key` (kTotalStorageKey or kTotalMemoryKey) in megabytes, as the pages show it;
  // 0 when absent or when it is no total the reports could have counted (another version or a
  // damaged file left a negative number, one past kMostTotalMB, or no number).
  static double storedTotalMB(const char* key);

  // Nothing for shown megabytes below 1.
  static void reportStorageCleanResult(std::int64_t displayMB, double realMB, double seconds);
  static void reportMemoryBoostResult(std::int64_t displayMB, double realMB, double seconds);
  // type "file" or "memory".
  static void reportCleanResult(std::string_view type, std::int64_t displayMB, double realMB, double seconds);
};
