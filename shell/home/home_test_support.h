#pragma once
// The home tab for tests: in a navigation controller in a window, on a scripted battery, a fixed
// device and screen, with every radio off, no network and full brightness, and page makers in the
// page directory that record the class names the tab asks for. A tab bar of the shell's own, for the
// tests of the tab jumps and badges.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battery/core/battery.h"
#include "battery/core/battery_charging.h"
#include "platform/device/battery_script.h"
#include "platform/device/device.h"
#include "platform/device/location_manager.h"
#include "platform/device/reachability.h"
#include "platform/device/scripted_battery_source.h"
#include "platform/device/status_bar_items.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/random.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/foundation/time_zone.h"
#include "platform/testing/fixed_random.h"
#include "platform/testing/settle.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/window.h"
#include "shell/home/electricity_bar_view.h"
#include "shell/home/new_state_view_controller.h"
#include "shell/tabs/k_page_directory.h"
#include "shell/tabs/k_tab_bar_item.h"
#include "shell/tabs/tabs_test_support.h"
#include "weather/core/weather_cache_manager.h"

namespace home_testing {

// A switched-on weather with Hangzhou chosen, refreshed now (so nothing is fetched), a forecast
// of 12/20℃ and a PM2.5 value of 75. Call before the weather is first read.
// Today's code, which the forecast keeps beside its days' codes, is the day's own unless given.
inline void storeHangzhouWeather(int todaysCode = 3) {
  const double now = platform::nowSince1970();
  auto cache = WeatherCacheManager::loadCache();
  cache->isEnabled = true;
  cache->isLocationEnabled = false;
  cache->lastRefreshTime = platform::Date::fromSince1970(now);
  cache->userDefinedCityInfos = {std::make_shared<CityInfo>("101210101", platform::TimeZone::named("Asia/Shanghai"),
                                                            "中国", "浙江", "杭州", "", platform::Date::fromSince1970(now))};
  WeatherInfo::Base base;
  base.cityCode = "101210101";
  base.lowTemp = 12;
  base.highTemp = 20;
  base.weatherCode = 3;
  base.pollutionDegree = 75;
  cache->weatherInfos.days["101210101"] = {WeatherInfo::withUpdateTime(base, static_cast<int>(now), todaysCode)};
  cache->archive();
}

// The status bar shows the data network off and no Bluetooth; location services are off.
inline void useRadiosOff() {
  platform::UserDefaults::standard().setObject(platform::Value(4), platform::StatusBarItems::kDataNetworkTypeDefault);
  platform::UserDefaults::standard().setBool(false, platform::StatusBarItems::kBluetoothEnabledDefault);
  platform::LocationManager::setLocationServicesEnabled(false);
}

// The pages the home tab pushes, by class name.
inline constexpr const char* kPagesPushed[] = {
    "StaticListViewController",     "StateSwitcherViewController",     "HistoryViewController",
    "AppRankViewController",        "MedalTableListViewController",    "AppModulesViewController",
    "ChargePlanViewController",     "PMWarningViewController",         "WeatherShowViewController",
    "WeatherSearchCityViewController", "WeatherSettingViewController", "NewMessageCenterViewController"};

// The shell's tab bar with the tabs the home tab jumps to, each the directory's stand-in page.
inline tabs_testing::ShownTabs showJumpTabs() {
  return tabs_testing::showTabs({"NewStateViewController", "NewMemoryCleaningViewController", "StorageCleanViewController",
                                 "FreeAppRootViewController", "MaintainceViewController"});
}

// The name of the tab in front.
inline std::string frontTab(const tabs_testing::ShownTabs& shown) {
  return shown.tabs->tabName(shown.tabs->selectedIndex());
}

struct HomeTabFixture {
  std::shared_ptr<platform::Window> window;
  std::shared_ptr<NewStateViewController> home;
  std::shared_ptr<platform::NavigationController> navigation;
  std::shared_ptr<platform::TabBarController> tabs;
  std::vector<std::string> pagesMade;

  HomeTabFixture(const char* language, bool fourInch, const char* script, const char* systemVersion = "6.1") {
    platform::Languages::setPreferred({language});
    platform::dropLocalizedStringCache();
    platform::DeviceProfile profile;
    profile.modelIdentifier = fourInch ? "iPhone5,1" : "iPhone4,1";
    profile.model = "iPhone";
    profile.systemVersion = systemVersion;
    platform::Device::setProfile(profile);
    platform::Screen::setMainBounds({320, fourInch ? 568.0 : 480.0});
    platform::Screen::main().setBrightness(1.0);
    // The usable time's addend drawn as 0, so that its figures are the computed ones.
    platform::random::install(std::make_shared<platform::testing::FixedRandom>(0));
    auto events = platform::parseBatteryScript(script, nullptr);
    platform::Device::setBatterySource(std::make_unique<platform::ScriptedBatterySource>(*events));
    useRadiosOff();
    platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
    for (const char* name : kPagesPushed) {
      KPageDirectory::shared().registerPage(name, [this, name] {
        pagesMade.emplace_back(name);
        auto page = std::make_shared<platform::ViewController>();
        page->setTitle(name);
        return page;
      });
    }
    platform::Application::shared().launch();
    platform::Application::shared().becomeActive();
    Battery::sharedInstance();
    platform::testing::settleFor(1);
    home = NewStateViewController::create();
    // A new skin drops the class-wide tab item, so each picture's tab speaks its language.
    platform::NotificationCenter::defaultCenter().post("skin.notification.didChange");
    BatteryCharging::sharedInstance().addObserver(home.get());
    navigation = std::make_shared<platform::NavigationController>(home);
    window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
    // As the application shows it: the first tab of the tab bar, beside a second tab.
    navigation->setTabBarItem(home->customTabBarItem());
    auto second = std::make_shared<platform::ViewController>();
    second->setTabBarItem(KTabBarItem::createWithTitle(platform::localizedString("charge"), "tab_icon_charge.png",
                                                       "tab_icon_charge.png"));
    tabs = std::make_shared<platform::TabBarController>();
    tabs->setViewControllers({navigation, second});
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    platform::testing::settleFor(3);
  }
  ~HomeTabFixture() { window->setHidden(true); }

  ElectricityBarView& bar() const { return *home->electricityBarView(); }
};

}  // namespace home_testing
