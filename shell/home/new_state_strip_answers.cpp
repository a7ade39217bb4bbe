// The home tab's answers to the tip strip: the next charge plan and the weather of the target city.

#include "platform/foundation/format.h"
#include "plans/scheduler/cvn_charge_plan.h"
#include "shell/home/home_links.h"
#include "shell/home/new_state_view_controller.h"

namespace {

const HomeWeatherSource* stripWeather() {
  const auto& weather = HomeLinks::shared().weather;
  return weather && weather->isEnabled() ? weather.get() : nullptr;
}

}  // namespace

bool NewStateViewController::getChargePlanEnable() { return CvnChargePlan::sharedInstance().getChargePlanEnable(); }

std::optional<platform::Date> NewStateViewController::getRecentChargePlan() {
  return CvnChargePlan::sharedInstance().getLatestFireTimeDateFromNow();
}

std::string NewStateViewController::getRecentChargePlanTypeDescription() {
  return CvnChargePlan::sharedInstance().getLatestPlanTypeDescription().value_or("");
}

bool NewStateViewController::getWeatherInfoEnable() { return stripWeather() != nullptr; }

std::optional<std::string> NewStateViewController::getRecentWeatherLocation() {
  const auto& weather = HomeLinks::shared().weather;
  return weather ? weather->cityName() : std::nullopt;
}

std::string NewStateViewController::getRecentWeatherTemperatureRange() {
  const auto& weather = HomeLinks::shared().weather;
  return weather ? weather->temperatureRange().value_or("") : std::string();
}

int NewStateViewController::getRecentWeatherCode() {
  const auto& weather = HomeLinks::shared().weather;
  return weather ? weather->weatherIconNumber() : 100;
}

std::string NewStateViewController::getPMNumberValue() {
  const auto& weather = HomeLinks::shared().weather;
  return weather ? weather->pmValue() : std::string();
}

bool NewStateViewController::getPMInfoEnable() {
  if (!stripWeather()) return false;
  auto location = getRecentWeatherLocation();
  return location && !location->empty() && !getRecentWeatherTemperatureRange().empty() && !getPMNumberValue().empty();
}

std::optional<std::string> NewStateViewController::getAlertTitile() {
  const auto& weather = HomeLinks::shared().weather;
  auto alert = weather ? weather->firstAlert() : std::nullopt;
  if (!alert) return std::nullopt;
  return weather->alertTypeName(alert->type);
}

std::optional<std::string> NewStateViewController::getAlertShowIconName() {
  const auto& weather = HomeLinks::shared().weather;
  auto alert = weather ? weather->firstAlert() : std::nullopt;
  if (!alert) return std::nullopt;
  return weather->alertTypeIconName(alert->type);
}

std::optional<std::string> NewStateViewController::getAlertShowIconBackName() {
  const auto& weather = HomeLinks::shared().weather;
  auto alert = weather ? weather->firstAlert() : std::nullopt;
  if (!alert) return std::nullopt;
  return platform::format("weather_Alert_back_%d.png", {alert->level});
}
