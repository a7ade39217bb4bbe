// The home tab's answers to the tip strip: the next charge plan and the weather of the target city.

#include "platform/foundation/format.h"
#include "plans/scheduler/cvn_charge_plan.h"
#include "shell/home/new_state_view_controller.h"
#include "weather/core/weather_utility.h"
#include "weather/facade/weather_sync_adapter.h"
#include "weather/texts/weather_view_icons.h"

namespace {

weather::WeatherSyncAdapter& stripWeather() { return weather::WeatherSyncAdapter::sharedInstance(); }

}  // namespace

bool NewStateViewController::getChargePlanEnable() { return CvnChargePlan::sharedInstance().getChargePlanEnable(); }

std::optional<platform::Date> NewStateViewController::getRecentChargePlan() {
  return CvnChargePlan::sharedInstance().getLatestFireTimeDateFromNow();
}

std::string NewStateViewController::getRecentChargePlanTypeDescription() {
  return CvnChargePlan::sharedInstance().getLatestPlanTypeDescription().value_or("");
}

bool NewStateViewController::getWeatherInfoEnable() { return stripWeather().isEnabled(); }

std::optional<std::string> NewStateViewController::getRecentWeatherLocation() {
  return stripWeather().strGetCityNameLanguage();
}

std::string NewStateViewController::getRecentWeatherTemperatureRange() {
  return stripWeather().getCurrentTemperatureRangeString().value_or("");
}

int NewStateViewController::getRecentWeatherCode() {
  return WeatherIconNumbers::intGetImageNameWeatherCode(platform::format("%d", {stripWeather().getCurrentWeatherCode()}));
}

std::string NewStateViewController::getPMNumberValue() { return stripWeather().getPMNumberValue(); }

bool NewStateViewController::getPMInfoEnable() {
  if (!getWeatherInfoEnable()) return false;
  auto location = getRecentWeatherLocation();
  return location && !location->empty() && !getRecentWeatherTemperatureRange().empty() && !getPMNumberValue().empty();
}

std::optional<std::string> NewStateViewController::getAlertTitile() {
  std::shared_ptr<WeatherAlertInfo> alert = stripWeather().getTargetFirstAlert();
  if (!alert) return std::nullopt;
  return WeatherUtility::getAlertTypeWithAlertCode(alert->alertType);
}

std::optional<std::string> NewStateViewController::getAlertShowIconName() {
  std::shared_ptr<WeatherAlertInfo> alert = stripWeather().getTargetFirstAlert();
  if (!alert) return std::nullopt;
  return WeatherUtility::getAlertTypeIconWithAlertType(alert->alertType);
}

std::optional<std::string> NewStateViewController::getAlertShowIconBackName() {
  std::shared_ptr<WeatherAlertInfo> alert = stripWeather().getTargetFirstAlert();
  if (!alert) return std::nullopt;
  return platform::format("weather_Alert_back_%d.png", {alert->alertLevel});
}
