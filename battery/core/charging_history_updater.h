#pragma once
// The writer of the charge history in the normal course: it opens a record when a charge starts,
// moves its end forward every 60 s and at every level change while charging, closes it at
// completion and at unplug, decides whether the charge was a full cycle, writes the habit score
// computed for it once, and tells its observers before a record is inserted and after every change.
//
// A record is written only while it is the charge's own: updated while charging, closed once at
// completion, given its unplug once, reopened only by the same charge's charger coming back. A
// later charge always gets a record of its own and never writes into an earlier one. A record
// still open when a new charge starts (the charger was out while the application was suspended) is
// closed first, as an unplug at its last update. How long a charge lasted is measured on the
// monotonic clock, so a wall clock set back does not make a real charge look too short to keep;
// the times stored are wall-clock times.
//
// The record follows the charge in the background as in the foreground: there the 60 s update is
// stopped and the machine takes each reading only after deferring it, so a level change or a
// change between charging stages is followed by one more update once the machine has settled
// (kSettleSeconds), and an unplug writes the machine's end of charging with the unplug. In the
// foreground no such second update runs: a reading reaches the record at its own second.
//
// The application delegate registers it as an application-control observer and, right after
// opening the store, as an observer of the charging state machine. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battery/core/battery_charging_observer.h"
#include "platform/foundation/member_timer.h"
#include "platform/foundation/observer_list.h"
#include "platform/foundation/value.h"
#include "shell/delegate/app_control_observer.h"

namespace platform {
class Timer;
}

class ChargingHistoryUpdater;

class ChargingHistoryUpdaterDelegate {
 public:
  virtual ~ChargingHistoryUpdaterDelegate() = default;
  // A record was inserted or changed.
  virtual void chargingHistoryUpdaterDidChange(ChargingHistoryUpdater& updater) = 0;
  // A record is about to be inserted.
  virtual void chargingHistoryWillInsertNewRecord(ChargingHistoryUpdater& /*updater*/) {}
};

class ChargingHistoryUpdater final : public BatteryChargingObserver, public AppControlObserver {
 public:
  static ChargingHistoryUpdater& sharedInstance();
  ~ChargingHistoryUpdater() override;
  ChargingHistoryUpdater(const ChargingHistoryUpdater&) = delete;
  ChargingHistoryUpdater& operator=(const ChargingHistoryUpdater&) = delete;

  // Observers are not owned; adding one that is there already keeps one entry. A screen that may
  // go first holds the token observe() answers, which removes its registration when it goes.
  void addObserver(ChargingHistoryUpdaterDelegate* observer);
  void removeObserver(ChargingHistoryUpdaterDelegate* observer);
  [[nodiscard]] platform::ScopedObservation observe(ChargingHistoryUpdaterDelegate* observer);
  void postHistoryChangeNotification();
  void postHistoryWillInsertNewRecordNotification();

  // The record of this run's current or last charge; -1 when none was opened.
  std::int64_t historyRecordId() const { return nHistoryRecordId_; }

  void updateRecord();
  void insertNewRecord();

  // The application version and the whole seconds since 1970 of now: "4.2.1(1700000000)".
  static std::string buildVersionString();
  // A charge that started below 0.2 and reached full; the date is not used.
  static bool isFullCycleCharging(float startLevel, platform::Date startChargingTime, float currentLevel);
  // Marks the newest record as a full cycle when it is one. Open: only while it is still running,
  // tested with the current level. Closed: tested with its unplug level.
  static void checkIsFullCycleChargingWithHistoryRecordId(bool open);
  static void checkIsFullCycleChargingWithHistoryRecordId();

  // The habit score: written once into the record of a charge that was completed or unplugged, or
  // filled into the newest record when an earlier run left it without one.
  void checkSupplementChargestar(int chargestar, int startiptype);
  bool isNeedUpdateChargestar() const;
  void updateChargestar(int chargestar, int startiptype);

  void onChargingStateChange(BatteryCharging& machine, ChargingState currentState, ChargingState newState) override;
  void onBatteryStateChange(BatteryCharging& machine, platform::BatteryState oldState,
                            platform::BatteryState newState) override;
  void onBatteryLevelChange(BatteryCharging& machine, float oldLevel, float newLevel) override;
  void onChargingStateRestore(BatteryCharging& machine, const tagBATTERYCHARGING_CONTEXT* current,
                              const tagBATTERYCHARGING_CONTEXT* backup) override;

  void appControlWillSuspend(const void* sender, const platform::Value& object) override;
  void appControlWillResume(const void* sender, const platform::Value& object) override;
  void appControlDidEnterbackground(const void* sender, const platform::Value& object) override;
  void appControlWillEnterForeground(const void* sender, const platform::Value& object) override;

  void onTimerUpdateRecord();

 private:
  ChargingHistoryUpdater();

  // What may still be written into the record of this run's last charge.
  enum class RecordStage {
    kNone,       // no record opened in this run
    kCharging,   // open: its end moves forward
    kCompleted,  // closed at completion; its unplug is still to come, or a top-up reopens it
    kUnplugged,  // closed; only a resume of the same charge reopens it
  };

  // Longer than the machine's deferrals of a reading taken while the application is away (ten of
  // 0.1 s each).
  static constexpr double kSettleSeconds = 1.5;

  void startTimer();
  // Updates the record once more when the machine has settled its reading.
  void updateWhenSettled();
  void writeClosing(platform::Dictionary values);
  bool recordIsOpen() const;
  void closeAtLastUpdate();
  void noteLastUpdate(platform::Date when, float level);

  std::int64_t nHistoryRecordId_ = -1;
  // The record waiting for its habit score: -1 none yet, -2 once the score was written.
  std::int64_t nHistoryRecordIdWithWaitUpdateChargestar_ = -1;
  RecordStage recordStage_ = RecordStage::kNone;
  // The charge the record belongs to, by the machine's start of that charge; a charge that began
  // plugged at full level gets its record only when it starts charging, at its own level.
  std::uint32_t recordChargeStart_ = 0;
  float recordStartLevel_ = 0;
  // Monotonic seconds of the record's opening and of its last update.
  double recordOpenedMonotonic_ = 0;
  double lastUpdateMonotonic_ = 0;
  // The wall-clock time and level of the record's last update.
  platform::Date lastUpdateTime_;
  float lastUpdateLevel_ = 0;
  platform::MemberTimer timerUpdateRecord_;
  platform::MemberTimer settleUpdate_;
  platform::ObserverList<ChargingHistoryUpdaterDelegate> observers_;
};
