#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/launch/corvane_application.h"
#include "apps/modules/app_module_data_source.h"
#include "apps/screens/app_modules_view_controller.h"
#include "battery/core/battery.h"
#include "battery/core/battery_charging.h"
#include "battery/core/battery_test_support.h"
#include "battery/core/charging_history.h"
#include "battery/core/charging_history_updater.h"
#include "battery/background/background_remind_mgr.h"
#include "common/helpers/common.h"
#include "battery/charging/charging_view_controller.h"
#include "medals/engine/medal_data_source.h"
#include "medals/screens/medal_table_list_view_controller.h"
#include "messages/center/apns_helper.h"
#include "messages/screens/top_tip_view_manage.h"
#include "messages/center/local_message_checkers.h"
#include "plans/night/screen_safe_lock_time_view_controller.h"
#include "plans/night/screen_safe_view_controller.h"
#include "plans/night/total_screen.h"
#include "plans/night/night_weather_port.h"
#include "plans/screens/charge_plan_view_controller.h"
#include "platform/device/reachability.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/server_hosts.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "shell/context/cvn_app.h"
#include "shell/delegate/app_control_observer.h"
#include "shell/delegate/corvane_app_delegate.h"
#include "shell/home/electricity_bar_view.h"
#include "shell/home/new_state_view_controller.h"
#include "shell/setting_screens/setting_view_controller.h"
#include "shell/intro/introduction_eula_view.h"
#include "shell/intro/introduction_mask_layer.h"
#include "shell/push/cvn_remote_push.h"
#include "shell/tabs/cvn_tab_bar_controller.h"
#include "shell/tabs/k_tab_bar_controller_extension.h"
#include "tools/memory/mem_booster.h"
#include "weather/engine/weather_manager_v2.h"
#include "weather/screens/weather_setting_view_controller.h"
#include "weather/screens/weather_show_view_controller.h"
#include "weather/screens/weather_view.h"

namespace {

// A returning user's launch: the introduction was seen and the agreement accepted, so no first-run
// overlay holds the pages back.
std::shared_ptr<CorvaneApplication> launchWithBattery(const char* script) {
  platform::UserDefaults::standard().setBool(true, IntroductionMaskLayer::kDecidedKey);
  platform::UserDefaults::standard().setBool(true, IntroductionEulaView::kAcceptedKey);
  battery_testing::useBatteryScript(script);
  CvnApp::currentApp().initialize();
  auto application = std::make_shared<CorvaneApplication>(false);
  platform::Application::shared().setDelegate(application);
  battery_testing::activateApplication();
  return application;
}

// The night screen comes up parked in the delegate's window at launch and then follows the
// charging state machine and the application's life without any page asking: its charging line
// and percentage appear once the battery charges, and leaving for the background stops its
// foreground refresh.
TEST(AppLinks, NightScreenIsInTheWindowAndFollowsTheBatteryAndTheApplicationsLife) {
  platform::UserDefaults::standard().setBool(true, MemBooster::kIsBoostedKey);
  auto application = launchWithBattery("0 0.20 unplugged\n30 0.20 charging\n300 0.60 charging\n");
  platform::RunLoop::main().advanceBy(10);
  ScreenSafeViewController& nightScreen = ScreenSafeViewController::sharedInstance();
  ASSERT_TRUE(nightScreen.isDisplayed()) << "the night screen is in the application window";
  EXPECT_EQ(TotalScreen::sharedInstance().superview().get(), static_cast<platform::View*>(application->window().get()));
  EXPECT_FALSE(nightScreen.isShowing()) << "parked beyond the right edge";
  EXPECT_TRUE(nightScreen.screen().chargingTip().isHidden());
  EXPECT_FALSE(platform::UserDefaults::standard().boolForKey(MemBooster::kIsBoostedKey))
      << "the launch resets the memory booster's boosted state";

  platform::RunLoop::main().advanceBy(400);
  EXPECT_FALSE(nightScreen.screen().chargingTip().isHidden()) << "charging shows the charging line";
  EXPECT_NE(nightScreen.screen().percent().text().find("60%"), std::string::npos);

  platform::Application::shared().enterBackground();
  platform::RunLoop::main().advanceBy(1);
  EXPECT_EQ(nightScreen.timerUpdateFlag(), 1) << "the delegate's fan-out reached the night screen";
}

std::shared_ptr<platform::ViewController> tabRoot(const CvnTabBarController& tabBar, std::size_t index) {
  auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(tabBar.viewControllers().at(index));
  return navigation ? CvnTabBarController::NavigationFindRootViewController(*navigation) : nullptr;
}

// With the tabs made from the real pages, plugging in while the home tab is in front brings the
// charging tab forward and slides the night screen in over it; the home tab's usable time follows
// the battery.
TEST(AppLinks, PluggingInSelectsTheChargingTabAndRaisesTheNightScreen) {
  auto application = launchWithBattery("0 0.40 unplugged\n60 0.40 charging\n400 0.55 charging\n");
  platform::RunLoop::main().advanceBy(10);
  std::shared_ptr<CvnTabBarController> tabBar = application->appTabBarController();
  ASSERT_TRUE(tabBar);
  ASSERT_GE(tabBar->viewControllers().size(), 2u);
  auto home = std::dynamic_pointer_cast<NewStateViewController>(tabRoot(*tabBar, 0));
  ASSERT_TRUE(home) << "the first tab is the real home page";
  ASSERT_TRUE(std::dynamic_pointer_cast<ChargingViewController>(tabRoot(*tabBar, 1)));
  EXPECT_EQ(tabBar->tabName(tabBar->selectedIndex()), "state");
  EXPECT_FALSE(ScreenSafeViewController::sharedInstance().isShowing());
  home->view();
  ASSERT_TRUE(home->electricityBarView());
  const std::string unpluggedHours = home->electricityBarView()->hourValueLabel().text();
  EXPECT_FALSE(unpluggedHours.empty());

  platform::RunLoop::main().advanceBy(120);
  EXPECT_EQ(tabBar->tabName(tabBar->selectedIndex()), "charge") << "plugging in jumps to the charging tab";
  EXPECT_TRUE(ScreenSafeViewController::sharedInstance().isScreenSafeShow()) << "the night screen slides in";
  platform::RunLoop::main().advanceBy(300);
  EXPECT_NE(home->electricityBarView()->hourValueLabel().text(), unpluggedHours) << "usable time at 55 %";
}

// Opened while already on the charger: once the launch picture has gone, the person sees what one
// who plugs in sees, although the charging tab's page was never loaded before.
TEST(AppLinks, LaunchingWhileChargingSelectsTheChargingTabAndRaisesTheNightScreen) {
  auto application = launchWithBattery("0 0.40 charging\n600 0.55 charging\n");
  platform::RunLoop::main().advanceBy(120);
  std::shared_ptr<CvnTabBarController> tabBar = application->appTabBarController();
  ASSERT_TRUE(tabBar);
  EXPECT_EQ(tabBar->tabName(tabBar->selectedIndex()), "charge");
  EXPECT_TRUE(ScreenSafeViewController::sharedInstance().isScreenSafeShow());
}

// A delivered battery reading reaches the charging machine and the history at once, within the
// launch's order: a charge already running at launch is recorded, end included, at the launch's
// second, and a change the battery reports at second T is in the record at T, not a second later.
TEST(AppLinks, TheHistoryFollowsTheBatteryAtTheSecondOfEachReading) {
  const double launch = platform::nowSince1970Whole();
  auto application = launchWithBattery("0 0.40 charging\n300 0.45 charging\n");
  // Past the history's settling update (1.5 s), which must not move the end in the foreground.
  ASSERT_TRUE(platform::testing::settleFor(2.5, 0.1));
  auto rows = [] {
    return battery_testing::sqliteToolRows(ChargingHistory::sharedInstance().getDbPath(),
                                           "SELECT starttime, endtime, endlevel FROM history ORDER BY id");
  };
  platform::Value opened = rows();
  ASSERT_EQ(opened.count(), 1u) << opened.description();
  EXPECT_EQ(std::floor(opened[0]["starttime"].doubleValue()), launch);
  EXPECT_EQ(std::floor(opened[0]["endtime"].doubleValue()), launch)
      << "the open charge's end, written at the launch's second";
  EXPECT_NEAR(opened[0]["endlevel"].doubleValue(), 0.40, 1e-6);

  ASSERT_TRUE(platform::testing::settleFor(300 - 2.5 + 2.5, 0.5));
  platform::Value changed = rows();
  ASSERT_EQ(changed.count(), 1u);
  EXPECT_EQ(std::floor(changed[0]["endtime"].doubleValue()), launch + 300) << "the change at 300 s, recorded as 300 s";
  EXPECT_NEAR(changed[0]["endlevel"].doubleValue(), 0.45, 1e-6);
}

// The deferred launch registers the models that hear the application's life first, in its own
// order: the battery core's three, the message center's two local checkers, then the medals' event
// source, although the medals' module comes up before the messages' one.
TEST(AppLinks, TheLaunchsObserversComeInTheLaunchsOrderWithTheMedalsLast) {
  auto application = launchWithBattery("0 0.30 unplugged\n");
  platform::RunLoop::main().advanceBy(10);
  const std::vector<AppControlObserver*> observers = application->appControlObservers();
  ASSERT_GE(observers.size(), 6u);
  EXPECT_EQ(std::vector<AppControlObserver*>(observers.begin(), observers.begin() + 6),
            (std::vector<AppControlObserver*>{&Battery::sharedInstance(), &BatteryCharging::sharedInstance(),
                                              &ChargingHistoryUpdater::sharedInstance(),
                                              &PowerConsumptionChecker::sharedInstance(),
                                              &PostMessageChecker::sharedInstance(),
                                              &MedalDataSource::sharedSingleton()}));
}

// A charge reminder the person taps while the application is in the background brings the
// charging tab forward.
TEST(AppLinks, ATappedChargeReminderBringsTheChargingTabForward) {
  auto application = launchWithBattery("0 0.30 unplugged\n");
  platform::RunLoop::main().advanceBy(10);
  std::shared_ptr<CvnTabBarController> tabBar = application->appTabBarController();
  ASSERT_TRUE(tabBar);
  EXPECT_EQ(tabBar->tabName(tabBar->selectedIndex()), "state");
  platform::Application::shared().enterBackground();
  platform::RunLoop::main().advanceBy(1);
  platform::LocalNotification reminder;
  reminder.alertBody = "charge";
  reminder.userInfo = {{"type", platform::Value(backgroundRemindMgr::kNotificationType)},
                       {backgroundRemindMgr::kUserInfoKey,
                        platform::Value(platform::Dictionary{
                            {backgroundRemindMgr::kUserInfoTypeKey, platform::Value(backgroundRemindMgr::kKindCharging)},
                            {backgroundRemindMgr::kUserInfoIdKey, platform::Value(201)}})}};
  platform::Application::shared().openNotification(reminder);
  platform::RunLoop::main().advanceBy(1);
  EXPECT_EQ(tabBar->tabName(tabBar->selectedIndex()), "charge");
}

// The settings page's lock-time row pushes the night screen's lock-time page.
TEST(AppLinks, TheSettingsLockTimeRowPushesTheLockTimePage) {
  auto application = launchWithBattery("0 0.30 unplugged\n");
  platform::RunLoop::main().advanceBy(10);
  ASSERT_TRUE(application->switchTo("setting"));
  platform::RunLoop::main().advanceBy(1);
  std::shared_ptr<platform::NavigationController> navigation =
      application->appTabBarController()->currentSelectedNavigationController();
  ASSERT_TRUE(navigation);
  auto settings = std::dynamic_pointer_cast<SettingViewController>(navigation->topViewController());
  ASSERT_TRUE(settings) << "the settings page is in front";
  settings->view();
  settings->didSelectRowAtIndexPath(*settings->tableView(), {1, 1});
  platform::RunLoop::main().advanceBy(1);
  EXPECT_TRUE(std::dynamic_pointer_cast<ScreenSafeLockTimeViewController>(navigation->topViewController()));
}

// The weather reaches the user through the launch's joins: the router's "weather" pushes the
// weather screen on the home tab, the night screen asks the weather through its weather port (and
// still its host for the tabs), and the settings' weather row opens the weather settings.
TEST(AppLinks, TheRouterTheNightScreenAndTheSettingsReachTheWeather) {
  platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
  auto application = launchWithBattery("0 0.30 unplugged\n");
  platform::RunLoop::main().advanceBy(10);
  WeatherManagerV2::sharedInstance().setEnabled(true);
  ASSERT_TRUE(KTabBarControllerExtension::jumpToViewController("weather"));
  platform::RunLoop::main().advanceBy(1);
  std::shared_ptr<CvnTabBarController> tabBar = application->appTabBarController();
  std::shared_ptr<platform::NavigationController> home = tabBar->currentSelectedNavigationController();
  ASSERT_TRUE(home);
  EXPECT_TRUE(std::dynamic_pointer_cast<WeatherShowViewController>(home->topViewController()));

  std::shared_ptr<NightWeatherPort> night = nightWeatherPort().get();
  EXPECT_TRUE(night->isWeatherEnabled());
  EXPECT_EQ(night->currentTemperatureRange(), "") << "no weather fetched yet";
  EXPECT_TRUE(std::dynamic_pointer_cast<WeatherView>(night->makeWeatherLine({29, 221, 260, 36})));
  WeatherManagerV2::sharedInstance().setEnabled(false);
  EXPECT_FALSE(night->isWeatherEnabled());

  ASSERT_TRUE(application->switchTo("setting"));
  platform::RunLoop::main().advanceBy(1);
  std::shared_ptr<platform::NavigationController> navigation = tabBar->currentSelectedNavigationController();
  ASSERT_TRUE(navigation);
  auto settings = std::dynamic_pointer_cast<SettingViewController>(navigation->topViewController());
  ASSERT_TRUE(settings) << "the settings page is in front";
  settings->view();
  settings->didSelectRowAtIndexPath(*settings->tableView(), {1, 2});
  platform::RunLoop::main().advanceBy(1);
  auto weatherSettings = std::dynamic_pointer_cast<WeatherSettingViewController>(navigation->topViewController());
  ASSERT_TRUE(weatherSettings);
  EXPECT_EQ(weatherSettings->fatherIndex(), 2);
}

// The night screen's message button brings the home tab forward and the message center in over the
// home page, moved in from the top.
TEST(AppLinks, TheNightScreensMessageButtonBringsTheMessageCenterOverTheHomePage) {
  auto application = launchWithBattery("0 0.30 unplugged\n");
  platform::RunLoop::main().advanceBy(10);
  std::shared_ptr<CvnTabBarController> tabBar = application->appTabBarController();
  ASSERT_TRUE(tabBar);
  ASSERT_TRUE(application->switchTo("charge"));
  ScreenSafeViewController::sharedInstance().onAction_popMessageCenter();
  EXPECT_EQ(tabBar->tabName(tabBar->selectedIndex()), "state");
  std::shared_ptr<platform::NavigationController> home = tabBar->currentSelectedNavigationController();
  ASSERT_TRUE(home);
  EXPECT_EQ(home->viewControllers().size(), 2u) << "the message center over the home page";
  EXPECT_NE(home->view()->layer().animationForKey(NewStateViewController::kMessageCenterTransitionKey), nullptr);
}

// The night screen's plan button opens the real plan list over it; going back from the list
// closes it through the night screen, which is showing again.
TEST(AppLinks, PlanListOpensOverTheNightScreenAndGoesBackToIt) {
  launchWithBattery("0 0.50 charging\n");
  platform::RunLoop::main().advanceBy(10);
  ScreenSafeViewController& nightScreen = ScreenSafeViewController::sharedInstance();
  nightScreen.intoChargePlanView();
  platform::RunLoop::main().advanceBy(1);
  auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(nightScreen.presentedViewController());
  ASSERT_TRUE(navigation);
  auto planList = std::dynamic_pointer_cast<ChargePlanViewController>(navigation->topViewController());
  ASSERT_TRUE(planList);
  EXPECT_FALSE(nightScreen.isScreenSafeShow());

  planList->whenBackButtonPressed();
  platform::RunLoop::main().advanceBy(1);
  EXPECT_FALSE(nightScreen.presentedViewController());
  EXPECT_TRUE(nightScreen.isScreenSafeShow());
}

// The delegate's battery time for a power switch is the device tools' figure at the battery's level
// now: it rises with the level as the battery charges.
TEST(AppLinks, SwitchTimeFollowsTheBatteryLevel) {
  auto application = launchWithBattery("0 0.20 charging\n300 0.90 charging\n");
  platform::RunLoop::main().advanceBy(10);
  double low = application->getTimeCanSaveWhenTurnOffSwitcher("SavePower.Wifi");
  platform::RunLoop::main().advanceBy(400);
  double high = application->getTimeCanSaveWhenTurnOffSwitcher("SavePower.Wifi");
  // Wi-Fi's weight 20 of the screen's base time, halved at 20 % and whole at 90 %.
  double base = common::isIphone5orTouch5() ? 60750 : 54000;
  EXPECT_NEAR(low, 0.20 * base * 0.01 * 20 * 0.5, 1.0);
  EXPECT_NEAR(high, 0.90 * base * 0.01 * 20, 1.0);
  EXPECT_EQ(application->getTimeCanSaveWhenTurnOffSwitcher("SavePower.Unknown"), -1.0);
}

// A module message of the message center opens the module grid and presses its module there: the
// medal module's button brings the medal list.
TEST(AppLinks, AModuleMessageOpensTheGridAndPressesItsModule) {
  auto application = launchWithBattery("0 0.40 unplugged\n");
  platform::RunLoop::main().advanceBy(10);
  std::shared_ptr<CvnTabBarController> tabBar = application->appTabBarController();
  ASSERT_TRUE(tabBar);
  const platform::Value message = platform::Value::dictionary(
      {{"type", 9}, {"info", platform::Value::dictionary({{"moduleid", appModuleDataSource::kMedalId}})}});
  TopTipViewManage::sharedSingleton().dealMessage(message);
  std::shared_ptr<platform::NavigationController> navigation = tabBar->currentSelectedNavigationController();
  ASSERT_TRUE(navigation);
  ASSERT_TRUE(std::dynamic_pointer_cast<AppModulesViewController>(navigation->topViewController()));
  platform::RunLoop::main().advanceBy(1);
  EXPECT_TRUE(std::dynamic_pointer_cast<MedalTableListViewController>(navigation->topViewController()));
}

// The delegate's push registration reaches the push server through the message center's
// registration client: every field the delegate gives, with its value, in the server's order.
TEST(AppLinks, ThePushRegistrationGoesThroughTheRegistrationClient) {
  platform::testing::HttpTestServer server;
  server.route("/rpc/report/device", platform::testing::Reply{});
  platform::ServerHosts::shared().set("push", server.url(""));
  platform::ServerHosts::shared().set("push-intl", server.url(""));
  auto application = launchWithBattery("0 0.40 unplugged\n");
  platform::RunLoop::main().advanceBy(10);
  CvnRemotePush::shared().didRegisterForRemoteNotificationsWithDeviceToken(platform::Data{0xab, 0x01, 0xfe});
  // The launch's own registration, with the stored token, may still be on its way: find the one
  // that carries this token.
  auto registrationWithToken = [&]() -> std::optional<platform::testing::ServedRequest> {
    for (const platform::testing::ServedRequest& request : server.requests()) {
      if (request.path != "/rpc/report/device") continue;
      for (const auto& [name, value] : request.formFields()) {
        if (name == "devicetoken" && value == "ab01fe") return request;
      }
    }
    return std::nullopt;
  };
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_TRUE(registrationWithToken().has_value());
  const platform::testing::ServedRequest sent = *registrationWithToken();
  EXPECT_EQ(sent.method, "POST");
  std::vector<std::string> names;
  platform::Dictionary posted;
  for (const auto& [name, value] : sent.formFields()) {
    names.push_back(name);
    posted[name] = platform::Value(value);
  }
  platform::Dictionary expected;
  for (const auto& [name, value] : CvnRemotePush::registrationFields("ab01fe")) expected[name] = platform::Value(value.stringValue());
  EXPECT_EQ(platform::Value(posted), platform::Value(expected));
  std::vector<std::string> inOrder;
  for (const char* name : APNSHelper::registrationFieldOrder()) {
    if (expected.contains(name)) inOrder.push_back(name);
  }
  EXPECT_EQ(names, inOrder);
  EXPECT_EQ(posted["devicetoken"].stringValue(), "ab01fe");
  // The client has heard the answer and let the request go.
  EXPECT_EQ(APNSHelper::Instance().runningOperationCount(), 0);
}

}  // namespace
