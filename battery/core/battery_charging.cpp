#include "battery/core/battery_charging.h"

#include <cmath>

#include "battery/background/background_task_manager.h"
#include "battery/core/battery.h"
#include "battery/core/charging_history.h"
#include "battery/core/charging_rules.h"
#include "battery/core/k_device.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/debug_check.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/singleton.h"
#include "platform/ui/application.h"
#include "shell/context/cvn_app.h"

using namespace charging_rules;

namespace {

constexpr double kHeartBeatCharging = 1.0;
constexpr double kHeartBeatIdle = 10.0;
constexpr double kHoldRetrySeconds = 1.0;
// After a return from the background, level notices within this time are taken as the catch-up of
// the readings missed while away and handled together a little later.
constexpr std::uint32_t kLevelCatchUpSeconds = 4;
constexpr double kLevelCatchUpDelay = 2.0;
constexpr std::uint32_t kHoldSeconds = 2;
constexpr std::uint32_t kLongAwaySeconds = 300;
constexpr double kProgressStep = 0.01;
constexpr float kHighestSnapshotLevelInFastStage = 0.8f;
constexpr float kRecordStateBelowStartLevel = 0.2f;

}  // namespace

BatteryCharging& BatteryCharging::sharedInstance() {
  return platform::Singleton<BatteryCharging>::get("battery.BatteryCharging", [] { return new BatteryCharging; });
}

BatteryCharging::BatteryCharging() {
  last_.fLevel = -1;
  Battery& battery = Battery::sharedInstance();
  battery.addStateChangeObserver(this, [this](CvnBatteryCommon&) { onBatteryStateChangeNotification(); });
  battery.addLevelChangeObserver(this, [this](CvnBatteryCommon&) { onBatteryLevelChangeNotification(); });
  startHeartBeat(kHeartBeatCharging);
  remoteOptionsObservation_ = CvnApp::currentApp().notificationCenter().observe(
      "cvnapp.remoteconfigdidupdate", nullptr, [this](const platform::Notification&) {
        const platform::Value option = CvnApp::currentApp().queryRemoteOption("batterycharging.stage3timefrompro");
        bStage3TimeFromPro_ = option.isNil() || option.boolValue();
      });
}

BatteryCharging::~BatteryCharging() {
  if (Battery* battery = Battery::existingInstance()) {
    battery->removeStateChangeObserver(this);
    battery->removeLevelChangeObserver(this);
  }
}

namespace {
const platform::KeptPlace chargingLogKept([] { return platform::Sandbox::current().documentsPath() + "/batteryLog.txt"; });
}  // namespace

BatteryCharging::LogFile BatteryCharging::getlogFile() {
  const std::string path = platform::Sandbox::current().documentsPath() + "/batteryLog.txt";
  // Append mode creates the file when missing and puts every write at its end.
  return LogFile(std::fopen(path.c_str(), "a"), &std::fclose);
}

void BatteryCharging::addObserver(BatteryChargingObserver* observer) {
  if (observer) arrayObserver_.add(observer);
}

void BatteryCharging::removeObserver(BatteryChargingObserver* observer) { arrayObserver_.remove(observer); }

platform::ScopedObservation BatteryCharging::observe(BatteryChargingObserver* observer) {
  return observer ? arrayObserver_.observe(observer) : platform::ScopedObservation();
}

// --- Dispatch -----------------------------------------------------------------------------------

void BatteryCharging::dispatchEventIfNeed() {
  BC_DCHECK_MAIN_THREAD();
  Battery& battery = Battery::sharedInstance();
  const int deviceState = battery.getState();
  const float level = battery.getLevel();
  const int state = current_.nState;
  const float progress = getStageProgress();

  if (deviceState != nLastBatteryState_) {
    const int old = nLastBatteryState_;
    nLastBatteryState_ = deviceState;
    arrayObserver_.forEach([&](BatteryChargingObserver& observer) {
      observer.onBatteryStateChange(*this, deviceStateFrom(old), deviceStateFrom(deviceState));
    });
  }
  if (std::fabs(static_cast<double>(level) - fLastBatteryLevel_) >= 1e-10) {
    const float old = fLastBatteryLevel_;
    fLastBatteryLevel_ = level;
    arrayObserver_.forEach([&](BatteryChargingObserver& observer) {
      observer.onBatteryLevelChange(*this, old, level);
    });
  }
  if (state != nLastChargingState_) {
    const int old = nLastChargingState_;
    nLastChargingState_ = state;
    arrayObserver_.forEach([&](BatteryChargingObserver& observer) {
      observer.batteryChargingStateDidChange(*this, chargingStateFromNumber(old), chargingStateFromNumber(state));
    });
  }
  if (std::fabs(static_cast<double>(progress) - fLastChargingProgress_) >= kProgressStep) {
    const float old = fLastChargingProgress_;
    fLastChargingProgress_ = progress;
    arrayObserver_.forEach([&](BatteryChargingObserver& observer) {
      observer.batteryChargingProgressDidUpdate(*this, old, progress);
    });
  }
}

void BatteryCharging::updateAndDispatch() {
  updateChargingState();
  dispatchEventIfNeed();
}

// --- Hold after a long stay away ----------------------------------------------------------------

bool BatteryCharging::isInBackgroundToForegroundInterval(int deviceState, float level,
                                                         std::uint32_t foregroundTime) const {
  const bool awake =
      platform::Application::shared().applicationState() == platform::ApplicationState::Active || bInBackgroundFetch_;
  if (!awake || !hasSnapshot()) return false;
  const std::uint32_t now = platform::nowSince1970Whole();
  return elapsed(now, foregroundTime) <= kHoldSeconds &&
         elapsed(foregroundTime, uEnterBackgroundTime_) > kLongAwaySeconds &&
         enterBackgroundDeviceState_ == DeviceState::Charging && chargerIn(deviceStateFrom(deviceState)) &&
         std::fabs(static_cast<double>(level) - static_cast<double>(fEnterBackgroundLevel_)) < 1e-10;
}

// --- Notices and the heart beat -----------------------------------------------------------------

void BatteryCharging::onBatteryStateChangeNotification() {
  BC_DCHECK_MAIN_THREAD();
  if (uForegroundTime_ == 0 && stateHandlerDeferrals_ < kMaxDeferrals) {
    ++stateHandlerDeferrals_;
    platform::performAfterDelay(weakSelf_.get(), "onBatteryStateChangeNotification", {}, kDeferralSeconds,
                                [this] { onBatteryStateChangeNotification(); });
    return;
  }
  stateHandlerDeferrals_ = 0;
  Battery& battery = Battery::sharedInstance();
  const std::uint32_t since = uForegroundTime_ ? uForegroundTime_ : platform::nowSince1970Whole();
  if (isInBackgroundToForegroundInterval(battery.getState(), battery.getLevel(), since)) {
    platform::performAfterDelay(weakSelf_.get(), "onBatteryStateChangeNotification", {}, kHoldRetrySeconds,
                                [this] { onBatteryStateChangeNotification(); });
    return;
  }
  updateAndDispatch();
  startHeartBeat(chargerIn(deviceStateFrom(battery.getState())) ? kHeartBeatCharging : kHeartBeatIdle);
}

void BatteryCharging::onBatteryLevelChangeNotification() {
  BC_DCHECK_MAIN_THREAD();
  if (uForegroundTime_ == 0 && levelHandlerDeferrals_ < kMaxDeferrals) {
    ++levelHandlerDeferrals_;
    platform::performAfterDelay(weakSelf_.get(), "onBatteryLevelChangeNotification", {}, kDeferralSeconds,
                                [this] { onBatteryLevelChangeNotification(); });
    return;
  }
  levelHandlerDeferrals_ = 0;
  Battery& battery = Battery::sharedInstance();
  const std::uint32_t now = platform::nowSince1970Whole();
  const std::uint32_t since = uForegroundTime_ ? uForegroundTime_ : now;
  if (isInBackgroundToForegroundInterval(battery.getState(), battery.getLevel(), since)) {
    platform::performAfterDelay(weakSelf_.get(), "onBatteryLevelChangeNotification", {}, kHoldRetrySeconds,
                                [this] { onBatteryLevelChangeNotification(); });
    return;
  }
  if (bWaitForLevelChangeAfterForeground_) {
    if (elapsed(now, since) > kLevelCatchUpSeconds) {
      bWaitForLevelChangeAfterForeground_ = false;
      bLevelChangeAfterForeground_ = false;
      if (!bEnterBackground_) clearSnapshot();
    } else {
      bLevelChangeAfterForeground_ = true;
    }
  }
  if (bWaitForLevelChangeAfterForeground_ && bLevelChangeAfterForeground_) {
    platform::performAfterDelay(weakSelf_.get(), "delayBatteryLevelChangeNotification", {}, kLevelCatchUpDelay,
                                [this] { delayBatteryLevelChangeNotification(); });
  } else {
    updateAndDispatch();
  }
}

void BatteryCharging::delayBatteryLevelChangeNotification() { updateAndDispatch(); }

void BatteryCharging::onTimerHeartBeat() { updateAndDispatch(); }

void BatteryCharging::startHeartBeat(double interval) {
  stopHeartBeat();
  timerHeartBeat_.start(interval, true, [this](platform::Timer&) { onTimerHeartBeat(); });
}

void BatteryCharging::stopHeartBeat() {
  timerHeartBeat_.stop();
}

// --- Application life ---------------------------------------------------------------------------

void BatteryCharging::appControlWillSuspend(const void*, const platform::Value&) {}

void BatteryCharging::appControlWillResume(const void*, const platform::Value&) {
  if (uForegroundTime_ == 0) uForegroundTime_ = platform::nowSince1970Whole();
  if (!bWaitForLevelChangeAfterForeground_) updateAndDispatch();
}

void BatteryCharging::appControlDidEnterbackground(const void*, const platform::Value&) {
  stopHeartBeat();
  onSuspend();
}

void BatteryCharging::appControlWillEnterForeground(const void*, const platform::Value&) {
  onResume();
  if (!timerHeartBeat_) startHeartBeat(kHeartBeatCharging);
}

void BatteryCharging::appControlFetch(const void*, const platform::Value&) {
  bInBackgroundFetch_ = true;
  runFetchStart();
}

void BatteryCharging::appControlDidEndFetch(const void*, const platform::Value&) {
  runFetchEnd();
  bInBackgroundFetch_ = false;
}

void BatteryCharging::appControlKeepAlive(const void*, const platform::Value&) {
  runFetchStart();
  onSuspend();
  KDevice::currentDevice().appControlDidEnterbackground(this, {});
}

void BatteryCharging::runFetchStart() {
  KDevice& device = KDevice::currentDevice();
  device.unRecordCurrentState();
  device.appControlWillEnterForeground(this, {});
  onResume();
  updateAndDispatch();
  ChargingHistory::sharedInstance().updateRecord();
}

void BatteryCharging::runFetchEnd() {
  updateAndDispatch();
  ChargingHistory::sharedInstance().updateRecord();
  BackgroundTaskManager::sharedSingleton().setFetchChargingAlert();
  onSuspend();
  KDevice::currentDevice().appControlDidEnterbackground(this, {});
}

void BatteryCharging::onSuspend() {
  Battery& battery = Battery::sharedInstance();
  bEnterBackground_ = true;
  uEnterBackgroundTime_ = platform::nowSince1970Whole();
  fEnterBackgroundLevel_ = battery.getLevel();
  enterBackgroundDeviceState_ = deviceStateFrom(battery.getState());
  uForegroundTime_ = 0;
  // Suspended in the fast stage, the level may be trusted up to the stage's end only.
  if (current_.nState == kStateFast && fEnterBackgroundLevel_ > kHighestSnapshotLevelInFastStage) {
    fEnterBackgroundLevel_ = kHighestSnapshotLevelInFastStage;
  }
  bWaitForLevelChangeAfterForeground_ = current_.nState == kStateFast || current_.nState == kStateContinuous;
  bLevelChangeAfterForeground_ = false;
  if (isChargingStage(current_.nState) && current_.fChargingStartLevel <= kRecordStateBelowStartLevel) {
    KDevice::currentDevice().recordCurrentState();
  }
}

void BatteryCharging::onResume() {
  bEnterBackground_ = false;
  if (uForegroundTime_ == 0) uForegroundTime_ = platform::nowSince1970Whole();
}
