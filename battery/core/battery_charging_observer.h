#pragma once
// What the charging state machine tells its observers, and the charge context it keeps.
//
// Observers are called synchronously on the main thread in the order they were added. The first
// three operations are required; the others have empty bodies.

#include <cstdint>

#include "platform/device/battery_source.h"

class BatteryCharging;

// The application's charging state. Its number (chargingStateNumber) is what the message bus and
// the charge contexts carry: -1 not determined yet, 0 not charging,
// 1 plugged in at full level, 2 fast stage (level below 0.8), 3 continuous stage (0.8 to below 1.0),
// 4 trickle stage at full level for 2400 s, 5 complete.
enum class ChargingState : int {
  Undetermined = -1,
  NotCharging = 0,
  PluggedAtFull = 1,
  Fast = 2,
  Continuous = 3,
  Trickle = 4,
  Complete = 5,
};

constexpr int chargingStateNumber(ChargingState state) { return static_cast<int>(state); }
// A number outside -1..5 reads as not determined.
constexpr ChargingState chargingStateFromNumber(int number) {
  return number >= -1 && number <= 5 ? static_cast<ChargingState>(number) : ChargingState::Undetermined;
}

// One charge: the one running (or last run) and the last one stopped. Times are whole seconds since
// 1970, 0 meaning not set; levels are 0..1.
struct tagBATTERYCHARGING_CONTEXT {
  // In the last-charge context: the level read when that charge stopped, or -1 when there is no
  // charge that may be resumed. In the current context 0, or the copied value after a resume.
  float fLevel = 0;
  int nState = -1;
  std::uint32_t uStateStartTime = 0;  // when the current state began (back-dated after a suspension)
  std::uint32_t uChargingStartTime = 0;
  float fChargingStartLevel = 0;
  std::uint32_t uChargingEndTime = 0;  // follows the updates in states 2 to 4, fixed when 5 begins
  float fChargingEndLevel = 0;
  std::uint32_t uChargingUnplugTime = 0;  // follows the updates in state 5
  float fChargingUnplugLevel = 0;

  friend bool operator==(const tagBATTERYCHARGING_CONTEXT&, const tagBATTERYCHARGING_CONTEXT&) = default;
};

class BatteryChargingObserver {
 public:
  virtual ~BatteryChargingObserver() = default;

  // From inside an update when the state changes, except when a charge is resumed. A charge's
  // start is reported with Undetermined as the previous state.
  virtual void onChargingStateChange(BatteryCharging& machine, ChargingState currentState, ChargingState newState) = 0;
  // The device's battery state changed.
  virtual void onBatteryStateChange(BatteryCharging& machine, platform::BatteryState oldState,
                                    platform::BatteryState newState) = 0;
  virtual void onBatteryLevelChange(BatteryCharging& machine, float oldLevel, float newLevel) = 0;
  // From inside an update when a charge is resumed, before the last charge becomes the current one.
  virtual void onChargingStateRestore(BatteryCharging& /*machine*/, const tagBATTERYCHARGING_CONTEXT* /*current*/,
                                      const tagBATTERYCHARGING_CONTEXT* /*backup*/) {}
  virtual void batteryChargingStateDidChange(BatteryCharging& /*machine*/, ChargingState /*oldState*/,
                                             ChargingState /*currentState*/) {}
  virtual void batteryChargingProgressDidUpdate(BatteryCharging& /*machine*/, float /*oldProgress*/,
                                                float /*newProgress*/) {}
};
