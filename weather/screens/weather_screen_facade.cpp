#include "weather/screens/weather_screen_facade.h"

#include "weather/engine/weather_manager_v2.h"

std::shared_ptr<CityInfo> WeatherScreenFacade::getTargetCityInfo() {
  WeatherManagerV2& engine = WeatherManagerV2::sharedInstance();
  if (engine.isLocationEnabled()) return engine.getCurrentCityInfo();
  const CityList chosen = engine.getUserDefinedCityInfos();
  return chosen.empty() ? nullptr : chosen.front();
}

void WeatherScreenFacade::refreshWeather() {
  WeatherManagerV2::sharedInstance().refreshWeatherIfExceedsInterval(WeatherManagerV2::kRefreshIntervalSeconds);
}

void WeatherScreenFacade::clearLastRefreshTime() { WeatherManagerV2::sharedInstance().clearLastRefreshTime(); }

std::optional<std::string> WeatherScreenFacade::currentTemperatureRangeString() {
  std::shared_ptr<CityInfo> city = getTargetCityInfo();
  if (!city || !city->cityCode) return std::nullopt;
  WeatherManagerV2& engine = WeatherManagerV2::sharedInstance();
  const std::optional<WeatherDays> days = engine.getWeatherInfoForCity(*city->cityCode);
  if (!days || days->empty() || !days->front()) return std::nullopt;
  const bool celsius = engine.isCelsius();
  const WeatherInfo& today = *days->front();
  return std::to_string(today.getLowTemp(celsius)) + "~" + std::to_string(today.getHighTemp(celsius)) +
         (celsius ? "℃" : "℉");
}
