#include "battery/core/charging_history_updater.h"

#include <algorithm>
#include <cmath>

#include "battery/core/battery.h"
#include "battery/core/battery_charging.h"
#include "battery/core/charging_history.h"
#include "battery/core/charging_rules.h"
#include "battery/core/process_singleton.h"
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

Date now() { return Date::fromSince1970(platform::nowSince1970()); }

float rawLevel() { return Battery::sharedInstance().getRawLevel(); }

bool isHistoryChargingStage(int state) { return charging_rules::isChargingStage(state); }

}  // namespace

ChargingHistoryUpdater& ChargingHistoryUpdater::sharedInstance() {
  return ProcessSingleton<ChargingHistoryUpdater>::get("battery.ChargingHistoryUpdater",
                                                       [] { return new ChargingHistoryUpdater; });
}

ChargingHistoryUpdater::ChargingHistoryUpdater() { startTimer(); }

ChargingHistoryUpdater::~ChargingHistoryUpdater() {
  if (timerUpdateRecord_) timerUpdateRecord_->invalidate();
}

void ChargingHistoryUpdater::startTimer() {
  timerUpdateRecord_ =
      platform::Timer::schedule(kUpdateSeconds, true, [this](platform::Timer&) { onTimerUpdateRecord(); });
}

// --- Observers ------------------------------------------------------------------------------------

void ChargingHistoryUpdater::addObserver(ChargingHistoryUpdaterDelegate* observer) {
  if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) {
    observers_.push_back(observer);
  }
}

void ChargingHistoryUpdater::removeObserver(ChargingHistoryUpdaterDelegate* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void ChargingHistoryUpdater::postHistoryChangeNotification() {
  for (std::size_t i = 0; i < observers_.size(); ++i) observers_[i]->chargingHistoryUpdaterDidChange(*this);
}

void ChargingHistoryUpdater::postHistoryWillInsertNewRecordNotification() {
  for (std::size_t i = 0; i < observers_.size(); ++i) observers_[i]->chargingHistoryWillInsertNewRecord(*this);
}

// --- Records --------------------------------------------------------------------------------------

std::string ChargingHistoryUpdater::buildVersionString() {
  return CvnApp::currentApp().appVersion() + "(" + std::to_string(static_cast<int>(platform::nowSince1970Whole())) +
         ")";
}

void ChargingHistoryUpdater::insertNewRecord() {
  postHistoryWillInsertNewRecordNotification();
  dateRecordStart_ = now();
  const Value zeroDate(Date::fromSince1970(0));
  nHistoryRecordId_ = ChargingHistory::sharedInstance().insertRecord({
      {"starttime", Value(*dateRecordStart_)},
      {"startlevel", Value(rawLevel())},
      {"endtime", zeroDate},
      {"endlevel", Value(0)},
      {"unplugtime", zeroDate},
      {"unpluglevel", Value(0)},
      {"chargingtype", Value(ChargingHistory::kTypeNone)},
      {"chargestar", Value(-1)},
      {"startiptype", Value(-1)},
      {"appversion", Value(buildVersionString())},
  });
  postHistoryChangeNotification();
}

void ChargingHistoryUpdater::updateRecord() {
  BatteryCharging& machine = BatteryCharging::sharedInstance();
  if (nHistoryRecordId_ < 0 || !isHistoryChargingStage(machine.State())) return;
  ChargingHistory::sharedInstance().updateRecordForId(nHistoryRecordId_,
                                                      {{"endtime", Value(machine.getChargingEndTime())},
                                                       {"endlevel", Value(machine.getChargingEndLevel())},
                                                       {"chargingtype", Value(ChargingHistory::kTypeNormal)}});
  postHistoryChangeNotification();
}

void ChargingHistoryUpdater::writeClosing(Dictionary values) {
  const bool tooShort = !dateRecordStart_ || now().since1970() - dateRecordStart_->since1970() < kUpdaterShortestKeptCharge;
  values["deleted"] = Value(tooShort ? 1 : 0);
  ChargingHistory::sharedInstance().updateRecordForId(nHistoryRecordId_, values);
}

void ChargingHistoryUpdater::onChargingStateChange(BatteryCharging& machine, int currentState, int newState) {
  if ((currentState == -1 || currentState == 0) && isHistoryChargingStage(newState)) {
    insertNewRecord();
    nHistoryRecordIdWithWaitUpdateChargestar_ = nHistoryRecordId_;
  }
  if (nHistoryRecordId_ < 0) return;
  if (newState == BatteryCharging::kStateComplete && currentState != 0) {
    nHistoryRecordIdWithWaitUpdateChargestar_ = nHistoryRecordId_;
    const bool startedLow = machine.fBatteryLevelWhenStartCharging() < kFullCycleStartBelow;
    writeClosing(
        {{"endtime", Value(machine.getChargingEndTime())},
         {"endlevel", Value(machine.getChargingEndLevel())},
         {"unplugtime", Value(machine.getChargingUnplugTime())},
         {"chargingtype", Value(startedLow ? ChargingHistory::kTypeFullCycle : ChargingHistory::kTypeNormal)}});
    postHistoryChangeNotification();
  } else if (newState == 0 && currentState != 0 && currentState != 1) {
    nHistoryRecordIdWithWaitUpdateChargestar_ = nHistoryRecordId_;
    writeClosing({{"unplugtime", Value(machine.getChargingUnplugTime())},
                  {"unpluglevel", Value(machine.getChargingUnplugLevel())}});
    checkIsFullCycleChargingWithHistoryRecordId(false);
    postHistoryChangeNotification();
  }
}

void ChargingHistoryUpdater::onBatteryStateChange(BatteryCharging&, int, int) {}

void ChargingHistoryUpdater::onBatteryLevelChange(BatteryCharging&, float, float) { updateRecord(); }

void ChargingHistoryUpdater::onChargingStateRestore(BatteryCharging&, const tagBATTERYCHARGING_CONTEXT*,
                                                    const tagBATTERYCHARGING_CONTEXT* backup) {
  if (nHistoryRecordId_ < 0 || !backup || !isHistoryChargingStage(backup->nState)) return;
  dateRecordStart_ = Date::fromSince1970(backup->uChargingStartTime);
  const Value zeroDate(Date::fromSince1970(0));
  ChargingHistory::sharedInstance().updateRecordForId(nHistoryRecordId_,
                                                      {{"endtime", Value(now())},
                                                       {"endlevel", Value(rawLevel())},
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
  if (timerUpdateRecord_) timerUpdateRecord_->invalidate();
  timerUpdateRecord_.reset();
}

void ChargingHistoryUpdater::appControlWillEnterForeground(const void*, const Value&) {
  if (!timerUpdateRecord_) startTimer();
}

void ChargingHistoryUpdater::onTimerUpdateRecord() { updateRecord(); }
