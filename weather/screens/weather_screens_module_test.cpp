// What the module gives the rest of the application: the pages, the weather's ports to the levels
// below it (the router's range, the night screen's weather), and the home strip reading the facade.

#include <gtest/gtest.h>

#include <functional>

#include "plans/night/night_messages_port.h"
#include "plans/night/night_weather_port.h"
#include "platform/device/reachability.h"
#include "platform/ui/label.h"
#include "shell/home/new_state_view_controller.h"
#include "shell/ports/shell_ports.h"
#include "shell/ports/weather_facade_port.h"
#include "shell/setting_screens/weather_settings_page_port.h"
#include "shell/tabs/k_page_directory.h"
#include "weather/facade/weather_sync_adapter.h"
#include "weather/screens/weather_screens_module.h"
#include "weather/screens/bad_weather_view_controller.h"
#include "weather/screens/pm_warning_view_controller.h"
#include "weather/screens/weather_night_port.h"
#include "weather/screens/weather_screens_test_support.h"
#include "weather/screens/weather_setting_view_controller.h"
#include "weather/screens/weather_view.h"

namespace {

using namespace weathertest;

using WeatherModuleTest = WeatherScreenTest;

// The strip is created before any forecast exists and is kept through the whole test, so the later
// expectations show that it reads current weather on each call instead of what it found when it
// was made.
TEST_F(WeatherModuleTest, TheModuleRegistersThePagesAndTheHomeStripReadsCityAndRange) {
  installWeatherScreensModule();
  EXPECT_TRUE(std::dynamic_pointer_cast<WeatherShowViewController>(
      KPageDirectory::shared().makePage("WeatherShowViewController")));
  EXPECT_TRUE(std::dynamic_pointer_cast<WeatherSearchCityViewController>(
      KPageDirectory::shared().makePage("WeatherSearchCityViewController")));
  std::shared_ptr<NewStateViewController> strip = NewStateViewController::create();
  // With no forecast the facade has no range to give, and the port turns that absent value into an
  // empty string, so callers see "" here.
  EXPECT_EQ(strip->getRecentWeatherTemperatureRange(), "");
  // fillWeather runs the main loop until the reply is in and settled, so the reads below need no
  // wait of their own. Passing false leaves out the alert and the wait for it.
  fillWeather(5, false);
  EXPECT_TRUE(strip->getWeatherInfoEnable());
  EXPECT_EQ(strip->getRecentWeatherLocation(), "北京");
  EXPECT_EQ(strip->getRecentWeatherTemperatureRange(), "3/11℃");
  EXPECT_EQ(strip->getPMNumberValue(), "57");
  engine().setCelsius(false);
  // The change of unit needs no new refresh. 3℃ is 37.4℉ and 11℃ is 51.8℉, so the expected 37/51
  // means the fraction is dropped; rounding would give 52.
  EXPECT_EQ(strip->getRecentWeatherTemperatureRange(), "37/51℉");
}

// The weather is filled and on before the unlinked ports are read, so their "off" answers cannot
// come from the engine. Both slots must still be without the weather's ports at that point, which
// is why the install comes after those checks.
TEST_F(WeatherModuleTest, ThePortReadsTheFacadeAndTheNullPortReadsTheWeatherOff) {
  fillWeather(5, false);
  std::shared_ptr<WeatherFacadePort> unlinked = weatherFacadePort().get();
  EXPECT_FALSE(unlinked->isEnabled());
  EXPECT_TRUE(unlinked->bGetIsC());
  EXPECT_EQ(unlinked->getCurrentTemperatureRangeString(), "");
  EXPECT_TRUE(unlinked->targetCityFields().empty());
  EXPECT_FALSE(nightWeatherPort().get()->isWeatherEnabled());
  EXPECT_EQ(nightWeatherPort().get()->currentTemperatureRange(), "");

  installWeatherScreensModule();
  // Fetched again after the install, because the pointer taken earlier still holds the object that
  // was linked before.
  std::shared_ptr<WeatherFacadePort> port = weatherFacadePort().get();
  EXPECT_EQ(port->getCurrentTemperatureRangeString(), "3/11℃");
  EXPECT_TRUE(port->isEnabled());
  EXPECT_TRUE(port->bGetIsC());
  EXPECT_FALSE(port->remoteNotificationSwitchOn());
  EXPECT_EQ(port->targetCityFields()["citycode"].stringValue(), kBeijing);
  // The same port object must now answer in the other unit: the adapter keeps no copy and asks the
  // facade on each call.
  engine().setCelsius(false);
  EXPECT_EQ(port->getCurrentTemperatureRangeString(), "37/51℉");
  EXPECT_FALSE(port->bGetIsC());
  // Set to true and then to false, so that neither check can pass merely because of the value the
  // flag started with. The flag is shared by the whole process and is left false.
  port->setReportToken(true);
  EXPECT_TRUE(weather::WeatherSyncAdapter::needReportToken());
  port->setReportToken(false);
  EXPECT_FALSE(weather::WeatherSyncAdapter::needReportToken());
}

TEST_F(WeatherModuleTest, TheRouterAndTheNightScreenReadTheRangeAndHearEachRefresh) {
  installWeatherScreensModule();
  std::shared_ptr<WeatherFacadePort> port = weatherFacadePort().get();
  std::shared_ptr<NightWeatherPort> night = nightWeatherPort().get();
  int heard = 0;
  // The callback writes to `heard` by reference, so the counter is declared before the token and
  // outlives it. The token is not const because the test ends it early.
  platform::ScopedObservation hearing = night->observeWeather([&heard] { ++heard; });
  EXPECT_EQ(port->getCurrentTemperatureRangeString(), "");
  EXPECT_EQ(night->currentTemperatureRange(), "");
  fillWeather(5, false);
  EXPECT_EQ(port->getCurrentTemperatureRangeString(), "3/11℃");
  EXPECT_EQ(night->currentTemperatureRange(), "3/11℃");
  EXPECT_TRUE(port->isEnabled());
  EXPECT_EQ(heard, 4) << "locating, the locate request sent, the forecast request sent, the reply";
  hearing.reset();
  // This second fill clears the last refresh time and so makes a full refresh. Without that, the
  // 14400 interval could hold the refresh back and the count would stay at 4 even with the
  // observation still running.
  fillWeather(5, false);
  EXPECT_EQ(heard, 4) << "nothing is heard once the token ended";
}

// The night screen redraws its weather line on each status change and on a forecast reply (which
// brings no status of its own), on a later turn: the line takes the look of a refresh, of the
// switch turned off, of a request going out and of a refresh that is not due.
TEST_F(WeatherModuleTest, TheNightScreensWeatherLineTakesTheLookOfEachStatusAndOfAForecast) {
  installWeatherScreensModule();
  std::shared_ptr<NightWeatherPort> night = nightWeatherPort().get();
  auto line = std::dynamic_pointer_cast<WeatherView>(night->makeWeatherLine({29, 221, 260, 36}));
  ASSERT_TRUE(line);
  // The test plays the night screen's part here: each notice redraws the line. The token is
  // declared after `line`, so it ends first and no notice can reach a line that is gone.
  const platform::ScopedObservation hearing = night->observeWeather([&line] { line->refreshImageAndColor(); });
  // Icon, tip and number are joined into one string so that a single comparison catches a change
  // in any of them. An empty part leaves its separator in place, which is why `updating` ends with
  // one.
  auto look = [&line] { return line->strIconName() + " | " + line->labelTip().text() + " | " + line->labelNumber().text(); };
  const std::string updating = "weather_normal | " + platform::localizedString("weather_update") + " | ";
  // The rows are steps of one sequence, not separate cases: each starts from the state the row
  // before it left. The last row relies on the first row's refresh still being recent, so no
  // request goes out and the forecast already held is shown again.
  const struct {
    const char* what;
    std::function<void()> change;
    bool reportedAtOnce;  // else the change itself waits for the server
    bool forecastShown;
    std::string lookAfter;  // when no forecast shows
  } cases[] = {
      {"a refresh", [this] { fillWeather(5, false); }, false, true, ""},
      {"switched off", [this] { engine().setEnabled(false); }, true, false, "weather_disable |  | "},
      {"switched on", [this] { engine().setEnabled(true); }, true, false, updating},
      {"nothing due", [this] { engine().refreshWeatherIfExceedsInterval(14400); }, true, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = look();
    c.change();
    // In the first row fillWeather itself runs the loop, so the line may already be redrawn when
    // the change returns. The other rows return before any later turn has run and must still show
    // the old look.
    if (c.reportedAtOnce) {
      EXPECT_EQ(look(), before) << "not while the engine reports";
    }
    settle();
    if (c.forecastShown) {
      EXPECT_EQ(line->labelTip().text(), "");
      // The number label may hold more than the range, so the range is searched for within it.
      EXPECT_NE(line->labelNumber().text().find("3/11℃"), std::string::npos) << look();
    } else {
      EXPECT_EQ(look(), c.lookAfter);
    }
  }
}

// The port is built directly, so this test does not depend on what is installed. The stack is
// requested a second time after the fill, because the choice of pages belongs to the moment it is
// made.
TEST_F(WeatherModuleTest, TheNightScreenGetsTheCitySearchOverTheWeatherScreenOnlyWithoutWeather) {
  WeatherNightPort night;
  auto withSearch = std::static_pointer_cast<platform::NavigationController>(night.makeWeatherScreen({}));
  ASSERT_EQ(withSearch->viewControllers().size(), 2u);
  EXPECT_TRUE(std::dynamic_pointer_cast<WeatherSearchCityViewController>(withSearch->viewControllers().back()));
  fillWeather(5, false);
  auto plain = std::static_pointer_cast<platform::NavigationController>(night.makeWeatherScreen({}));
  EXPECT_EQ(plain->viewControllers().size(), 1u);
}

// The way the settings are opened shows in fatherIndex: 3 from the page directory, 4 from the
// night port's makeWeatherSettings, 2 from the settings page, and 1 when makeWeatherScreen pushes
// them.
TEST_F(WeatherModuleTest, TheWarningsAndSettingsPagesAndTheNightScreensParts) {
  registerWeatherScreenPages();
  WeatherNightPort night;
  EXPECT_TRUE(std::dynamic_pointer_cast<BadWeatherViewController>(KPageDirectory::shared().makePage("BadWeatherViewController")));
  EXPECT_TRUE(std::dynamic_pointer_cast<PMWarningViewController>(KPageDirectory::shared().makePage("PMWarningViewController")));
  auto settings = std::dynamic_pointer_cast<WeatherSettingViewController>(
      KPageDirectory::shared().makePage("WeatherSettingViewController"));
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->fatherIndex(), 3);
  EXPECT_TRUE(std::dynamic_pointer_cast<WeatherView>(night.makeWeatherLine({29, 221, 260, 36})));
  auto nightSettings = std::dynamic_pointer_cast<WeatherSettingViewController>(
      night.makeWeatherSettings(1, {}, {}));
  ASSERT_TRUE(nightSettings);
  EXPECT_EQ(nightSettings->fatherIndex(), 4);
  auto pageSettings = std::dynamic_pointer_cast<WeatherSettingViewController>(weather_settings_page::makeWeatherSettings({}, {}));
  ASSERT_TRUE(pageSettings);
  EXPECT_EQ(pageSettings->fatherIndex(), 2);

  // The page pushed over the night screen's weather screen: the city search while the network is
  // up and no forecast is known, whatever the switch; else the settings while the weather is off.
  struct Case {
    const char* what;
    bool on;
    bool reachable;
    bool forecast;
    const char* pushed;
  };
  // The first and third rows differ only in the forecast: with none, a reachable network brings
  // the search even though the weather is off; with a range known, the switch decides and the
  // settings come up.
  const Case cases[] = {
      {"off, reachable, no range", false, true, false, "search"},
      {"off, unreachable, no range", false, false, false, "settings"},
      {"off, a range", false, true, true, "settings"},
      {"on, a range", true, true, true, "none"},
  };
  for (const Case& c : cases) {
    // A row can leave the weather off and the network down, as the second does, and the fill in
    // the next row needs both up. The row's own switch and network are therefore set after its
    // forecast is in place.
    engine().setEnabled(true);
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
    if (c.forecast) {
      fillWeather(5, false);
    } else {
      // Drops any forecast held from before, so that "no range" is true whatever ran earlier.
      engine().clearLastRefreshTimeAndWeatherInfoCache();
    }
    engine().setEnabled(c.on);
    platform::Reachability::setOverride(c.reachable ? platform::NetworkStatus::ReachableViaWiFi
                                                    : platform::NetworkStatus::NotReachable);
    auto stack = std::static_pointer_cast<platform::NavigationController>(night.makeWeatherScreen({}));
    const std::shared_ptr<platform::ViewController> top = stack->viewControllers().back();
    // Starts as "other" so that an unexpected page on top fails the comparison instead of passing
    // as "none".
    std::string pushed = stack->viewControllers().size() == 1 ? "none" : "other";
    if (std::dynamic_pointer_cast<WeatherSearchCityViewController>(top)) pushed = "search";
    auto settingsOnTop = std::dynamic_pointer_cast<WeatherSettingViewController>(top);
    if (settingsOnTop) pushed = "settings";
    EXPECT_EQ(pushed, c.pushed) << c.what;
    if (settingsOnTop) {
      EXPECT_EQ(settingsOnTop->fatherIndex(), 1) << c.what;
    }
  }
}

TEST_F(WeatherModuleTest, TheSettingsPagesWeatherSettingsTellAChange) {
  int changes = 0;
  auto settings = weather_settings_page::makeWeatherSettings({}, [&changes] { ++changes; });
  navigation->pushViewController(settings, false);
  platform::RunLoop::main().runUntilIdle();
  auto screen = std::static_pointer_cast<WeatherSettingViewController>(settings);
  auto list = std::make_shared<ScreenSafeSettingSelectTableViewController>();
  // The key is handed straight to the page's selection handler, so no tap or visible table is
  // needed; `list` serves as the sender argument.
  screen->tableControllerUserSelectedKey(*list, "w.u.f", true);
  navigation->popViewControllerAnimated(false);
  // Counted after the page has left the stack, so the total covers both the selection and the
  // closing: one change must be told once.
  EXPECT_EQ(changes, 1);
}

// The night screen's message store the message center installs.
class OtherNightMessages final : public NightMessagesPort {
 public:
  int messageCount() override { return 3; }
};

// The medal list's sharing the medal screens install: it counts the shares.
class CountingMedalShare final : public MedalListSharePort {
 public:
  // The count belongs to the caller and is held by reference, so it must outlive every share made
  // through this object.
  explicit CountingMedalShare(int& shares) : shares_(shares) {}
  void shareFirstMedal(platform::ViewController&) override { ++shares_; }

 private:
  int& shares_;
};

// The module installs its own ports beside what the others linked, which keeps working.
TEST_F(WeatherModuleTest, TheJoinsReachTheWeatherAndKeepWhatOthersLinked) {
  int medalShares = 0;
  medalListSharePort().install(std::make_shared<CountingMedalShare>(medalShares));
  nightMessagesPort().install(std::make_shared<OtherNightMessages>());

  installWeatherScreensModule();
  std::shared_ptr<NightMessagesPort> messages = nightMessagesPort().get();
  std::shared_ptr<NightWeatherPort> night = nightWeatherPort().get();
  int heard = 0;
  const platform::ScopedObservation hearing = night->observeWeather([&heard] { ++heard; });
  EXPECT_EQ(night->currentTemperatureRange(), "");
  fillWeather(5, false);
  EXPECT_EQ(heard, 4) << "told of the refresh's three statuses and its reply, each on a later turn";
  EXPECT_EQ(night->currentTemperatureRange(), "3/11℃");
  EXPECT_EQ(weatherFacadePort().get()->getCurrentTemperatureRangeString(), "3/11℃");
  EXPECT_TRUE(night->isWeatherEnabled());
  EXPECT_TRUE(std::dynamic_pointer_cast<WeatherView>(night->makeWeatherLine({29, 221, 260, 36})));
  auto weatherPage = std::dynamic_pointer_cast<WeatherSettingViewController>(
      weatherSettingsPagePort().get()->makeWeatherSettingsPage(nullptr));
  ASSERT_TRUE(weatherPage);
  EXPECT_EQ(weatherPage->fatherIndex(), 2);
  engine().setEnabled(false);
  EXPECT_FALSE(night->isWeatherEnabled());
  EXPECT_FALSE(weatherFacadePort().get()->isEnabled());

  EXPECT_EQ(messages->messageCount(), 3);
  platform::ViewController page;
  medalListSharePort().get()->shareFirstMedal(page);
  EXPECT_EQ(medalShares, 1);
}

// The message center's host installed after the weather's module leaves the night screen its
// weather.
TEST_F(WeatherModuleTest, AHostInstalledAfterTheWeatherKeepsTheNightScreensWeather) {
  installWeatherScreensModule();
  // Each port has its own slot, so filling the messages slot after the module must leave the
  // weather one as it was. The ports are fetched afresh below to read what the slots hold now.
  nightMessagesPort().install(std::make_shared<OtherNightMessages>());
  fillWeather(5, false);
  EXPECT_EQ(nightWeatherPort().get()->currentTemperatureRange(), "3/11℃");
  EXPECT_TRUE(std::dynamic_pointer_cast<WeatherView>(nightWeatherPort().get()->makeWeatherLine({29, 221, 260, 36})));
  EXPECT_EQ(nightMessagesPort().get()->messageCount(), 3);
}

}  // namespace
