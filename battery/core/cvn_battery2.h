#pragma once
// The battery reader in use. The level is read at most every 0.5 s, kept within 0..1 and never
// reported as 0; a 5 s poll tells the level observers when it moved.
//
// The phone's status bar shows a finer percentage than the device's 5 % steps, and the reader
// prefers it where it can find it. This platform's status bar carries no such view, so the search
// finds nothing and the device's level is read.
//
// Main thread only.

#include <limits>
#include <memory>

#include "battery/core/cvn_battery_common.h"
#include "platform/foundation/member_timer.h"

namespace platform {
class Timer;
}

class CvnBattery2 : public CvnBatteryCommon {
 public:
  ~CvnBattery2() override;

  // The level in 0.01..1 that every other part of the application uses.
  float getLevel() override;
  float getRawLevel() override;
  int getState() override;
  bool isCharging() override;

  // One reading, not kept within 0..1: the status bar's percentage when there is one, else the
  // device's level.
  float fetchBatteryLevel();
  // The poll: dispatches a level change when the level differs from the one last reported.
  void updateBatteryInfo();

 protected:
  CvnBattery2();

  void onBatteryLevelChangeNotification(const platform::Notification& notification) override;

 private:
  bool readsDeviceLevel() const;

  float fLastLevel_ = 0;
  // Monotonic seconds of the last fresh reading; none yet at start.
  double lastReadTime_ = -std::numeric_limits<double>::infinity();
  float fLastChangeLevel_ = 0;
  platform::MemberTimer timerUpdateBatteryInfo_;
  platform::WeakSelf weakSelf_{this};  // owner of the start-up dispatch
};
