#pragma once
// An alternative battery reader that smooths the device's coarse readings: between two readings it
// moves the level on by the minutes passed (up while charging, down while on battery), never more
// than 0.03 above the device's own level, with a little jitter at each reading so that the shown
// level does not sit on the device's 5 % steps. With the remote option "battery.userealinfo" above
// 0 it answers the device's readings unchanged. It polls every 120 s.
//
// The application reads the battery through `Battery` (CvnBattery2); nothing creates this reader.
//
// Main thread only.

#include <cstdint>

#include "battery/core/cvn_battery_common.h"
#include "platform/foundation/member_timer.h"

class CvnBattery1 : public CvnBatteryCommon {
 public:
  static constexpr double kPollSeconds = 120;

  CvnBattery1();
  ~CvnBattery1() override;

  float getLevel() override;
  // The device's own level.
  float getRawLevel() override;
  int getState() override;
  bool isCharging() override;

  bool isUseRealInfo() const;
  int fetchBatteryState();
  // The device's level, at least 0.
  float fetchBatteryLevel();
  // The poll: a changed state, and a level moved by more than 0.01, are stored and dispatched.
  void updateBatteryInfo();

 protected:
  void onBatteryStateChangeNotification(const platform::Notification& notification) override;
  void onBatteryLevelChangeNotification(const platform::Notification& notification) override;

 private:
  void storeLevel(float level);
  float extrapolatedLevel() const;

  float fRawLevel_ = 0;
  std::uint32_t uRawLevelTick_ = 0;
  float nRawState_ = 0;  // the device state, kept as a number
  std::uint32_t uRawStateTick_ = 0;
  float fCurrentLevel_ = 0;
  int nCurrentState_ = 0;
  platform::MemberTimer timerUpdateBatteryInfo_;
  platform::WeakSelf weakSelf_{this};  // owner of the second start-up poll
};
