#pragma once
// The numbers and comparisons the charging state machine's rules are made of, shared by its
// update and its estimates. Their precision is part of the rules: "full" compares in double
// precision, the stage bounds in single precision.

#include <cmath>
#include <cstdint>

#include "battery/core/battery_charging.h"
#include "platform/device/battery_source.h"

namespace charging_rules {

// The time a charge from empty to full takes at the machine's assumed rate, and the trickle stage.
inline constexpr double kFullChargeSeconds = 9000;
inline constexpr std::uint32_t kTrickleSeconds = 2400;
inline constexpr float kFastStageEnd = 0.8f;
// A charger plugged back within this time at nearly the same level resumes the last charge.
inline constexpr std::uint32_t kResumeWindowSeconds = 119;
inline constexpr double kResumeLevelDistance = 0.02;

inline bool isFull(float level) { return std::fabs(static_cast<double>(level) - 1.0) < 1e-10; }
inline bool inFastStage(float level) { return level < kFastStageEnd; }
inline bool inContinuousStage(float level) { return kFastStageEnd <= level && level < 1.0f; }
// The machine's rules compute with the state numbers of its charge contexts; these read them by name.
inline bool isChargingStage(int state) {
  return state == BatteryCharging::kStateFast || state == BatteryCharging::kStateContinuous ||
         state == BatteryCharging::kStateTrickle;
}
inline bool isIdle(int state) {
  return state == BatteryCharging::kStateNotCharging || state == BatteryCharging::kStateUndetermined;
}
inline bool isChargingStage(ChargingState state) { return isChargingStage(chargingStateNumber(state)); }
inline bool isIdle(ChargingState state) { return isIdle(chargingStateNumber(state)); }

// The device's battery state. The sampler answers it as an int (its interface, like the phone's);
// inside the subsystem it is read once into this type and compared by name.
using DeviceState = platform::BatteryState;
inline DeviceState deviceStateFrom(int state) {
  return state >= static_cast<int>(DeviceState::Unknown) && state <= static_cast<int>(DeviceState::Full)
             ? static_cast<DeviceState>(state)
             : DeviceState::Unknown;
}
// Device states with the charger in: charging or full.
inline bool chargerIn(DeviceState state) { return state == DeviceState::Charging || state == DeviceState::Full; }

// later - earlier, or 0 when the clock says later came first.
inline std::uint32_t elapsed(std::uint32_t later, std::uint32_t earlier) {
  return later > earlier ? later - earlier : 0;
}

// Whole seconds of a non-negative estimate; a negative one counts as 0.
inline std::uint32_t wholeSeconds(double seconds) {
  return seconds <= 0 ? 0u : static_cast<std::uint32_t>(std::floor(seconds));
}

}  // namespace charging_rules
