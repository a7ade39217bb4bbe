#pragma once
// Battery scripts: timed readings that a scripted source plays on the main run loop's clock.
//
// One event a line: the seconds since the source started, the level, the state.
//
//     # a night of charging
//     0       0.20   unplugged
//     60      0.20   charging      # plugged in a minute later
//     3660    0.85   charging
//     7200    1.00   full
//     7500    1.00   unplugged
//
// Seconds are a non-negative number, never less than the line before. The level is a number from 0
// to 1, a percentage such as "85%", or -1 for unknown. The state is a name (unknown, unplugged,
// charging, full) or the phone's number 0 to 3. Blank lines are skipped and '#' starts a comment.
// Between events the last reading holds; before the first event the battery is unknown.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/battery_source.h"

namespace platform {

// The largest script file read: a reading a second for a month is well below it.
inline constexpr std::size_t kBatteryScriptMaximumBytes = 64u << 20;

struct BatteryScriptEvent {
  double at = 0;  // seconds after the source starts
  BatteryReading reading;

  friend bool operator==(const BatteryScriptEvent&, const BatteryScriptEvent&) = default;
};

// The events of the script text; nothing, with "line N: what is wrong" in error, when any line is
// malformed (a script is taken whole or not at all).
std::optional<std::vector<BatteryScriptEvent>> parseBatteryScript(std::string_view text, std::string* error = nullptr);

// The same from a file; the error names the file.
std::optional<std::vector<BatteryScriptEvent>> loadBatteryScript(const std::string& path, std::string* error = nullptr);

}  // namespace platform
