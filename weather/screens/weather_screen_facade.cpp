/*
 * Passes the weather screens' questions and requests on to the shared WeatherSyncAdapter. It keeps
 * no state, so an answer is the adapter's at the moment of the call.
 */
#include "weather/screens/weather_screen_facade.h"

#include "weather/facade/weather_sync_adapter.h"

namespace {

weather::WeatherSyncAdapter& screensFacade() { return weather::WeatherSyncAdapter::sharedInstance(); }

}  // namespace

int WeatherScreenFacade::weatherStatus() { return screensFacade().weatherStatus(); }

// The result is dropped on purpose: getting the shared instance joins it to the engine. Statuses
// reported before that first use are not relayed, and weatherStatus would still give 0.
void WeatherScreenFacade::followWeatherStatus() { screensFacade(); }

std::shared_ptr<WeatherInfo> WeatherScreenFacade::targetDay() { return screensFacade().getTargetWeatherInfo(); }

std::string WeatherScreenFacade::pmSimpleString() { return screensFacade().getPMSimpleString(); }

std::shared_ptr<CityInfo> WeatherScreenFacade::getTargetCityInfo() { return screensFacade().getTargetCityInfo(); }

bool WeatherScreenFacade::isEnabled() { return screensFacade().isEnabled(); }

bool WeatherScreenFacade::isLocationEnabled() { return screensFacade().isLocationEnabled(); }

void WeatherScreenFacade::refreshWeather() { screensFacade().refreshWeather(); }

void WeatherScreenFacade::clearLastRefreshTime() { screensFacade().clearLastRefreshTime(); }

std::optional<std::string> WeatherScreenFacade::currentTemperatureRangeString() {
  return screensFacade().getCurrentTemperatureRangeString();
}

// This and setReportTime are static calls on the adapter and do not go through screensFacade.
void WeatherScreenFacade::setReportToken(bool report) { weather::WeatherSyncAdapter::setReportToken(report); }

void WeatherScreenFacade::setReportTime() { weather::WeatherSyncAdapter::setReportTime(); }
