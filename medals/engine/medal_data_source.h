#pragma once
// The medal system's ear: turns what happens in the application into counter changes and medal
// events. It hears the application's life (as an application-control observer), the charging state
// machine (as a charging observer), the notifications of the memory-boost, storage-clean, market
// and sharing screens, and direct reports from the main screens and the settings screen. It also
// runs the counters' reset pass at every resume and every 5 s, which keeps the use-time clock,
// rolls days, weeks and months over and announces records. The passes stop when the background
// task ends, run while each background-fetch window is open, and start again at the next resume.
//
// Main thread only.

#include <optional>
#include <string>

#include "battery/core/battery_charging_observer.h"
#include "medals/engine/medal_event_types.h"
#include "platform/foundation/member_timer.h"
#include "platform/foundation/value.h"
#include "shell/delegate/app_control_observer.h"

class MedalEnvironmentMgr;

class MedalDataSource final : public AppControlObserver, public BatteryChargingObserver {
 public:
  static constexpr double kResetInterval = 5;
  static constexpr double kChargeCountDelay = 60;

  // Made on first use: observes the screens' notifications and the charging state machine.
  static MedalDataSource& sharedSingleton();
  MedalDataSource();
  ~MedalDataSource() override;

  // A main screen is shown (its MedalFunction number; anything else counts as none).
  void onUseSystemFuction(int function);
  // The settings screen sent feedback: "feedback.email" or "feedback.weixin".
  void onFeedBackByChannel(const std::string& channel);

  void appControlWillSuspend(const void* sender, const platform::Value& object) override;
  void appControlWillResume(const void* sender, const platform::Value& object) override;
  void appControlDidEnterbackground(const void* sender, const platform::Value& object) override;
  void appControlWillEnterForeground(const void* sender, const platform::Value& object) override;
  void appControlFetch(const void* sender, const platform::Value& object) override;
  void appControlDidEndFetch(const void* sender, const platform::Value& object) override;

  void onChargingStateChange(BatteryCharging& machine, ChargingState currentState, ChargingState newState) override;
  void onBatteryStateChange(BatteryCharging&, platform::BatteryState, platform::BatteryState) override {}
  void onBatteryLevelChange(BatteryCharging&, float, float) override {}
  void onChargingStateRestore(BatteryCharging& machine, const tagBATTERYCHARGING_CONTEXT* current,
                              const tagBATTERYCHARGING_CONTEXT* backup) override;

  // The 60 s check of a charge that began at that time.
  void onCheckAddChargingTimes(platform::Date chargeStart);
  // The reset pass: use time, period rollovers and records, days in a row.
  void tryResetEnvironment();
  // Recounts last month's (YES) or last week's charges from the charge history.
  void refreshChargingTimes(bool month);

 private:
  void observeNotifications();
  void onTimeTryResetEnvironment();
  void schedulePass();
  void stopPasses();
  void updateUseTimes(MedalEnvironmentMgr& counters, platform::Date now);
  void endDay(MedalEnvironmentMgr& counters, bool continuous);
  void endPeriod(MedalEnvironmentMgr& counters, MedalPeriod period);
  void clearDay(MedalEnvironmentMgr& counters);
  void countContinuousDays(MedalEnvironmentMgr& counters, bool continuous);
  void scheduleChargeCheck(platform::Date chargeStart, double delay);
  void postClearEvent(const platform::Dictionary& userInfo);
  void postSweeporaEvent();
  void postMarketDownloadApp(const platform::Dictionary& userInfo);
  void postEventShare(const platform::Dictionary& userInfo);
  void applicationWillEnterBackground();

  bool isCanUpdateUseTimes_ = false;
  std::optional<platform::Date> lastChargingTime_;
  bool isRefreshChargingTimes_ = false;
  bool isResetTimerStarted_ = false;
  // The background task ended while the passes ran: until the next return to the foreground the
  // application runs only in fetch windows, and the passes with it.
  bool passesWaitForFetchWindows_ = false;
  platform::WeakSelf weakSelf_{this};
};
