#pragma once
// The charging state machine: turns the sampler's level and the device's battery state into the
// application's charging state, keeps the running charge and the last stopped one, back-dates stage
// changes that happened while the application was suspended, resumes a charge whose charger comes
// back within two minutes, estimates the time left and the stage progress, and tells its observers
// about every change.
//
// States: ChargingState (battery_charging_observer.h). The charge contexts keep the state's number,
// as the design's record has it; the machine's rules compute with those numbers and everything
// it answers or tells its observers is a ChargingState.
//
// Where a rule takes a time difference, a clock set back gives a difference of 0 rather than a
// wrapped one, so it neither completes a trickle stage at once nor makes a wait endless.
//
// Main thread only (checked in debug builds). An observer may start another update from inside
// its call: updates nest, and a debug check stops a loop of observers that nests them without end.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "battery/core/battery_charging_observer.h"
#include "platform/device/battery_source.h"
#include "platform/foundation/member_timer.h"
#include "platform/foundation/observer_list.h"
#include "platform/foundation/value.h"
#include "shell/delegate/app_control_observer.h"

namespace platform {
class Timer;
}

class BatteryCharging final : public AppControlObserver {
 public:
  // The state numbers of the charge contexts (chargingStateNumber of each ChargingState).
  enum : int {
    kStateUndetermined = -1,
    kStateNotCharging = 0,
    kStatePluggedAtFull = 1,
    kStateFast = 2,
    kStateContinuous = 3,
    kStateTrickle = 4,
    kStateComplete = 5,
  };

  // Made on first use: registers with the sampler and starts the 1 s heart beat.
  static BatteryCharging& sharedInstance();

  // The debug log "Documents/batteryLog.txt", created empty when missing, open for writing at its
  // end; null when it cannot be opened. Nothing writes it in the normal course.
  using LogFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
  static LogFile getlogFile();
  // The design's debug writer, which the reminders hand their lines to: it writes nothing.
  static void writeLocalLog(std::string_view /*line*/, std::string_view /*fileName*/) {}
  ~BatteryCharging() override;
  BatteryCharging(const BatteryCharging&) = delete;
  BatteryCharging& operator=(const BatteryCharging&) = delete;

  // Observers are not owned. addObserver is for observers that live as long as the machine (the
  // system's observers live for the process) or remove themselves; observe() answers a token that
  // removes the registration when it goes, for an observer that may go first. The same observer
  // added twice is called twice; one removed during a dispatch is not called afterwards in it.
  void addObserver(BatteryChargingObserver* observer);
  void removeObserver(BatteryChargingObserver* observer);
  [[nodiscard]] platform::ScopedObservation observe(BatteryChargingObserver* observer);

  ChargingState State() const { return chargingStateFromNumber(current_.nState); }
  ChargingState lastState() const { return chargingStateFromNumber(last_.nState); }
  float fBatteryLevelWhenStartCharging() const { return current_.fChargingStartLevel; }
  const tagBATTERYCHARGING_CONTEXT& currentContext() const { return current_; }

  // Recomputes the state. The machine's own handlers follow it with a dispatch.
  void updateChargingState();
  // Tells observers what changed since the last dispatch: the device state, the level, the
  // charging state and the stage progress, in that order.
  void dispatchEventIfNeed();

  // Estimates, in seconds.
  double getTotalTimeLeft();
  float getStageProgress();
  double getStageTimeLeft();
  double getTotalTimeLeftForLevel(float level) const;
  bool isTrickleUnfinished();
  std::uint32_t getStage3ElapsedTime() const;
  // The same; the argument is not read.
  std::uint32_t getStage3ElapsedTime2(std::uint32_t /*unused*/) const;
  double getLastChargingTimeInterval();

  platform::Date getChargingEndTime() const;
  float getChargingEndLevel();
  platform::Date getChargingUnplugTime() const;
  float getChargingUnplugLevel();

  // Whether the moment that many seconds from now falls in the night (before 8 or after 22 o'clock
  // local time, counting whole hours).
  bool bRetIsRemindWhenChargeCompleteInNight(double seconds) const;
  bool bRetIsRemindWhenChargeCompleteInNight();

  // The sampler's two notices, the delayed level notice and the heart beat.
  void onBatteryStateChangeNotification();
  void onBatteryLevelChangeNotification();
  void delayBatteryLevelChangeNotification();
  void onTimerHeartBeat();

  // Application life.
  void appControlWillSuspend(const void* sender, const platform::Value& object) override;
  void appControlWillResume(const void* sender, const platform::Value& object) override;
  void appControlDidEnterbackground(const void* sender, const platform::Value& object) override;
  void appControlWillEnterForeground(const void* sender, const platform::Value& object) override;
  void appControlKeepAlive(const void* sender, const platform::Value& object) override;
  void appControlFetch(const void* sender, const platform::Value& object) override;
  void appControlDidEndFetch(const void* sender, const platform::Value& object) override;
  void onSuspend();
  void onResume();

  // Where the trickle stage takes its time from: the remote option
  // "batterycharging.stage3timefrompro" (YES when absent), read at each "cvnapp.remoteconfigdidupdate"
  // of the runtime context. No rule of the machine reads it.
  bool bStage3TimeFromPro() const { return bStage3TimeFromPro_; }

  // The hold after a long stay away: for 2 s after returning from more than 300 s away while
  // charging, a level that still equals the one at the suspension is not trusted.
  bool isInBackgroundToForegroundInterval(int deviceState, float level, std::uint32_t foregroundTime) const;

 private:
  struct Reading;
  struct Estimate;

  BatteryCharging();

  // How often, and how far apart, a notice or an update that comes before the first resume waits
  // for the application to come to the foreground.
  static constexpr int kMaxDeferrals = 10;
  static constexpr double kDeferralSeconds = 0.1;

  // The steps of an update.
  bool hasSnapshot() const;
  void clearSnapshot();
  std::optional<Estimate> consumeSnapshot(const Reading& reading, int previousState);
  std::optional<Estimate> estimateAfterSuspension(const Reading& reading, int previousState, std::uint32_t snapshotTime,
                                                  float snapshotLevel) const;
  int nextState(int previousState, const Reading& reading) const;
  bool recordChargeBoundary(int newState, std::uint32_t stateStart, const Reading& reading, bool consumedSnapshot);
  bool startOrResumeCharge(int newState, const Reading& reading);
  void trackChargeEnd(const Reading& reading);
  void announceStateChange(int newState);

  void startHeartBeat(double interval);
  void stopHeartBeat();
  void runFetchStart();
  void runFetchEnd();
  void updateAndDispatch();

  tagBATTERYCHARGING_CONTEXT current_;
  tagBATTERYCHARGING_CONTEXT last_;
  platform::ObserverList<BatteryChargingObserver> arrayObserver_;
  platform::MemberTimer timerHeartBeat_;
  platform::WeakSelf weakSelf_{this};  // owner of the deferred notices and updates

  // The values last dispatched.
  int nLastBatteryState_ = 0;
  float fLastBatteryLevel_ = 0;
  int nLastChargingState_ = -1;
  float fLastChargingProgress_ = 0;

  // The suspension snapshot: none while the time is 0 or the level is -1.
  std::uint32_t uEnterBackgroundTime_ = 0;
  float fEnterBackgroundLevel_ = -1;
  platform::BatteryState enterBackgroundDeviceState_ = platform::BatteryState::Unknown;

  bool bEnterBackground_ = false;
  std::uint32_t uForegroundTime_ = 0;  // 0 while suspended and before the first resume
  bool bWaitForLevelChangeAfterForeground_ = false;
  bool bLevelChangeAfterForeground_ = false;
  // The application delegate opens its fetch window before it sends appControlFetch and closes it
  // after appControlDidEndFetch, so between the two the window is open.
  bool bInBackgroundFetch_ = false;

  bool bStage3TimeFromPro_ = true;
  platform::ScopedObservation remoteOptionsObservation_;

  int updateDepth_ = 0;  // updates running, nested through observers
  int updateDeferrals_ = 0;
  int stateHandlerDeferrals_ = 0;
  int levelHandlerDeferrals_ = 0;
};
