#include "weather/screens/weather_night_port.h"

#include "platform/foundation/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "weather/engine/weather_manager_v2.h"
#include "weather/facade/weather_sync_adapter.h"
#include "weather/screens/weather_search_city_view_controller.h"
#include "weather/screens/weather_setting_view_controller.h"
#include "weather/screens/weather_show_view_controller.h"
#include "weather/screens/weather_view.h"

namespace {

weather::WeatherSyncAdapter& nightFacade() { return weather::WeatherSyncAdapter::sharedInstance(); }

// Hears the engine for the night screen, the forecast reply too (it brings no status of its own);
// what it heard is told on a later turn, unless its token has ended by then.
class WeatherNightScreenObserver final : public WeatherManagerV2Delegate,
                                         public std::enable_shared_from_this<WeatherNightScreenObserver> {
 public:
  explicit WeatherNightScreenObserver(std::function<void()> changed) : changed_(std::move(changed)) {}
  void weatherManagerWeatherStatusChange(WeatherManagerV2&, int) override { told(); }
  void weatherInfoRefreshed(WeatherManagerV2&) override { told(); }
  void weatherManagerError(WeatherManagerV2&, int) override { told(); }
  void weatherAlertRequestSucceed(WeatherManagerV2& engine, int tag) override { if (tag == engine.requestWeatherTag()) told(); }

 private:
  void told() {
    platform::RunLoop::main().post([weak = weak_from_this()] {
      if (std::shared_ptr<WeatherNightScreenObserver> observer = weak.lock()) observer->changed_();
    });
  }
  std::function<void()> changed_;
};

// The night screen's presentation: the weather screen's navigation controller, told when the
// weather screen closes.
class WeatherNightNavigation final : public platform::NavigationController, public WeatherShowViewControllerDelegate {
 public:
  WeatherNightNavigation(std::shared_ptr<platform::ViewController> root, std::function<void()> done)
      : platform::NavigationController(std::move(root)), done_(std::move(done)) {}
  void userCancelInWeatherShowView() override {
    if (done_) done_();
  }

 private:
  std::function<void()> done_;
};

}  // namespace

void WeatherNightPort::refreshWeather() { nightFacade().refreshWeather(); }

bool WeatherNightPort::isWeatherEnabled() { return nightFacade().isEnabled(); }

std::string WeatherNightPort::currentTemperatureRange() {
  return nightFacade().getCurrentTemperatureRangeString().value_or("");
}

platform::ScopedObservation WeatherNightPort::observeWeather(std::function<void()> changed) {
  auto observer = std::make_shared<WeatherNightScreenObserver>(std::move(changed));
  WeatherManagerV2::sharedInstance().addToDelegates(observer);
  // The engine holds its delegates weakly: the token holds the observer, and the subscription ends
  // when it lets the observer go, whether or not the engine is still there.
  return platform::ScopedObservation([observer = std::move(observer)]() mutable { observer.reset(); });
}

std::shared_ptr<NightScreenWeatherLine> WeatherNightPort::makeWeatherLine(const platform::Rect& frame) {
  // The line reads the status the facade relays, so the facade joins the engine first.
  nightFacade();
  return std::make_shared<WeatherView>(frame);
}

std::shared_ptr<platform::ViewController> WeatherNightPort::makeWeatherScreen(std::function<void()> done) {
  std::shared_ptr<WeatherShowViewController> screen = WeatherShowViewController::create();
  screen->setFatherIndex(WeatherSettingViewController::kFromNightScreen);
  auto navigation = std::make_shared<WeatherNightNavigation>(screen, std::move(done));
  screen->setDelegate(std::static_pointer_cast<WeatherShowViewControllerDelegate>(navigation));
  if (WeatherManagerV2::isNetworkAvailable() && currentTemperatureRange().empty()) {
    std::shared_ptr<WeatherSearchCityViewController> search = WeatherSearchCityViewController::create();
    search->setFatherIndex(WeatherSettingViewController::kFromNightScreen);
    search->setDelegate(std::static_pointer_cast<WeatherSearchCityViewControllerDelegate>(screen));
    navigation->pushViewController(search, false);
  } else if (!nightFacade().isEnabled()) {
    // Weather off: its settings come first, over the weather screen, which hears them.
    std::shared_ptr<WeatherSettingViewController> settings = WeatherSettingViewController::create(WeatherSettingViewController::kFromNightScreen);
    settings->setDelegate(std::static_pointer_cast<WeatherSettingViewControllerDelegate>(screen));
    navigation->pushViewController(settings, false);
  }
  return navigation;
}

std::shared_ptr<platform::ViewController> WeatherNightPort::makeWeatherSettings(int fatherFatherIndex,
                                                                                std::function<void()> done,
                                                                                std::function<void()> changed) {
  std::shared_ptr<WeatherSettingViewController> settings =
      WeatherSettingViewController::create(WeatherSettingViewController::kFromNightSettings);
  settings->setFatherFatherIndex(fatherFatherIndex);
  settings->setListener(std::move(done), std::move(changed));
  return settings;
}
