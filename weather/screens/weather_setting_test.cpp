// The weather settings over a real engine filled from the loopback weather server.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/widgets/k_switch.h"
#include "net/stats/tqm_stat.h"
#include "platform/device/reachability.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/test_environment.h"
#include "platform/testing/user_path.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/touch_dispatcher.h"
#include "weather/screens/weather_screens_test_support.h"
#include "weather/screens/weather_setting_view_controller.h"

namespace {

using namespace weathertest;

class RecordingSettingListener : public WeatherSettingViewControllerDelegate {
 public:
  void userCancelInWeatherSetting() override { ++cancels; }
  void userChangeWeatherConfig() override { ++changes; }
  int cancels = 0;
  int changes = 0;
};

class WeatherSettingTest : public WeatherScreenTest {
 protected:
  std::shared_ptr<WeatherSettingViewController> pushSettings(int index) {
    auto settings = WeatherSettingViewController::create(index);
    settings->setDelegate(listener);
    navigation->pushViewController(settings, false);
    settle();
    return settings;
  }

  // Flips a switch as the user does: a tap through the window, which runs its action once.
  static void flip(ListUI_Switch& toggle, bool on) {
    ASSERT_NE(toggle.isOn(), on);
    platform::testing::UserPath().tap(toggle);
    ASSERT_EQ(toggle.isOn(), on);
  }

  // The switch the table shows in the section's first row.
  static std::shared_ptr<ListUI_Switch> shownSwitchAt(WeatherSettingViewController& settings, int section) {
    auto cell = settings.tableView().cellForRowAtIndexPath({section, 0});
    return cell ? std::dynamic_pointer_cast<ListUI_Switch>(cell->accessoryView()) : nullptr;
  }

  static std::shared_ptr<TqmStat> startStatistics() {
    return TqmStat::initSharedInstanceWithArgsEnviroment(TqmStatInitArgs::argsWithEnviroment({}));
  }

  // How often the statistics hold an event: records of one name are merged, their times added up.
  static int recordedTimes(TqmStat& stat, const std::string& func) {
    int calls = 0;
    for (const TqmStatV5Record& record : stat.recorder().allRecords()) {
      if (record.valueForKey("func").stringValue() == func) calls += record.valueForKey("times").intValue();
    }
    return calls;
  }

  std::shared_ptr<RecordingSettingListener> listener = std::make_shared<RecordingSettingListener>();
};

TEST_F(WeatherSettingTest, WeatherOffShowsOneRowAndTheHint) {
  engine().setEnabled(false);
  auto settings = pushSettings(3);
  EXPECT_EQ(settings->numberOfSectionsInTableView(settings->tableView()), 1);
  EXPECT_EQ(settings->numberOfRowsInSection(settings->tableView(), 0), 1);
  EXPECT_EQ(settings->footerLabel().text(), platform::localizedString("please_turnon_weatherSwitch"));
  engine().setEnabled(true);
  settings->configFooterText();
  EXPECT_EQ(settings->numberOfSectionsInTableView(settings->tableView()), 2);
  EXPECT_EQ(settings->footerLabel().text(), "");
}

TEST_F(WeatherSettingTest, TurningTheWeatherOnReachesTheEngineAfterAPauseAndRefreshes) {
  engine().setEnabled(false);
  auto settings = pushSettings(3);
  auto toggle = shownSwitchAt(*settings, 0);
  ASSERT_TRUE(toggle);
  EXPECT_FALSE(toggle->isOn());
  flip(*toggle, true);
  EXPECT_FALSE(engine().isEnabled());
  platform::RunLoop::main().advanceBy(WeatherSettingViewController::kEnableDelay);
  EXPECT_TRUE(engine().isEnabled());
  platform::RunLoop::main().advanceBy(WeatherSettingViewController::kReloadDelay);
  EXPECT_TRUE(waitForEventStarting("check"));
  settle();
  EXPECT_TRUE(settings->bIsChangeConfig());
  navigation->popViewControllerAnimated(false);
  EXPECT_EQ(listener->changes, 1);
}

// The weather turned on and back tapped at once: the settings are gone before the switch reaches the
// engine (let go at once where back pops without animation), and the weather still comes on and
// refreshes.
TEST_F(WeatherSettingTest, WeatherTurnedOnJustBeforeBackComesOnAndRefreshesAfterTheScreenIsGone) {
  const struct {
    int index;
    bool letGoAtOnce;
  } cases[] = {{0, true}, {WeatherSettingViewController::kFromWeatherScreen, true},
               {WeatherSettingViewController::kFromSettingsPage, false}};
  for (const auto& c : cases) {
    engine().setEnabled(false);
    engine().clearLastRefreshTimeAndWeatherInfoCache();
    navigation->popToRootViewControllerAnimated(false);
    const int forecastsBefore = server.hits("/api/forecasts");
    std::weak_ptr<WeatherSettingViewController> left;
    {
      auto settings = pushSettings(c.index);
      left = settings;
      auto toggle = shownSwitchAt(*settings, 0);
      ASSERT_TRUE(toggle);
      flip(*toggle, true);
      auto arrow = settings->navigationItem().leftBarButtonItem()->customView();
      ASSERT_TRUE(arrow);
      ASSERT_TRUE(platform::testing::UserPath().tap(*arrow));
    }
    EXPECT_EQ(left.expired(), c.letGoAtOnce) << c.index;
    ASSERT_TRUE(settleFor(WeatherSettingViewController::kFooterDelay));
    EXPECT_TRUE(left.expired()) << c.index;
    EXPECT_TRUE(engine().isEnabled()) << c.index;
    EXPECT_EQ(server.hits("/api/forecasts") - forecastsBefore, 1) << c.index;
  }
}

TEST_F(WeatherSettingTest, LocationOnBlocksTouchesAndRefreshesWithClearedCachesOffClearsAtOnce) {
  fillWeather(5, false);
  showChosenCity(kBeijing);
  auto settings = pushSettings(3);
  auto location = shownSwitchAt(*settings, 1);
  ASSERT_TRUE(location);
  flip(*location, true);
  EXPECT_TRUE(engine().isLocationEnabled());
  EXPECT_TRUE(platform::TouchDispatcher::shared().isIgnoringInteractionEvents());
  EXPECT_TRUE(engine().getLastRefreshTime());
  delegate->events.clear();
  platform::RunLoop::main().advanceBy(WeatherSettingViewController::kReloadDelay);
  EXPECT_TRUE(platform::TouchDispatcher::shared().isIgnoringInteractionEvents());
  EXPECT_FALSE(delegate->events.empty());  // the refresh started with the caches cleared
  // The refresh runs its course on the way: the pause is kept whatever the replies do.
  settleFor(WeatherSettingViewController::kTouchPause - WeatherSettingViewController::kReloadDelay);
  EXPECT_FALSE(platform::TouchDispatcher::shared().isIgnoringInteractionEvents());

  ASSERT_TRUE(engine().getLastRefreshTime());
  location = shownSwitchAt(*settings, 1);  // the list was reloaded
  ASSERT_TRUE(location);
  flip(*location, false);
  EXPECT_FALSE(engine().getLastRefreshTime());
  EXPECT_FALSE(engine().getWeatherInfoForCity(kBeijing));
}

// The weather switch turned on by a city choice is the screen's own change, not a flip of the switch:
// no flip is counted and the opener hears of no change of the weather settings.
TEST_F(WeatherSettingTest, ChoosingACityTurnsLocationOffAndWeatherOn) {
  std::shared_ptr<TqmStat> stat = startStatistics();
  engine().setEnabled(false);
  auto settings = pushSettings(3);
  settings->onAction_getSelectedCity();
  EXPECT_EQ(navigation->viewControllers().size(), 3u);
  engine().saveUserDefinedCityInfos({city(kBeijing, "北京")});
  settings->userSelectedCityInfo();
  EXPECT_FALSE(engine().isLocationEnabled());
  EXPECT_TRUE(engine().isEnabled());
  EXPECT_TRUE(settings->isReport());
  ASSERT_TRUE(settings->weatherSwitch());
  EXPECT_TRUE(settings->weatherSwitch()->isOn());
  settleFor(1);
  EXPECT_EQ(navigation->topViewController(), settings);
  EXPECT_EQ(settings->numberOfSectionsInTableView(settings->tableView()), 2);
  EXPECT_EQ(settings->tableView().numberOfSections(), 2);
  EXPECT_EQ(settings->onAction_getCityName(), "北京");
  EXPECT_EQ(settings->footerLabel().text(), "");
  EXPECT_EQ(recordedTimes(*stat, "Setting.WeatherEnble.1"), 0);
  EXPECT_FALSE(settings->bIsChangeConfig());
}

// The location switch still shows for the half second until the list drops it after the weather is
// turned off; turning it on then turns the weather switch back on, and that is no flip of it either.
TEST_F(WeatherSettingTest, LocationOnJustAfterWeatherOffTurnsTheWeatherBackOnWithoutAFlip) {
  std::shared_ptr<TqmStat> stat = startStatistics();
  fillWeather(5, false);
  showChosenCity(kBeijing);
  auto settings = pushSettings(3);
  std::shared_ptr<ListUI_Switch> weatherSwitch = shownSwitchAt(*settings, 0);
  std::shared_ptr<ListUI_Switch> location = shownSwitchAt(*settings, 1);
  ASSERT_TRUE(weatherSwitch && location);
  ASSERT_TRUE(weatherSwitch->isOn());
  ASSERT_FALSE(location->isOn());
  platform::testing::UserPath person;
  person.tap(*weatherSwitch);
  person.tap(*location);
  EXPECT_TRUE(weatherSwitch->isOn());
  settleFor(WeatherSettingViewController::kFooterDelay);
  EXPECT_TRUE(engine().isEnabled());
  EXPECT_TRUE(engine().isLocationEnabled());
  EXPECT_EQ(settings->tableView().numberOfSections(), 2);
  EXPECT_EQ(recordedTimes(*stat, "Setting.WeatherEnble.0"), 1);
  EXPECT_EQ(recordedTimes(*stat, "Setting.WeatherEnble.1"), 0);
  EXPECT_EQ(recordedTimes(*stat, "Setting.LocationWeatherEnble.1"), 1);
}

TEST_F(WeatherSettingTest, TwoTapsOnRefreshSendOneRefreshAndTheRowFollowsTheStatus) {
  fillWeather(5, false);
  auto settings = pushSettings(3);
  const int before = server.hits("/api/forecasts");
  settings->onAction_getSelectedWeatherRefresh();
  settings->onAction_getSelectedWeatherRefresh();
  settle();
  EXPECT_EQ(server.hits("/api/forecasts") - before, 1);

  const struct {
    int status;
    const char* key;
    bool stillRefreshing;
  } cases[] = {{0, "weather_refresh_now", true}, {3, "weather_refresh_now", true}, {4, "weather_refresh_OK", false},
               {5, "weather_refresh_error", false}, {6, "weather_no_city", false}, {7, nullptr, true}};
  for (const auto& c : cases) {
    settings->onAction_getSelectedWeatherRefresh();  // nothing while one is under way
    settings->weatherManagerWeatherStatusChange(weather::WeatherSyncAdapter::sharedInstance(), c.status);
    EXPECT_TRUE(settings->bIsRefresh());
    EXPECT_EQ(settings->onAction_getRefreshinfo(), c.key ? platform::localizedString(c.key) : "") << c.status;
    EXPECT_EQ(settings->bIsRefresh(), c.stillRefreshing) << c.status;
    settle();
  }
}

// The screen hears the engine through the facade: a good reply arrives as a check result (status
// 4), a failed one as an error (status 5).
TEST_F(WeatherSettingTest, TheRefreshRowHearsTheEnginesAnswerThroughTheFacade) {
  fillWeather(5, false);
  auto settings = pushSettings(3);
  auto refreshed = [&settings] { return settle() && !settings->bIsRefresh(); };
  // The reload that follows each status shows the row's text, which ends the refresh.
  settings->onAction_getSelectedWeatherRefresh();
  ASSERT_TRUE(refreshed());
  EXPECT_EQ(settings->wStatus(), weather::WeatherSyncAdapter::kCurrentStatus);

  server.route("/api/forecasts", platform::testing::Reply{.status = 500, .body = "{}"});
  settings->onAction_getSelectedWeatherRefresh();
  ASSERT_TRUE(refreshed());
  EXPECT_EQ(settings->wStatus(), weather::WeatherSyncAdapter::kErrorRelayedStatus);
}

// The screen joins the facade's listeners as it is made and never leaves them; once its stack lets
// it go, nothing holds it, and the facade's next report passes it over.
TEST_F(WeatherSettingTest, AClosedSettingsScreenIsLetGoThoughItStaysInTheFacadesList) {
  std::weak_ptr<WeatherSettingViewController> closed;
  {
    auto settings = pushSettings(3);
    closed = settings;
    settings->whenBackButtonPressed();
    platform::RunLoop::main().advanceBy(1);
    ASSERT_NE(navigation->topViewController(), settings);
  }
  ASSERT_TRUE(settle());
  EXPECT_TRUE(closed.expired());
  weather::WeatherSyncAdapter::sharedInstance().setEnabled(false);
  EXPECT_TRUE(closed.expired());
}

TEST_F(WeatherSettingTest, BackingOutWithTheWeatherOffDependsOnTheOpener) {
  engine().setEnabled(false);
  const struct {
    int index;
    bool pops;
    int cancels;
  } cases[] = {{0, true, 1}, {1, false, 1}, {2, true, 0}, {3, true, 1}, {4, true, 0}, {7, false, 0}};
  for (const auto& c : cases) {
    listener->cancels = 0;
    navigation->popToRootViewControllerAnimated(false);
    auto settings = pushSettings(c.index);
    settings->whenBackButtonPressed();
    platform::RunLoop::main().advanceBy(1);
    EXPECT_EQ(navigation->topViewController() != settings, c.pops) << c.index;
    EXPECT_EQ(listener->cancels, c.cancels) << c.index;
  }
}

TEST_F(WeatherSettingTest, TheUnitListCountsOnlyWhenItSaves) {
  engine().setCelsius(true);
  auto settings = pushSettings(3);
  settings->onAction_getSelectedWeatherUnit();
  auto list = std::dynamic_pointer_cast<ScreenSafeSettingSelectTableViewController>(navigation->topViewController());
  ASSERT_TRUE(list);
  settings->tableControllerUserSelectedKey(*list, "w.u.f", false);
  EXPECT_TRUE(engine().isCelsius());
  EXPECT_FALSE(settings->bIsChangeConfig());
  settings->tableControllerUserSelectedKey(*list, "w.u.f", true);
  EXPECT_FALSE(engine().isCelsius());
  EXPECT_TRUE(settings->bIsChangeConfig());
  EXPECT_EQ(settings->onAction_getWeatherUnit(), platform::localizedString("weather_unit_f"));
  // While the list is shown, leaving for it tells the opener nothing.
  EXPECT_EQ(listener->changes, 0);
  settings->userCancel();
  platform::RunLoop::main().advanceBy(1);
  EXPECT_EQ(navigation->topViewController(), settings);
}

// No row of the list carries the bad-weather push switch; its action still shows the facade's
// switch, changes it and counts every call.
TEST_F(WeatherSettingTest, TheBadWeatherPushSwitchShowsTheFacadesSwitchAndChangesIt) {
  std::shared_ptr<TqmStat> stat = startStatistics();
  engine().toggleBadWeatherReportSwitch(true);
  auto settings = pushSettings(3);
  auto toggle = std::make_shared<ListUI_Switch>(platform::Rect(0, 0, 80, 40));
  settings->onAction_bRemoteNotification(*toggle, true);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_FALSE(settings->bIsChangeConfig());
  EXPECT_FALSE(settings->isReport());

  toggle->setOn(false);
  settings->onAction_bRemoteNotification(*toggle, false);
  EXPECT_FALSE(engine().isBadWeatherReportSwitchOn());
  EXPECT_FALSE(platform::UserDefaults::standard().boolForKey(WeatherManagerV2::kBadWeatherReportFlagKey));
  EXPECT_TRUE(settings->bIsChangeConfig());
  EXPECT_TRUE(settings->isReport());
  platform::RunLoop::main().advanceBy(1);
  EXPECT_EQ(recordedTimes(*stat, "WeatherRemoteNotification"), 2);
}

TEST_F(WeatherSettingTest, ThePushReportIsSimplifiedChineseOnlyAndWaitsForTheNetwork) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  platform::testing::clock().set(1765615200);
  engine().setEnabled(false);
  auto settings = pushSettings(3);
  auto toggle = shownSwitchAt(*settings, 0);
  flip(*toggle, true);
  platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
  settings->didReportWeatherRemotePushChanged();
  EXPECT_TRUE(defaults.boolForKey("WeatherRemoteNotificationChanged"));
  EXPECT_EQ(defaults.integerForKey("kTokenReportLastTime"), 0);
  EXPECT_TRUE(settings->isReport());
  platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
  settings->didReportWeatherRemotePushChanged();
  EXPECT_EQ(defaults.integerForKey("kTokenReportLastTime"), 1765615200);
  EXPECT_FALSE(settings->isReport());

  defaults.removeObjectForKey("WeatherRemoteNotificationChanged");
  useLanguage("en");
  flip(*toggle, false);
  settings->didReportWeatherRemotePushChanged();
  EXPECT_FALSE(defaults.boolForKey("WeatherRemoteNotificationChanged"));
  EXPECT_TRUE(settings->isReport());
}

}  // namespace
