#pragma once
// The result figures of a memory boost: the share of users a boost beats, the phone's speed-up,
// the released and total amounts, the record names and the share texts. Pure computations on the
// boost's amounts and the localised texts.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

class BeatUsers {
 public:
  // 2 for at most 256 MiB of physical memory, 1 for at most 512 MiB, 0 above.
  static int getHardwardSize(std::uint64_t physicalBytes);
  // The fraction of users beaten by releasing that many MiB on a phone of that memory.
  static float beatUsersWithReleaseMB(int releasedMiB, std::uint64_t physicalBytes);
  // "45%" below a doubling, else the localised "memoryClean_percentage" with the factor.
  static std::string getAccelerateStringWithPercentageBefore(float before, float after);

  // The quick boost is offered when it has never run or last ran more than three days from now
  // (either way: a clock set back counts too). Resetting stamps now, only once it has run.
  static constexpr const char* kQuickBoostLastRunKey = "boostnow.lastrundate";
  static constexpr double kQuickBoostQuietSeconds = 259200;
  static bool isShowQuickBoost();
  static void resetQuickBoost();

  // Whether the first charge plan of that kind (alarm or charge plan) is switched on; NO when
  // there is none. Nothing asks.
  static bool isopenWithChargeType(std::int32_t notifyType);
};

// What the boost page knows when it builds its result.
struct MemoryBoostResult {
  float scanPercentage = 0;           // used ÷ physical memory at the scan
  float clearingAfterPercentage = 0;  // used ÷ (used + free) after the boost
  int canReleaseMB = 0;               // released, as shown
  double totalMemoryMB = 0;           // released by every boost so far ("totalmemoryMB")
  std::uint64_t physicalBytes = 0;
};

namespace MemoryBoostFigures {
// A result item: "key_title", "key_number", "key_unit".
platform::Value phoneItem(const MemoryBoostResult& result);
platform::Value beatItem(const MemoryBoostResult& result);
platform::Value releasedItem(const MemoryBoostResult& result);
platform::Value totalItem(const MemoryBoostResult& result);
// The pair the random number chooses: remainder 2 beat, 1 phone, 0 and 3 released; each beside the total.
std::vector<platform::Value> dataArrayWithCanReleaseMB(const MemoryBoostResult& result, std::uint32_t random);
// "1023MB", "1.0GB", "100GB": the total with its unit.
std::string getTotalClearedMB(double totalMemoryMB);
// The page's speed-up as a ratio, (before − after) ÷ after; its text is BeatUsers'. Nothing asks yet.
inline float getAccelerateStringWithPercentageBefore(float before, float after) { return (before - after) / after; }
std::string getRecordNameWithFloatMb(float mebibytes);
std::string getShareTextString(const MemoryBoostResult& result);
std::string getFriendShareTextString(const MemoryBoostResult& result);
}  // namespace MemoryBoostFigures
