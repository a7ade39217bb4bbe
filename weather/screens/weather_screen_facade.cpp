#include "weather/screens/weather_screen_facade.h"

#include "common/helpers/language_check.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/user_defaults.h"
#include "weather/core/weather_utility.h"
#include "weather/engine/weather_manager_v2.h"

namespace {

// Keeps the engine's last status for those who read it between reports (the night screen's
// widget); an error counts as status 5.
class WeatherStatusFollower final : public WeatherManagerV2Delegate {
 public:
  void weatherManagerWeatherStatusChange(WeatherManagerV2&, int status) override { status_ = status; }
  void weatherManagerError(WeatherManagerV2&, int) override { status_ = 5; }
  void weatherManagerCheckResult(WeatherManagerV2&, const platform::Value&) override { status_ = 4; }
  int status() const { return status_; }

 private:
  int status_ = 0;
};

struct WeatherStatusFollowing {
  std::shared_ptr<WeatherStatusFollower> follower;
};

WeatherStatusFollowing& weatherStatusFollowing() {
  return platform::Singleton<WeatherStatusFollowing>::get("weather.WeatherStatusFollowing");
}

}  // namespace

int WeatherScreenFacade::weatherStatus() {
  followWeatherStatus();
  return weatherStatusFollowing().follower->status();
}

void WeatherScreenFacade::followWeatherStatus() {
  WeatherStatusFollowing& following = weatherStatusFollowing();
  if (following.follower) return;
  following.follower = std::make_shared<WeatherStatusFollower>();
  WeatherManagerV2::sharedInstance().addToDelegates(following.follower);
}

std::shared_ptr<WeatherInfo> WeatherScreenFacade::targetDay() {
  std::shared_ptr<CityInfo> city = getTargetCityInfo();
  if (!city || !city->cityCode) return nullptr;
  const std::optional<WeatherDays> days = WeatherManagerV2::sharedInstance().getWeatherInfoForCity(*city->cityCode);
  return days && !days->empty() ? days->front() : nullptr;
}

std::string WeatherScreenFacade::pmSimpleString() {
  std::shared_ptr<WeatherInfo> day = targetDay();
  if (!day || day->pollutionDegree == 0 || day->pollutionDegree == WeatherUtility::kMissingValue) return {};
  return (LanguageCheck::isSimplifiedChinese() ? "PM2.5: " : "AQI: ") + std::to_string(day->pollutionDegree);
}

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

void WeatherScreenFacade::setReportToken(bool report) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setBool(report, "WeatherRemoteNotificationChanged");
  defaults.synchronize();
}

void WeatherScreenFacade::setReportTime() {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setInteger(static_cast<std::int64_t>(platform::Clock::current().now()), "kTokenReportLastTime");
  defaults.synchronize();
}
