// What the charging state machine estimates from its state and the level: times left, the stage
// progress and the dates of the running charge.

#include <algorithm>

#include "battery/core/battery.h"
#include "battery/core/battery_charging.h"
#include "battery/core/charging_rules.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"

using namespace charging_rules;

namespace {

// Once the trickle stage has run its time, the screens still show a minute left until the state
// moves on.
constexpr double kTrickleOverrunLeft = 60;
constexpr int kNightEndsHour = 8;
constexpr int kNightBeginsAfterHour = 22;

float currentLevel() { return Battery::sharedInstance().getLevel(); }

}  // namespace

std::uint32_t BatteryCharging::getStage3ElapsedTime() const {
  return elapsed(platform::nowSince1970Whole(), current_.uStateStartTime);
}

std::uint32_t BatteryCharging::getStage3ElapsedTime2(std::uint32_t /*unused*/) const { return getStage3ElapsedTime(); }

double BatteryCharging::getTotalTimeLeft() {
  const float level = currentLevel();
  switch (current_.nState) {
    case kStateUndetermined:
    case kStateNotCharging:
      return level < 1 ? (1 - level) * kFullChargeSeconds + kTrickleSeconds : 0;
    case kStateFast:
    case kStateContinuous:
      return (1.0f - level) * static_cast<float>(kFullChargeSeconds) + static_cast<float>(kTrickleSeconds);
    case kStateTrickle: {
      const std::uint32_t elapsedInTrickle = getStage3ElapsedTime();
      return elapsedInTrickle <= kTrickleSeconds ? kTrickleSeconds - elapsedInTrickle : kTrickleOverrunLeft;
    }
    default:
      return 0;
  }
}

float BatteryCharging::getStageProgress() {
  const float level = currentLevel();
  switch (current_.nState) {
    case kStateFast:
      return level / kFastStageEnd;
    case kStateContinuous:
      return (level - kFastStageEnd) / (1.0f - kFastStageEnd);
    case kStateTrickle: {
      const std::uint32_t elapsedInTrickle = getStage3ElapsedTime();
      return elapsedInTrickle < kTrickleSeconds ? static_cast<float>(elapsedInTrickle) / kTrickleSeconds : 0;
    }
    default:
      return 0;
  }
}

double BatteryCharging::getStageTimeLeft() {
  const float level = currentLevel();
  switch (current_.nState) {
    case kStateFast:
      return (kFastStageEnd - level) * kFullChargeSeconds;
    case kStateContinuous:
      return (1 - level) * kFullChargeSeconds;
    case kStateTrickle:
      return getTotalTimeLeft();
    default:
      return 0;
  }
}

double BatteryCharging::getTotalTimeLeftForLevel(float level) const {
  return (1 - std::min(1.0f, level)) * kFullChargeSeconds + kTrickleSeconds;
}

bool BatteryCharging::isTrickleUnfinished() { return currentLevel() >= 1 && getStage3ElapsedTime() < kTrickleSeconds; }

double BatteryCharging::getLastChargingTimeInterval() {
  double seconds = 0;
  switch (current_.nState) {
    case kStateUndetermined:
    case kStateNotCharging:
      return 0;
    case kStatePluggedAtFull:
      seconds = getChargingUnplugTime().since1970() - current_.uChargingStartTime;
      break;
    default:
      seconds = platform::nowSince1970Whole() - static_cast<double>(current_.uChargingStartTime);
      break;
  }
  return std::max(0.0, seconds);
}

platform::Date BatteryCharging::getChargingEndTime() const {
  return platform::Date::fromSince1970(current_.uChargingEndTime);
}

float BatteryCharging::getChargingEndLevel() {
  return current_.fChargingEndLevel == 0 ? Battery::sharedInstance().getRawLevel() : current_.fChargingEndLevel;
}

platform::Date BatteryCharging::getChargingUnplugTime() const {
  if (current_.uChargingUnplugTime == 0) return getChargingEndTime();
  return platform::Date::fromSince1970(current_.uChargingUnplugTime);
}

float BatteryCharging::getChargingUnplugLevel() {
  return current_.fChargingUnplugLevel == 0 ? Battery::sharedInstance().getRawLevel() : current_.fChargingUnplugLevel;
}

bool BatteryCharging::bRetIsRemindWhenChargeCompleteInNight(double seconds) const {
  const platform::Calendar calendar;
  int hour = calendar.components(platform::Date::fromSince1970(platform::nowSince1970())).hour;
  hour += static_cast<int>(std::floor(std::floor(seconds / 60) / 60));
  if (hour > 23) hour -= 24;
  return hour < kNightEndsHour || hour > kNightBeginsAfterHour;
}

bool BatteryCharging::bRetIsRemindWhenChargeCompleteInNight() {
  return bRetIsRemindWhenChargeCompleteInNight(getTotalTimeLeft());
}
