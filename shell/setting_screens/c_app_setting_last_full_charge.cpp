// The settings store's last full charge, which reads the charge history: the store itself sits
// below the history, the settings screens above it.

#include "battery/core/charging_history.h"
#include "shell/context/cvn_app.h"
#include "shell/settings/c_app_setting.h"

namespace {

constexpr double kMonthBeforeFirstLaunch = 2592000;

}  // namespace

std::optional<platform::Date> CAppSetting::dateLastFullChargeTime() const {
  if (std::optional<platform::Date> fullCycle = ChargingHistory::sharedInstance().getLastFullCycleChargingDate()) {
    return fullCycle;
  }
  const std::optional<platform::Date> firstLaunch = CvnApp::currentApp().firstLaunchTime();
  if (!firstLaunch) return std::nullopt;
  return platform::Date::fromSince1970(firstLaunch->since1970() - kMonthBeforeFirstLaunch);
}
