#include "battery/core/charging_history_updater.h"

#include <algorithm>
#include <cmath>

#include "battery/core/battery.h"
#include "battery/core/battery_charging.h"
#include "battery/core/charging_history.h"
#include "battery/core/charging_rules.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "shell/context/cvn_app.h"

using platform::Date;
using platform::Dictionary;
using platform::Value;

namespace {

constexpr double kUpdateSeconds = 60;
constexpr double kUpdaterShortestKeptCharge = 60;
constexpr float kFullCycleStartBelow = 0.2f;
constexpr std::int64_t kChargestarWritten = -2;

Date nowAsDate() { return Date::fromSince1970(platform::nowSince1970()); }

float rawLevel() { return Battery::sharedInstance().getRawLevel(); }

bool isHistoryChargingStage(ChargingState state) { return charging_rules::isChargingStage(state); }

}  // namespace

ChargingHistoryUpdater& ChargingHistoryUpdater::sharedInstance() {
  return platform::Singleton<ChargingHistoryUpdater>::get("battery.ChargingHistoryUpdater",
                                                       [] { return new ChargingHistoryUpdater; });
}

ChargingHistoryUpdater::ChargingHistoryUpdater() { startTimer(); }

ChargingHistoryUpdater::~ChargingHistoryUpdater() {
  timerUpdateRecord_.stop();
  settleUpdate_.stop();
}

void ChargingHistoryUpdater::startTimer() {
  timerUpdateRecord_.start(kUpdateSeconds, true, [this](platform::Timer&) { onTimerUpdateRecord(); });
}

// --- Observers ------------------------------------------------------------------------------------

void ChargingHistoryUpdater::addObserver(ChargingHistoryUpdaterDelegate* observer) {
  if (observer && !observers_.contains(observer)) observers_.add(observer);
}

void ChargingHistoryUpdater::removeObserver(ChargingHistoryUpdaterDelegate* observer) { observers_.remove(observer); }

platform::ScopedObservation ChargingHistoryUpdater::observe(ChargingHistoryUpdaterDelegate* observer) {
  return observer ? observers_.observe(observer) : platform::ScopedObservation();
}

void ChargingHistoryUpdater::postHistoryChangeNotification() {
  observers_.forEach([this](ChargingHistoryUpdaterDelegate& observer) { observer.chargingHistoryUpdaterDidChange(*this); });
}

void ChargingHistoryUpdater::postHistoryWillInsertNewRecordNotification() {
  observers_.forEach([this](ChargingHistoryUpdaterDelegate& observer) { observer.chargingHistoryWillInsertNewRecord(*this); });
}

// --- Records --------------------------------------------------------------------------------------

std::string ChargingHistoryUpdater::buildVersionString() {
  return CvnApp::currentApp().appVersion() + "(" + std::to_string(static_cast<int>(platform::nowSince1970Whole())) +
         ")";
}

void ChargingHistoryUpdater::insertNewRecord() {
  // The earlier charge is closed first, so that its score, written before the insert, goes to it.
  if (recordIsOpen()) closeAtLastUpdate();
  postHistoryWillInsertNewRecordNotification();
  const Date start = nowAsDate();
  recordOpenedMonotonic_ = platform::monotonicSeconds();
  recordChargeStart_ = BatteryCharging::sharedInstance().currentContext().uChargingStartTime;
  recordStartLevel_ = rawLevel();
  noteLastUpdate(start, recordStartLevel_);
  const Value zeroDate(Date::fromSince1970(0));
  nHistoryRecordId_ = ChargingHistory::sharedInstance().insertRecord({
      {"starttime", Value(start)},
      {"startlevel", Value(recordStartLevel_)},
      {"endtime", zeroDate},
      {"endlevel", Value(0)},
      {"unplugtime", zeroDate},
      {"unpluglevel", Value(0)},
      {"chargingtype", Value(ChargingHistory::kTypeNone)},
      {"chargestar", Value(-1)},
      {"startiptype", Value(-1)},
      {"appversion", Value(buildVersionString())},
  });
  recordStage_ = nHistoryRecordId_ < 0 ? RecordStage::kNone : RecordStage::kCharging;
  postHistoryChangeNotification();
}

void ChargingHistoryUpdater::updateRecord() {
  BatteryCharging& machine = BatteryCharging::sharedInstance();
  if (nHistoryRecordId_ < 0 || recordStage_ != RecordStage::kCharging || !isHistoryChargingStage(machine.State())) return;
  const Date end = machine.getChargingEndTime();
  const float endLevel = machine.getChargingEndLevel();
  ChargingHistory::sharedInstance().updateRecordForId(nHistoryRecordId_,
                                                      {{"endtime", Value(end)},
                                                       {"endlevel", Value(endLevel)},
                                                       {"chargingtype", Value(ChargingHistory::kTypeNormal)}});
  noteLastUpdate(end, endLevel);
  postHistoryChangeNotification();
}

// Only away from the foreground, where the machine settles its readings late: in the foreground it
// has settled already, and a second update would move the end recorded for a reading to the next
// heart beat.
void ChargingHistoryUpdater::updateWhenSettled() {
  if (recordStage_ != RecordStage::kCharging || timerUpdateRecord_) return;
  settleUpdate_.start(kSettleSeconds, false, [this](platform::Timer&) { updateRecord(); });
}

void ChargingHistoryUpdater::noteLastUpdate(Date when, float level) {
  lastUpdateTime_ = when;
  lastUpdateLevel_ = level;
  lastUpdateMonotonic_ = platform::monotonicSeconds();
}

void ChargingHistoryUpdater::writeClosing(Dictionary values) {
  const bool tooShort =
      recordStage_ == RecordStage::kNone || platform::monotonicSeconds() - recordOpenedMonotonic_ < kUpdaterShortestKeptCharge;
  values["deleted"] = Value(tooShort ? 1 : 0);
  ChargingHistory::sharedInstance().updateRecordForId(nHistoryRecordId_, values);
}

bool ChargingHistoryUpdater::recordIsOpen() const {
  return nHistoryRecordId_ >= 0 && (recordStage_ == RecordStage::kCharging || recordStage_ == RecordStage::kCompleted);
}

// The machine no longer holds the record's charge (it found the level fallen on a return and began
// afresh): the charger went out at some moment after the last update, which is all that is known.
void ChargingHistoryUpdater::closeAtLastUpdate() {
  nHistoryRecordIdWithWaitUpdateChargestar_ = nHistoryRecordId_;
  const bool tooShort = lastUpdateMonotonic_ - recordOpenedMonotonic_ < kUpdaterShortestKeptCharge;
  ChargingHistory::sharedInstance().updateRecordForId(nHistoryRecordId_, {{"unplugtime", Value(lastUpdateTime_)},
                                                                          {"unpluglevel", Value(lastUpdateLevel_)},
                                                                          {"deleted", Value(tooShort ? 1 : 0)}});
  recordStage_ = RecordStage::kUnplugged;
  checkIsFullCycleChargingWithHistoryRecordId(false);
  postHistoryChangeNotification();
}

void ChargingHistoryUpdater::onChargingStateChange(BatteryCharging& machine, ChargingState currentState,
                                                   ChargingState newState) {
  // A charge that began plugged at full level starts charging when it leaves that state: from then
  // on it is a charge like any other and gets its own record.
  const bool chargeStarts = charging_rules::isIdle(currentState) || currentState == ChargingState::PluggedAtFull;
  if (chargeStarts && isHistoryChargingStage(newState)) {
    insertNewRecord();
    nHistoryRecordIdWithWaitUpdateChargestar_ = nHistoryRecordId_;
  }
  if (nHistoryRecordId_ < 0) return;
  // A completed charge that charges again (the level fell while plugged) moves its end on, and its
  // next completion is written again.
  if (currentState == ChargingState::Complete && isHistoryChargingStage(newState) &&
      recordStage_ == RecordStage::kCompleted) {
    recordStage_ = RecordStage::kCharging;
  }
  if (!chargeStarts && isHistoryChargingStage(currentState) && isHistoryChargingStage(newState)) updateWhenSettled();
  if (newState == ChargingState::Complete && currentState != ChargingState::NotCharging) {
    if (recordStage_ != RecordStage::kCharging) return;
    nHistoryRecordIdWithWaitUpdateChargestar_ = nHistoryRecordId_;
    const bool startedLow = recordStartLevel_ < kFullCycleStartBelow;
    const Date unplug = machine.getChargingUnplugTime();
    writeClosing(
        {{"endtime", Value(machine.getChargingEndTime())},
         {"endlevel", Value(machine.getChargingEndLevel())},
         {"unplugtime", Value(unplug)},
         {"chargingtype", Value(startedLow ? ChargingHistory::kTypeFullCycle : ChargingHistory::kTypeNormal)}});
    recordStage_ = RecordStage::kCompleted;
    noteLastUpdate(unplug, machine.getChargingEndLevel());
    postHistoryChangeNotification();
  } else if (newState == ChargingState::NotCharging && currentState != ChargingState::NotCharging &&
             currentState != ChargingState::PluggedAtFull) {
    if (!recordIsOpen()) return;
    // From Undetermined the machine has dropped the charge it held, and its times are not the record's.
    if (currentState == ChargingState::Undetermined) return closeAtLastUpdate();
    nHistoryRecordIdWithWaitUpdateChargestar_ = nHistoryRecordId_;
    Dictionary unplug{{"unplugtime", Value(machine.getChargingUnplugTime())},
                      {"unpluglevel", Value(machine.getChargingUnplugLevel())}};
    if (recordStage_ == RecordStage::kCharging && machine.getChargingEndTime().since1970() > lastUpdateTime_.since1970()) {
      // Unplugged while still charging: the charge went on to the machine's last reading, which
      // the record may not have followed yet (away, the 60 s update does not run).
      unplug["endtime"] = Value(machine.getChargingEndTime());
      unplug["endlevel"] = Value(machine.getChargingEndLevel());
    }
    settleUpdate_.stop();
    writeClosing(std::move(unplug));
    recordStage_ = RecordStage::kUnplugged;
    checkIsFullCycleChargingWithHistoryRecordId(false);
    postHistoryChangeNotification();
  }
}

void ChargingHistoryUpdater::onBatteryStateChange(BatteryCharging&, platform::BatteryState, platform::BatteryState) {}

void ChargingHistoryUpdater::onBatteryLevelChange(BatteryCharging&, float, float) {
  updateRecord();
  updateWhenSettled();
}

void ChargingHistoryUpdater::onChargingStateRestore(BatteryCharging&, const tagBATTERYCHARGING_CONTEXT*,
                                                    const tagBATTERYCHARGING_CONTEXT* backup) {
  // Only the charge the record belongs to reopens it, and only after its own unplug.
  if (nHistoryRecordId_ < 0 || !backup || recordStage_ != RecordStage::kUnplugged) return;
  if (backup->uChargingStartTime != recordChargeStart_) return;
  if (chargingStateFromNumber(backup->nState) == ChargingState::Complete) {
    // Back to complete: nothing is rewritten, and the coming unplug is this record's again.
    recordStage_ = RecordStage::kCompleted;
    return;
  }
  if (!isHistoryChargingStage(chargingStateFromNumber(backup->nState))) return;
  recordStage_ = RecordStage::kCharging;
  noteLastUpdate(nowAsDate(), rawLevel());
  const Value zeroDate(Date::fromSince1970(0));
  ChargingHistory::sharedInstance().updateRecordForId(nHistoryRecordId_,
                                                      {{"endtime", Value(lastUpdateTime_)},
                                                       {"endlevel", Value(lastUpdateLevel_)},
                                                       {"unplugtime", zeroDate},
                                                       {"unpluglevel", Value(0)},
                                                       {"chargingtype", Value(ChargingHistory::kTypeNormal)},
                                                       {"deleted", Value(0)}});
  postHistoryChangeNotification();
}

// --- Full cycles ----------------------------------------------------------------------------------

bool ChargingHistoryUpdater::isFullCycleCharging(float startLevel, Date, float currentLevel) {
  return startLevel < kFullCycleStartBelow && currentLevel >= 1.0f;
}

void ChargingHistoryUpdater::checkIsFullCycleChargingWithHistoryRecordId(bool open) {
  ChargingHistory& history = ChargingHistory::sharedInstance();
  std::optional<Dictionary> row = history.getLastRow();
  if (!row) return;
  for (const char* key : {"id", "starttime", "startlevel", "unplugtime"}) {
    if (!platform::valueFor(*row, key).isNumber()) return;
  }
  float tested = 0;
  if (open) {
    if (platform::valueFor(*row, "unplugtime").doubleValue() != 0) return;
    tested = rawLevel();
  } else {
    Value unplugLevel = platform::valueFor(*row, "unpluglevel");
    tested = unplugLevel.isNumber() ? unplugLevel.floatValue() : rawLevel();
  }
  const float startLevel = platform::valueFor(*row, "startlevel").floatValue();
  const Date started = Date::fromSince1970(platform::valueFor(*row, "starttime").doubleValue());
  if (!isFullCycleCharging(startLevel, started, tested)) return;
  history.updateRecordForId(platform::valueFor(*row, "id").integerValue(),
                            {{"unpluglevel", Value(tested)}, {"chargingtype", Value(ChargingHistory::kTypeFullCycle)}});
}

void ChargingHistoryUpdater::checkIsFullCycleChargingWithHistoryRecordId() {
  checkIsFullCycleChargingWithHistoryRecordId(true);
}

// --- Habit score ----------------------------------------------------------------------------------

void ChargingHistoryUpdater::checkSupplementChargestar(int chargestar, int startiptype) {
  ChargingHistory& history = ChargingHistory::sharedInstance();
  std::optional<Dictionary> row = history.getLastRow();
  if (!row) return;
  Value id = platform::valueFor(*row, "id");
  Value star = platform::valueFor(*row, "chargestar");
  Value tip = platform::valueFor(*row, "startiptype");
  if (!id.isNumber() || !star.isNumber() || !tip.isNumber()) return;
  if (star.intValue() != -1 && tip.intValue() != -1) return;
  history.updateRecordForId(id.integerValue(),
                            {{"chargestar", Value(chargestar)}, {"startiptype", Value(startiptype)}});
}

bool ChargingHistoryUpdater::isNeedUpdateChargestar() const { return nHistoryRecordIdWithWaitUpdateChargestar_ >= 0; }

void ChargingHistoryUpdater::updateChargestar(int chargestar, int startiptype) {
  const std::int64_t waiting = nHistoryRecordIdWithWaitUpdateChargestar_;
  if (waiting == kChargestarWritten || waiting != nHistoryRecordId_ || waiting == -1) return;
  ChargingHistory::sharedInstance().updateRecordForId(
      waiting, {{"chargestar", Value(chargestar)}, {"startiptype", Value(startiptype)}});
  nHistoryRecordIdWithWaitUpdateChargestar_ = kChargestarWritten;
}

// --- Application life -----------------------------------------------------------------------------

void ChargingHistoryUpdater::appControlWillSuspend(const void*, const Value&) {}

void ChargingHistoryUpdater::appControlWillResume(const void*, const Value&) {}

void ChargingHistoryUpdater::appControlDidEnterbackground(const void*, const Value&) {
  timerUpdateRecord_.stop();
}

void ChargingHistoryUpdater::appControlWillEnterForeground(const void*, const Value&) {
  if (!timerUpdateRecord_) startTimer();
}

void ChargingHistoryUpdater::onTimerUpdateRecord() { updateRecord(); }
