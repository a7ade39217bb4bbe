#include "weather/screens/weather_screens_module.h"

#include <memory>
#include <string>

#include "plans/night/night_weather_port.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "platform/ui/navigation_controller.h"
#include "shell/ports/weather_facade_port.h"
#include "shell/setting_screens/setting_view_controller.h"
#include "shell/setting_screens/weather_settings_page_port.h"
#include "shell/tabs/k_page_directory.h"
#include "weather/engine/weather_manager_v2.h"
#include "weather/facade/weather_sync_adapter.h"
#include "weather/screens/bad_weather_view_controller.h"
#include "weather/screens/pm_warning_view_controller.h"
#include "weather/screens/weather_night_port.h"
#include "weather/screens/weather_search_city_view_controller.h"
#include "weather/screens/weather_setting_view_controller.h"
#include "weather/screens/weather_show_view_controller.h"

namespace {

// The weather's port to the levels below it, over the facade.
class WeatherFacadeOverSyncAdapter final : public WeatherFacadePort {
 public:
  bool isEnabled() const override { return facade().isEnabled(); }
  bool remoteNotificationSwitchOn() const override { return facade().remoteNotificationSwitchOn(); }
  bool bGetIsC() const override { return facade().bGetIsC(); }
  std::string getCurrentTemperatureRangeString() const override { return facade().getCurrentTemperatureRangeString().value_or(""); }
  platform::Dictionary targetCityFields() const override { return facade().targetCityFields(); }
  void setReportToken(bool report) override { weather::WeatherSyncAdapter::setReportToken(report); }

 private:
  static weather::WeatherSyncAdapter& facade() { return weather::WeatherSyncAdapter::sharedInstance(); }
};

// The settings page's weather settings tell the settings page that opened them when they close or change.
class SettingsPageWeatherSettings final : public WeatherSettingsPagePort {
 public:
  std::shared_ptr<platform::ViewController> makeWeatherSettingsPage(
      const std::shared_ptr<platform::ViewController>& opener) override {
    std::weak_ptr<SettingViewController> settingsPage = std::dynamic_pointer_cast<SettingViewController>(opener);
    auto tell = [settingsPage](void (SettingViewController::*step)()) {
      return [settingsPage, step] { if (std::shared_ptr<SettingViewController> page = settingsPage.lock()) (*page.*step)(); };
    };
    return weather_settings_page::makeWeatherSettings(tell(&SettingViewController::userCancelInWeatherSetting),
                                                      tell(&SettingViewController::userChangeWeatherConfig));
  }
};

// The settings page's weather row and its weather settings page.
void joinSettingsPageWeather() { weatherSettingsPagePort().install(std::make_shared<SettingsPageWeatherSettings>()); }

}  // namespace

void installWeatherScreensModule() {
  registerWeatherScreenPages();
  weatherFacadePort().install(std::make_shared<WeatherFacadeOverSyncAdapter>());
  nightWeatherPort().install(std::make_shared<WeatherNightPort>());
  joinSettingsPageWeather();
}

// Built on a worker so that the first city search finds the list ready; the engine is made here,
// on the main thread, and let go there again.
void warmWeatherHintCities() {
  WeatherManagerV2::sharedInstance();
  std::shared_ptr<WeatherManagerV2> engine = platform::Singleton<WeatherManagerV2>::existing();
  platform::DispatchQueue::global().async([engine]() mutable {
    engine->getAllHintCityInfoPacks();
    platform::RunLoop::main().post([engine = std::move(engine)] {});
  });
}

void registerWeatherScreenPages() {
  KPageDirectory& pages = KPageDirectory::shared();
  pages.registerPage("WeatherShowViewController", [] { return WeatherShowViewController::create(); });
  pages.registerPage("WeatherSearchCityViewController", [] { return WeatherSearchCityViewController::create(); });
  pages.registerPage("BadWeatherViewController", [] { return BadWeatherViewController::create(); });
  pages.registerPage("PMWarningViewController", [] { return PMWarningViewController::create(); });
  // Opened over a weather screen (its settings button, or the home tab's weather), which it finds
  // below itself and tells.
  pages.registerPage("WeatherSettingViewController",
                     [] { return WeatherSettingViewController::create(WeatherSettingViewController::kFromWeatherScreen); });
}

namespace weather_settings_page {

std::shared_ptr<platform::ViewController> makeWeatherSettings(std::function<void()> cancelled, std::function<void()> changed) {
  std::shared_ptr<WeatherSettingViewController> settings =
      WeatherSettingViewController::create(WeatherSettingViewController::kFromSettingsPage);
  settings->setListener(std::move(cancelled), std::move(changed));
  return settings;
}

}  // namespace weather_settings_page
