#include "weather/screens/weather_screens_module.h"

#include <vector>

#include "plans/night/night_screen_links.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "platform/ui/navigation_controller.h"
#include "shell/home/home_links.h"
#include "shell/setting_screens/setting_view_controller.h"
#include "shell/setting_screens/weather_settings_page_port.h"
#include "shell/tabs/k_page_directory.h"
#include "weather/core/weather_utility.h"
#include "weather/engine/weather_manager_v2.h"
#include "weather/screens/bad_weather_view_controller.h"
#include "weather/screens/pm_warning_view_controller.h"
#include "weather/screens/weather_app_services.h"
#include "weather/screens/weather_screen_facade.h"
#include "weather/screens/weather_search_city_view_controller.h"
#include "weather/screens/weather_setting_view_controller.h"
#include "weather/screens/weather_show_view_controller.h"
#include "weather/screens/weather_view.h"
#include "weather/texts/weather_view_icons.h"

namespace {

// Where the weather screens are opened from (`fatherIndex`).
constexpr int kWeatherFromNightScreen = 1;
constexpr int kWeatherSettingsFromSettingsPage = 2;
constexpr int kWeatherSettingsFromWeatherScreen = 3;
constexpr int kWeatherSettingsFromNightSettings = 4;

std::shared_ptr<WeatherInfo> weatherModuleToday() { return WeatherScreenFacade::targetDay(); }

class WeatherHomeSource final : public HomeWeatherSource {
 public:
  bool isEnabled() const override { return WeatherScreenFacade::isEnabled(); }
  void refreshWeather() override { WeatherScreenFacade::refreshWeather(); }
  std::optional<std::string> cityName() const override {
    std::shared_ptr<CityInfo> city = WeatherScreenFacade::getTargetCityInfo();
    return city ? city->getShortenDisplayName() : std::nullopt;
  }
  std::optional<std::string> temperatureRange() const override { return WeatherScreenFacade::currentTemperatureRangeString(); }
  int weatherIconNumber() const override {
    std::shared_ptr<WeatherInfo> today = weatherModuleToday();
    return today ? WeatherIconNumbers::intGetImageNameWeatherCode(std::to_string(today->weatherCodeToday)) : 100;
  }
  std::string pmValue() const override {
    std::shared_ptr<WeatherInfo> today = weatherModuleToday();
    if (!today || today->pollutionDegree == WeatherUtility::kMissingValue || today->pollutionDegree < 1) return {};
    return std::to_string(today->pollutionDegree);
  }
  std::optional<HomeWeatherAlert> firstAlert() const override {
    std::shared_ptr<CityInfo> city = WeatherScreenFacade::getTargetCityInfo();
    if (!city || !city->cityCode) return std::nullopt;
    const WeatherAlerts alerts = WeatherManagerV2::sharedInstance().getEffectiveWeatherAlertInfos(*city->cityCode);
    if (alerts.empty() || !alerts.front()) return std::nullopt;
    return HomeWeatherAlert{alerts.front()->alertType, alerts.front()->alertLevel};
  }
  std::string alertTypeName(int type) const override { return WeatherUtility::getAlertTypeWithAlertCode(type); }
  std::string alertTypeIconName(int type) const override { return WeatherUtility::getAlertTypeIconWithAlertType(type); }
  bool isLocationEnabled() const override { return WeatherScreenFacade::isLocationEnabled(); }
};

// Hears the engine for the night screen.
class WeatherNightScreenObserver final : public WeatherManagerV2Delegate {
 public:
  explicit WeatherNightScreenObserver(std::function<void()> changed) : changed_(std::move(changed)) {}
  void weatherInfoRefreshed(WeatherManagerV2&) override { changed_(); }
  void weatherManagerError(WeatherManagerV2&, int) override { changed_(); }
  void weatherAlertRequestSucceed(WeatherManagerV2& engine, int tag) override {
    if (tag == engine.requestWeatherTag()) changed_();
  }

 private:
  std::function<void()> changed_;
};

struct WeatherNightScreenObservers {
  std::vector<std::shared_ptr<WeatherNightScreenObserver>> observers;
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

// The night screen's host with the weather joined: the weather operations reach the weather
// screens, everything else goes to the host installed before (the message center's).
class WeatherNightScreenHost final : public NightScreenHost {
 public:
  explicit WeatherNightScreenHost(std::shared_ptr<NightScreenHost> others) : others_(std::move(others)) {}

  std::shared_ptr<platform::Window> applicationWindow() override { return others_->applicationWindow(); }
  bool isChargePageVisible() override { return others_->isChargePageVisible(); }
  bool isChargePageVisibleRoot() override { return others_->isChargePageVisibleRoot(); }
  bool hasPageOverTabBar() override { return others_->hasPageOverTabBar(); }
  int selectedTabIndex() override { return others_->selectedTabIndex(); }
  void openMessageCenter() override { others_->openMessageCenter(); }
  std::shared_ptr<platform::ViewController> makeChargePlanScreen(std::function<void()> done) override {
    return others_->makeChargePlanScreen(std::move(done));
  }

  void refreshWeather() override { weather_night_screen::refreshWeather(); }
  bool isWeatherEnabled() override { return weather_night_screen::isWeatherEnabled(); }
  std::string currentTemperatureRange() override { return weather_night_screen::currentTemperatureRange(); }
  // Told on a later turn: the engine may report at once, from a refresh the night screen starts
  // while it is still being made, and the night screen's answer asks for the night screen.
  void observeWeather(std::function<void()> changed) override {
    weather_night_screen::observeWeather([changed = std::move(changed)] { platform::RunLoop::main().post(changed); });
  }
  std::shared_ptr<NightScreenWeatherLine> makeWeatherLine(const platform::Rect& frame) override {
    return weather_night_screen::makeWeatherLine(frame);
  }
  std::shared_ptr<platform::ViewController> makeWeatherScreen(std::function<void()> done) override {
    return weather_night_screen::makeWeatherScreen(std::move(done));
  }
  std::shared_ptr<platform::ViewController> makeWeatherSettings(int fatherFatherIndex, std::function<void()> done,
                                                                std::function<void()> changed) override {
    return weather_night_screen::makeWeatherSettings(fatherFatherIndex, std::move(done), std::move(changed));
  }

  int messageCount() override { return others_->messageCount(); }
  platform::Array messagesWithTitle() override { return others_->messagesWithTitle(); }
  std::optional<std::string> messageTitle(const platform::Value& message) override {
    return others_->messageTitle(message);
  }

 private:
  std::shared_ptr<NightScreenHost> others_;
};

// The settings page's weather settings tell the settings page that opened them when they changed.
class SettingsPageWeatherSettings final : public WeatherSettingsPagePort {
 public:
  std::shared_ptr<platform::ViewController> makeWeatherSettingsPage(
      const std::shared_ptr<platform::ViewController>& opener) override {
    std::weak_ptr<SettingViewController> settingsPage = std::dynamic_pointer_cast<SettingViewController>(opener);
    return weather_settings_page::makeWeatherSettings([settingsPage] {
      if (std::shared_ptr<SettingViewController> page = settingsPage.lock()) page->userChangeWeatherConfig();
    });
  }
};

void joinNightScreenWeather() {
  std::shared_ptr<NightScreenHost> others = NightScreenLinks::installed();
  if (!others) others = std::make_shared<NightScreenHost>();
  NightScreenLinks::install(std::make_shared<WeatherNightScreenHost>(std::move(others)));
}

// The settings page's weather row and its weather settings page.
void joinSettingsPageWeather() { weatherSettingsPagePort().install(std::make_shared<SettingsPageWeatherSettings>()); }

}  // namespace

void installWeatherScreensModule() {
  registerWeatherScreenPages();
  joinHomeWeatherStrip();
  joinNightScreenWeather();
  joinSettingsPageWeather();
  installWeatherAppServices();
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
                     [] { return WeatherSettingViewController::create(kWeatherSettingsFromWeatherScreen); });
}

void joinHomeWeatherStrip() { HomeLinks::shared().weather = std::make_shared<WeatherHomeSource>(); }

namespace weather_night_screen {

void refreshWeather() { WeatherScreenFacade::refreshWeather(); }

bool isWeatherEnabled() { return WeatherScreenFacade::isEnabled(); }

std::string currentTemperatureRange() { return WeatherScreenFacade::currentTemperatureRangeString().value_or(""); }

void observeWeather(std::function<void()> changed) {
  auto observer = std::make_shared<WeatherNightScreenObserver>(std::move(changed));
  platform::Singleton<WeatherNightScreenObservers>::get("weather.WeatherNightScreenObservers").observers.push_back(observer);
  WeatherManagerV2::sharedInstance().addToDelegates(observer);
}

std::shared_ptr<platform::ViewController> makeWeatherScreen(std::function<void()> done) {
  std::shared_ptr<WeatherShowViewController> screen = WeatherShowViewController::create();
  screen->setFatherIndex(kWeatherFromNightScreen);
  auto navigation = std::make_shared<WeatherNightNavigation>(screen, std::move(done));
  screen->setDelegate(std::static_pointer_cast<WeatherShowViewControllerDelegate>(navigation));
  if (!WeatherScreenFacade::isEnabled()) {
    // Weather off: its settings come first, over the weather screen, which hears them.
    std::shared_ptr<WeatherSettingViewController> settings = WeatherSettingViewController::create(kWeatherFromNightScreen);
    settings->setDelegate(std::static_pointer_cast<WeatherSettingViewControllerDelegate>(screen));
    navigation->pushViewController(settings, false);
  } else if (WeatherManagerV2::isNetworkAvailable() && currentTemperatureRange().empty()) {
    std::shared_ptr<WeatherSearchCityViewController> search = WeatherSearchCityViewController::create();
    search->setFatherIndex(kWeatherFromNightScreen);
    search->setDelegate(std::static_pointer_cast<WeatherSearchCityViewControllerDelegate>(screen));
    navigation->pushViewController(search, false);
  }
  return navigation;
}

std::shared_ptr<NightScreenWeatherLine> makeWeatherLine(const platform::Rect& frame) {
  WeatherScreenFacade::followWeatherStatus();
  return std::make_shared<WeatherView>(frame);
}

}  // namespace weather_night_screen

namespace weather_night_screen {

std::shared_ptr<platform::ViewController> makeWeatherSettings(int fatherFatherIndex, std::function<void()> done,
                                                              std::function<void()> changed) {
  std::shared_ptr<WeatherSettingViewController> settings =
      WeatherSettingViewController::create(kWeatherSettingsFromNightSettings);
  settings->setFatherFatherIndex(fatherFatherIndex);
  settings->setListener(std::move(done), std::move(changed));
  return settings;
}

}  // namespace weather_night_screen

namespace weather_settings_page {

std::shared_ptr<platform::ViewController> makeWeatherSettings(std::function<void()> changed) {
  std::shared_ptr<WeatherSettingViewController> settings =
      WeatherSettingViewController::create(kWeatherSettingsFromSettingsPage);
  settings->setListener({}, std::move(changed));
  return settings;
}

}  // namespace weather_settings_page
