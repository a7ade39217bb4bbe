#include "battery/core/cvn_battery2.h"

#include <algorithm>
#include <cmath>

#include "battery/core/charging_rules.h"
#include "battery/core/k_device.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/application.h"
#include "shell/context/cvn_app.h"

namespace {

constexpr double kReadingGateSeconds = 0.5;
constexpr double kPollSeconds = 5.0;
constexpr double kStartDispatchDelay = 1.0;
// Below this distance the background's device reading is taken as the same level, and the finer
// reading taken before is kept when it was higher.
constexpr float kSameLevelDistance = 0.05f;
constexpr float kLowestReportedLevel = 0.01f;

float reviseLevel(float level) {
  if (level < 0 || std::fabs(level) < 1e-10) return 0;
  if (level > 1 || std::fabs(level - 1.0) < 1e-10) return 1;
  return level;
}

}  // namespace

CvnBattery2::CvnBattery2() {
  timerUpdateBatteryInfo_.start(kPollSeconds, true, [this](platform::Timer&) { updateBatteryInfo(); });
  platform::performAfterDelay(weakSelf_.get(), "dispatchStateOnStart", {}, kStartDispatchDelay,
                              [this] { dispatchStateOnStart(); });
}

// The poll timer and the start-up dispatch end with their members.
CvnBattery2::~CvnBattery2() = default;

bool CvnBattery2::readsDeviceLevel() const {
  platform::Application& application = platform::Application::shared();
  if (application.applicationState() != platform::ApplicationState::Active) return true;
  return application.isStatusBarHidden() && platform::textDoubleValue(CvnApp::currentApp().systemVersion()) >= 6;
}

float CvnBattery2::getLevel() {
  // The gate counts on the monotonic clock: a wall clock set back must not stop the readings.
  const double now = platform::monotonicSeconds();
  if (now - lastReadTime_ > kReadingGateSeconds) {
    lastReadTime_ = now;
    if (readsDeviceLevel()) {
      const float device = KDevice::currentDevice().batteryLevel();
      fLastLevel_ = std::fabs(device - fLastLevel_) < kSameLevelDistance ? std::max(device, fLastLevel_) : device;
    } else {
      fLastLevel_ = fetchBatteryLevel();
    }
  }
  fLastLevel_ = reviseLevel(fLastLevel_);
  return fLastLevel_ <= 0 ? kLowestReportedLevel : fLastLevel_;
}

float CvnBattery2::getRawLevel() { return getLevel(); }

int CvnBattery2::getState() { return KDevice::currentDevice().batteryState(); }

bool CvnBattery2::isCharging() {
  return charging_rules::deviceStateFrom(getState()) == charging_rules::DeviceState::Charging;
}

float CvnBattery2::fetchBatteryLevel() { return KDevice::currentDevice().batteryLevel(); }

void CvnBattery2::updateBatteryInfo() {
  const float level = getLevel();
  if (level != fLastChangeLevel_) {
    fLastChangeLevel_ = level;
    dispatchBatteryLevelChangeNotification();
  }
}

void CvnBattery2::onBatteryLevelChangeNotification(const platform::Notification&) {
  fLastChangeLevel_ = getLevel();
  dispatchBatteryLevelChangeNotification();
}
