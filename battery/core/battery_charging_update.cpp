// The update of the charging state machine: from one reading of the sampler to the new state, the
// charge bookkeeping and the observers' state-change calls.

#include <algorithm>

#include "battery/core/battery.h"
#include "battery/core/battery_charging.h"
#include "battery/core/charging_rules.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/debug_check.h"
#include "platform/foundation/run_loop.h"

using namespace charging_rules;

// Taken once per update and passed along, so that the chosen state and the times recorded with it
// rest on the same values.
struct BatteryCharging::Reading {
  float level;
  DeviceState deviceState;
  std::uint32_t now;
};

// A state with the time it began, which may lie before the reading. An empty optional leaves the
// choice to nextState.
struct BatteryCharging::Estimate {
  int state;
  std::uint32_t stateStart;
};

namespace {

// The first update after launch waits for the application's first resume, briefly.

tagBATTERYCHARGING_CONTEXT freshContext() { return {}; }

// An observer may start an update from inside the one that called it; a chain of them deeper than
// this is a loop between observers, not a use.
constexpr int kMostNestedUpdates = 8;

// Counts the updates running for the time of one.
class UpdateNesting {
 public:
  explicit UpdateNesting(int& depth) : depth_(depth) {
    ++depth_;
    BC_DCHECK(depth_ <= kMostNestedUpdates);
  }
  // Runs on the early returns of an update too, so the depth cannot stay raised.
  ~UpdateNesting() { --depth_; }
  UpdateNesting(const UpdateNesting&) = delete;
  UpdateNesting& operator=(const UpdateNesting&) = delete;

 private:
  int& depth_;
};

}  // namespace

void BatteryCharging::updateChargingState() {
  BC_DCHECK_MAIN_THREAD();
  UpdateNesting nesting(updateDepth_);
  // Each deferred call uses up one of kMaxDeferrals. Once they are spent the update goes ahead
  // without a foreground time, so a resume that never comes cannot hold it up for good.
  if (uForegroundTime_ == 0 && updateDeferrals_ < kMaxDeferrals) {
    ++updateDeferrals_;
    platform::performAfterDelay(weakSelf_.get(), "updateChargingState", {}, kDeferralSeconds,
                                [this] { updateChargingState(); });
    return;
  }
  updateDeferrals_ = 0;

  Battery& battery = Battery::sharedInstance();
  const Reading reading{battery.getLevel(), deviceStateFrom(battery.getState()), platform::nowSince1970Whole()};
  const int previousState = current_.nState;
  // With the deferrals spent, the reading's time stands in for the missing resume. Being non-zero,
  // it also keeps later updates from being deferred again.
  if (uForegroundTime_ == 0) uForegroundTime_ = reading.now;
  const int deviceState = static_cast<int>(reading.deviceState);  // the hold's interface takes the int
  // This return comes before the snapshot is consumed, so the snapshot is still there for the
  // first update after the hold.
  if (isInBackgroundToForegroundInterval(deviceState, reading.level, uForegroundTime_)) return;

  // Asked before consumeSnapshot clears the snapshot. It stays true when no estimate comes back,
  // which recordChargeBoundary needs to know.
  const bool consumedSnapshot = hasSnapshot();
  std::optional<Estimate> estimate = consumedSnapshot ? consumeSnapshot(reading, previousState) : std::nullopt;
  const int newState = estimate ? estimate->state : nextState(previousState, reading);
  const std::uint32_t stateStart = estimate ? estimate->stateStart : reading.now;

  bool resumed = false;
  // Compared with current_.nState and not previousState, because consumeSnapshot may have replaced
  // current_ in between.
  if (newState != current_.nState) resumed = recordChargeBoundary(newState, stateStart, reading, consumedSnapshot);
  // A resumed charge brings its own nState back, so nothing is announced here. If that state
  // differs from newState, a later update makes the change.
  if (!resumed && newState != current_.nState) announceStateChange(newState);
  // Comes last because it goes by the nState that announceStateChange or a resume has just set.
  trackChargeEnd(reading);
}

bool BatteryCharging::hasSnapshot() const { return uEnterBackgroundTime_ != 0 && fEnterBackgroundLevel_ != -1; }

void BatteryCharging::clearSnapshot() {
  uEnterBackgroundTime_ = 0;
  fEnterBackgroundLevel_ = -1;
  enterBackgroundDeviceState_ = DeviceState::Unknown;
}

// Uses the snapshot up whatever the outcome, so one suspension is judged once. Only a charging
// stage with the charger in and a level no lower than the snapshot's gets an estimate.
std::optional<BatteryCharging::Estimate> BatteryCharging::consumeSnapshot(const Reading& reading, int previousState) {
  const std::uint32_t snapshotTime = uEnterBackgroundTime_;
  const float snapshotLevel = fEnterBackgroundLevel_;
  clearSnapshot();
  if (!isChargingStage(previousState)) return std::nullopt;
  if (!chargerIn(reading.deviceState)) {
    // Unplugged while away: the charge ended no later than the suspension.
    current_.uChargingEndTime = snapshotTime;
    current_.uChargingUnplugTime = snapshotTime;
    return std::nullopt;
  }
  if (reading.level < snapshotLevel) {
    // The level fell while away, so the charger was out for a while: this is not the same charge.
    current_ = freshContext();
    return std::nullopt;
  }
  return estimateAfterSuspension(reading, previousState, snapshotTime, snapshotLevel);
}

// Works out what happened while no updates ran, taking the level to rise evenly at a rate of 0 to
// 1 in kFullChargeSeconds. Where it returns the state already held, the start time with it goes
// unused, since only a changed state is recorded.
std::optional<BatteryCharging::Estimate> BatteryCharging::estimateAfterSuspension(const Reading& reading,
                                                                                  int previousState,
                                                                                  std::uint32_t snapshotTime,
                                                                                  float snapshotLevel) const {
  const std::uint32_t now = reading.now;
  const bool fullAndPlugged = isFull(reading.level) && chargerIn(reading.deviceState);
  // From a snapshot level to full takes the rest of the continuous stage, then the trickle stage.
  auto throughTrickle = [&]() -> Estimate {
    // A snapshot at 0.90 leaves a tenth of kFullChargeSeconds before the trickle stage starts.
    const std::uint32_t trickleStart =
        snapshotTime + wholeSeconds((1.0 - static_cast<double>(snapshotLevel)) * kFullChargeSeconds);
    const std::uint32_t complete = trickleStart + kTrickleSeconds;
    // The device may have filled faster than the even rate, which puts trickleStart after now. The
    // minimum keeps the stage from starting in the future.
    if (complete >= now) return {kStateTrickle, std::min(trickleStart, now)};
    return {kStateComplete, complete};
  };
  switch (previousState) {
    case kStateTrickle: {
      // Trickle time already spent at the suspension: a stage begun at 1000 with a snapshot at
      // 1600 has used 600 s, and the remainder is kTrickleSeconds less 600.
      const std::uint32_t before = elapsed(snapshotTime, current_.uStateStartTime);
      const std::uint32_t remaining = elapsed(kTrickleSeconds, before);
      if (elapsed(now, snapshotTime) <= remaining) return Estimate{kStateTrickle, now};
      // Dated from the start of the trickle stage, so a late return does not move the completion.
      if (fullAndPlugged) return Estimate{kStateComplete, current_.uStateStartTime + kTrickleSeconds};
      // The time has run out but the level is not full. The state stays, and the next update, now
      // without a snapshot, decides through nextState.
      return Estimate{kStateTrickle, now};
    }
    case kStateContinuous:
      if (fullAndPlugged) return throughTrickle();
      return Estimate{kStateContinuous, now};
    default: {
      if (inContinuousStage(reading.level) && reading.deviceState == DeviceState::Charging) {
        // A snapshot 0.10 below kFastStageEnd gives a tenth of kFullChargeSeconds. If the absence
        // was longer, the continuous stage is dated to that crossing; if shorter, the level rose
        // faster than estimated and the stage starts now.
        const std::uint32_t rest =
            wholeSeconds((kFastStageEnd - snapshotLevel) * static_cast<float>(kFullChargeSeconds));
        return Estimate{kStateContinuous, elapsed(now, snapshotTime) > rest ? snapshotTime + rest : now};
      }
      if (fullAndPlugged) return throughTrickle();
      return Estimate{kStateFast, now};
    }
  }
}

// Chooses the state from the previous one and the reading, changing nothing. The same full level
// can mean plugged at full, trickle or complete, and the previous state tells them apart.
int BatteryCharging::nextState(int previousState, const Reading& reading) const {
  const float level = reading.level;
  const DeviceState device = reading.deviceState;
  const bool charging = device == DeviceState::Charging;
  const bool fast = inFastStage(level) && charging;
  const bool continuous = inContinuousStage(level) && charging;
  const bool full = isFull(level);
  switch (previousState) {
    case kStateUndetermined:
    case kStateNotCharging:
      if (fast) return kStateFast;
      if (continuous) return kStateContinuous;
      if (full && device == DeviceState::Full) return kStatePluggedAtFull;
      if (full && charging) {
        // Full but still charging: a last charge that ended in kStateTrickle goes on with trickle,
        // while one that ended in kStateFast gives kStatePluggedAtFull. With an undetermined
        // previous state, trickle is assumed.
        const bool trickleWasCut = previousState == kStateUndetermined || last_.nState == kStateTrickle;
        return trickleWasCut ? kStateTrickle : kStatePluggedAtFull;
      }
      return kStateNotCharging;
    case kStatePluggedAtFull:
      if (fast) return kStateFast;
      if (continuous) return kStateContinuous;
      if (full && chargerIn(device)) return kStatePluggedAtFull;
      return kStateNotCharging;
    case kStateFast:
    case kStateContinuous:
      if (fast) return kStateFast;
      if (continuous) return kStateContinuous;
      // Also reached straight from kStateFast, when no update fell within the continuous stage.
      if (full && chargerIn(device)) return kStateTrickle;
      return kStateNotCharging;
    case kStateTrickle:
      if (device == DeviceState::Unplugged) return kStateNotCharging;
      if (fast) return kStateFast;
      if (continuous) return kStateContinuous;
      return getStage3ElapsedTime() >= kTrickleSeconds ? kStateComplete : kStateTrickle;
    default:
      if (device == DeviceState::Unplugged) return kStateNotCharging;
      // The level alone decides here; unlike in the cases above, the device need not report
      // Charging.
      if (inFastStage(level)) return kStateFast;
      if (inContinuousStage(level)) return kStateContinuous;
      return kStateComplete;
  }
}

// Does the bookkeeping while current_.nState still holds the old state, so it must run before
// announceStateChange. Returns true only when the last charge was put back into current_.
bool BatteryCharging::recordChargeBoundary(int newState, std::uint32_t stateStart, const Reading& reading,
                                           bool consumedSnapshot) {
  const bool wasCharging = !isIdle(current_.nState);
  const bool willCharge = !isIdle(newState);
  if (wasCharging && !willCharge) {
    last_.nState = current_.nState;
    last_.uStateStartTime = current_.uStateStartTime;
    last_.uChargingStartTime = current_.uChargingStartTime;
    last_.fChargingStartLevel = current_.fChargingStartLevel;
    // A charge found stopped on the return from a suspension cannot be resumed.
    last_.fLevel = consumedSnapshot ? -1 : Battery::sharedInstance().getRawLevel();
    last_.uChargingEndTime = last_.uChargingUnplugTime = reading.now;
    last_.fChargingEndLevel = last_.fChargingUnplugLevel = reading.level;
    return false;
  }
  if (!wasCharging && willCharge) return startOrResumeCharge(newState, reading);
  // A move without a start or stop of charging. After a suspension stateStart may be an estimate
  // in the past.
  current_.uStateStartTime = stateStart;
  if (isChargingStage(current_.nState) && newState == kStateComplete) {
    // The end takes the estimated completion time, while the unplug time takes the reading's and
    // is moved on by trackChargeEnd.
    current_.uChargingEndTime = stateStart;
    current_.fChargingEndLevel = reading.level;
    current_.uChargingUnplugTime = reading.now;
    current_.fChargingUnplugLevel = reading.level;
  }
  return false;
}

bool BatteryCharging::startOrResumeCharge(int newState, const Reading& reading) {
  // A level of -1 marks that there is no last charge to resume.
  if (last_.fLevel == -1) {
    current_ = freshContext();
    current_.uStateStartTime = current_.uChargingStartTime = reading.now;
    current_.fChargingStartLevel = reading.level;
    return false;
  }
  const float raw = Battery::sharedInstance().getRawLevel();
  const bool soonEnough = elapsed(reading.now, last_.uChargingEndTime) <= kResumeWindowSeconds;
  // A raw level of 0 or less gives nothing to compare, so the time window alone decides.
  const bool sameLevel = raw <= 0 || std::fabs(static_cast<double>(raw - last_.fLevel)) < kResumeLevelDistance;
  if (soonEnough && sameLevel) {
    // Called before the copy, so that observers see both contexts as they were.
    arrayObserver_.forEach([&](BatteryChargingObserver& observer) {
      observer.onChargingStateRestore(*this, &current_, &last_);
    });
    // The old start time and level come back with it, so a short break does not split the charge
    // in two.
    current_ = last_;
    // Keeps the same charge from being resumed twice.
    last_.fLevel = -1;
    return true;
  }
  current_ = freshContext();
  current_.uStateStartTime = current_.uChargingStartTime = reading.now;
  if (isChargingStage(newState)) current_.fChargingStartLevel = raw;
  last_.fLevel = -1;
  return false;
}

void BatteryCharging::announceStateChange(int newState) {
  const int previous = current_.nState;
  // Set before the calls, so an update started by an observer compares with the new state and does
  // not announce this change again.
  current_.nState = newState;
  arrayObserver_.forEach([&](BatteryChargingObserver& observer) {
    observer.onChargingStateChange(*this, chargingStateFromNumber(previous), chargingStateFromNumber(newState));
  });
}

// Carries the end forward on each update, so the last one before a stop leaves the time and level.
// Earlier times are ignored: with an unplug time of 5060, a reading at 5000 changes nothing.
void BatteryCharging::trackChargeEnd(const Reading& reading) {
  if (isChargingStage(current_.nState) && reading.now > current_.uChargingEndTime) {
    current_.uChargingEndTime = reading.now;
    current_.fChargingEndLevel = reading.level;
  }
  if (current_.nState == kStateComplete && reading.now > current_.uChargingUnplugTime) {
    current_.uChargingUnplugTime = reading.now;
    current_.fChargingUnplugLevel = reading.level;
  }
}
