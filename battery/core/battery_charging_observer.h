#pragma once
// What the charging state machine tells its observers, and the charge context it keeps.
//
// Observers are called synchronously on the main thread in the order they were added. The first
// three operations are required; the others have empty bodies.

#include <cstdint>

class BatteryCharging;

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
  // start is reported with -1 as the previous state.
  virtual void onChargingStateChange(BatteryCharging& machine, int currentState, int newState) = 0;
  // The device's battery state (0 unknown, 1 unplugged, 2 charging, 3 full) changed.
  virtual void onBatteryStateChange(BatteryCharging& machine, int oldState, int newState) = 0;
  virtual void onBatteryLevelChange(BatteryCharging& machine, float oldLevel, float newLevel) = 0;
  // From inside an update when a charge is resumed, before the last charge becomes the current one.
  virtual void onChargingStateRestore(BatteryCharging& /*machine*/, const tagBATTERYCHARGING_CONTEXT* /*current*/,
                                      const tagBATTERYCHARGING_CONTEXT* /*backup*/) {}
  virtual void batteryChargingStateDidChange(BatteryCharging& /*machine*/, int /*oldState*/, int /*currentState*/) {}
  virtual void batteryChargingProgressDidUpdate(BatteryCharging& /*machine*/, float /*oldProgress*/,
                                                float /*newProgress*/) {}
};
