#include "battery/core/cvn_battery1.h"

#include <algorithm>
#include <cmath>

#include "battery/core/charging_rules.h"
#include "battery/core/k_device.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/random.h"
#include "platform/foundation/run_loop.h"
#include "shell/context/cvn_app.h"

namespace {

constexpr double kSecondPollDelay = 1.0;
constexpr float kLevelMoveToStore = 0.01f;
// The jitter of a reading: a whole number of steps in -90..89.
constexpr std::uint32_t kJitterSteps = 180;
constexpr int kJitterMiddle = 90;
constexpr float kJitterStep = 0.0001f;
// Minutes for a whole battery: charging fills it in 150, the phone empties it in 2160.
constexpr double kChargingMinutesPerBattery = 150;
constexpr double kDrainMinutesPerBattery = 2160;
constexpr float kHighestWhileCharging = 0.995f;
constexpr float kMostAboveRaw = 0.03f;

constexpr int kStateUnplugged = static_cast<int>(charging_rules::DeviceState::Unplugged);
constexpr int kStateCharging = static_cast<int>(charging_rules::DeviceState::Charging);
constexpr int kStateFull = static_cast<int>(charging_rules::DeviceState::Full);

}  // namespace

CvnBattery1::CvnBattery1() {
  timerUpdateBatteryInfo_.start(kPollSeconds, true, [this](platform::Timer&) { updateBatteryInfo(); });
  updateBatteryInfo();
  platform::performAfterDelay(weakSelf_.get(), "updateBatteryInfo", {}, kSecondPollDelay, [this] { updateBatteryInfo(); });
}

CvnBattery1::~CvnBattery1() = default;

bool CvnBattery1::isUseRealInfo() const {
  const platform::Value option = CvnApp::currentApp().queryRemoteOption("battery.userealinfo");
  return !option.isNil() && option.integerValue() > 0;
}

int CvnBattery1::fetchBatteryState() { return KDevice::currentDevice().batteryState(); }

float CvnBattery1::fetchBatteryLevel() { return std::max(0.0f, KDevice::currentDevice().batteryLevel()); }

float CvnBattery1::getRawLevel() { return KDevice::currentDevice().batteryLevel(); }

int CvnBattery1::getState() { return isUseRealInfo() ? fetchBatteryState() : static_cast<int>(nRawState_); }

bool CvnBattery1::isCharging() { return getState() == kStateCharging; }

float CvnBattery1::getLevel() { return isUseRealInfo() ? fetchBatteryLevel() : extrapolatedLevel(); }

float CvnBattery1::extrapolatedLevel() const {
  // Whole minutes, so the level moves once a minute; a clock set back behind the reading is no time.
  const std::uint32_t now = platform::nowSince1970Whole();
  const double minutes = now > uRawLevelTick_ ? static_cast<double>((now - uRawLevelTick_) / 60) : 0;
  const int state = static_cast<int>(nRawState_);
  float level = fCurrentLevel_;
  if (state == kStateCharging) {
    if (fRawLevel_ >= 1) return 1;
    level = static_cast<float>(fCurrentLevel_ + minutes / kChargingMinutesPerBattery);
    if (level >= 1) return kHighestWhileCharging;
  } else if (state == kStateFull) {
    return 1;
  } else if (state == kStateUnplugged && fCurrentLevel_ != 1) {
    level = static_cast<float>(fCurrentLevel_ - minutes / kDrainMinutesPerBattery);
  }
  return std::min(level, fRawLevel_ + kMostAboveRaw);
}

// The level shown from a fresh reading: a little jitter around it while plugged or unplugged below
// full, full when the device says so.
void CvnBattery1::storeLevel(float level) {
  fRawLevel_ = level;
  uRawLevelTick_ = platform::nowSince1970Whole();
  const int state = static_cast<int>(nRawState_);
  if (state == kStateFull || ((state == kStateCharging || state == kStateUnplugged) && level >= 1)) {
    fCurrentLevel_ = 1;
  } else if (state == kStateCharging || state == kStateUnplugged) {
    const int steps = static_cast<int>(platform::random::arc4randomUniform(kJitterSteps)) - kJitterMiddle;
    const float jittered = level + static_cast<float>(steps) * kJitterStep;
    fCurrentLevel_ = jittered >= 1 ? level : jittered;
  } else {
    fCurrentLevel_ = level;
  }
}

void CvnBattery1::updateBatteryInfo() {
  const int state = fetchBatteryState();
  if (static_cast<float>(state) != nRawState_) {
    nRawState_ = static_cast<float>(state);
    nCurrentState_ = state;
    uRawStateTick_ = platform::nowSince1970Whole();
    dispatchBatteryStateChangeNotification();
  }
  const float level = fetchBatteryLevel();
  if (std::abs(level - fRawLevel_) > kLevelMoveToStore) {
    storeLevel(level);
    dispatchBatteryLevelChangeNotification();
  }
}

void CvnBattery1::onBatteryStateChangeNotification(const platform::Notification&) {
  nRawState_ = static_cast<float>(fetchBatteryState());
  nCurrentState_ = static_cast<int>(nRawState_);
  uRawStateTick_ = platform::nowSince1970Whole();
  updateBatteryInfo();
  dispatchBatteryStateChangeNotification();
}

void CvnBattery1::onBatteryLevelChangeNotification(const platform::Notification&) {
  storeLevel(fetchBatteryLevel());
  dispatchBatteryLevelChangeNotification();
}
