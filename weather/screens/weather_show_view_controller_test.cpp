// The weather screen over a real engine filled from the loopback weather server.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/widgets/k_switch.h"
#include "common/widgets/pleo_refresh_table_header_view.h"
#include "messages/share/share_data.h"
#include "plans/night/night_weather_port.h"
#include "plans/night/total_screen.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/user_defaults.h"
#include "platform/device/reachability.h"
#include "platform/testing/relaunch.h"
#include "platform/testing/settle.h"
#include "platform/testing/user_path.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/url_opener.h"
#include "shell/context/cvn_app.h"
#include "shell/tabs/k_page_directory.h"
#include "weather/screens/forecast_cell.h"
#include "weather/screens/today_weather_cell.h"
#include "weather/screens/warning_view.h"
#include "weather/screens/weather_refresh_table_view.h"
#include "weather/screens/weather_night_port.h"
#include "weather/screens/weather_setting_view_controller.h"
#include "weather/screens/weather_screens_test_support.h"
#include "weather/texts/vtl_user_default.h"

namespace {

using namespace weathertest;


class WeatherShowTest : public WeatherScreenTest {
 protected:
  void SetUp() override {
    WeatherScreenTest::SetUp();
    platform::testing::clock().set(kAlertsInForce);
  }

  static TodayWeatherCell& todayCell(WeatherShowViewController& screen) {
    auto cell = screen.weatherTableView().cellForRowAtIndexPath({0, WeatherRefreshTableView::kTodayRow});
    EXPECT_TRUE(cell);
    return dynamic_cast<TodayWeatherCell&>(*cell);
  }
  static ForecastCell& forecastCell(WeatherShowViewController& screen) {
    auto cell = screen.weatherTableView().cellForRowAtIndexPath({0, WeatherRefreshTableView::kForecastRow});
    EXPECT_TRUE(cell);
    return dynamic_cast<ForecastCell&>(*cell);
  }

  // A page the screen may push, made by class name; it counts how many were made.
  void registerCountedPage(const std::string& name, int& made) {
    KPageDirectory::shared().registerPage(name, [&made] {
      ++made;
      return std::make_shared<platform::ViewController>();
    });
  }
};

TEST_F(WeatherShowTest, TheScreenShowsTheTableTheLoadingPictureOrTheEmptyPage) {
  engine().setLocationEnabled(false);
  auto empty = pushWeatherScreen();
  EXPECT_FALSE(empty->emptyView().isHidden());
  EXPECT_TRUE(empty->loadingBlueView().isHidden());
  EXPECT_EQ(empty->weatherRefreshStatus(), 1);

  // A chosen city whose forecast is on its way: the loading state shows and its automatic pull
  // forces a refresh of its own.
  HeldReply forecast(server, "/api/forecasts", jsonReply(forecastReply(kBeijing, 5)));
  showChosenCity(kBeijing);
  engine().clearLastRefreshTime();
  engine().refreshWeatherIfExceedsInterval(14400);
  ASSERT_TRUE(engine().isRequestingWeather());
  navigation->popToRootViewControllerAnimated(false);
  auto loading = pushWeatherScreenWhileReplyHeld();
  EXPECT_EQ(loading->weatherRefreshStatus(), 0);
  EXPECT_FALSE(loading->loadingBlueView().isHidden());
  EXPECT_TRUE(loading->emptyView().isHidden());
  platform::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(loading->weatherTableView().loading());
  forecast.release();
  ASSERT_TRUE(settle());
  EXPECT_TRUE(delegate->saw("refreshed"));
  EXPECT_EQ(loading->weatherRefreshStatus(), 1);
  EXPECT_TRUE(loading->loadingBlueView().isHidden());
  EXPECT_FALSE(loading->weatherTableView().isHidden());
  EXPECT_FALSE(loading->weatherTableView().loading());
  EXPECT_EQ(loading->weatherArray().size(), 5u);
  EXPECT_EQ(loading->titleLabel().text(), "上海");
}

// A finger pulls the table past the trigger and lets go: the table springs back to the loading
// header while the forecast is fetched again, and the answer comes before it gets there. Once still,
// the header is closed and the today row stands at the table's top.
TEST_F(WeatherShowTest, APullReleasedPastTheTriggerClosesItsHeaderWhenTheForecastComesDuringTheBounce) {
  fillWeather(5, false);
  auto screen = pushWeatherScreen();
  WeatherRefreshTableView& table = screen->weatherTableView();
  PleoRefreshTableHeaderView& header = table.refreshHeaderView();
  delegate->events.clear();
  // 200 points of finger pull the table 100 points, past the trigger at 65; the drag settles, and so
  // the forecast is in while the clock has not moved on since the release.
  ASSERT_TRUE(platform::testing::UserPath().drag(table, {0, 200}));
  EXPECT_TRUE(delegate->saw("refreshed"));
  EXPECT_TRUE(table.isDecelerating()) << "the answer came during the bounce";
  EXPECT_EQ(header.state(), PleoRefreshTableHeaderView::kNormal);
  ASSERT_TRUE(platform::testing::settleFor(3));
  EXPECT_FALSE(table.isDecelerating());
  EXPECT_EQ(table.contentInset(), platform::EdgeInsets{});
  EXPECT_EQ(table.contentOffset().y, 0);
  EXPECT_EQ(table.rectForRowAtIndexPath({0, WeatherRefreshTableView::kTodayRow}).minY(), table.contentOffset().y);
  EXPECT_EQ(header.statusLabel()->text(), platform::localizedString("Pull_down_refresh"));
}

TEST_F(WeatherShowTest, TheWorseWeatherFlagFollowsTheAlertsInForce) {
  fillWeather(5, false);
  platform::UserDefaults::standard().setBool(true, WeatherShowViewController::kWorseWeatherKey);
  auto calm = pushWeatherScreen();
  EXPECT_TRUE(calm->weatherAlertArray().empty());
  EXPECT_FALSE(platform::UserDefaults::standard().boolForKey(WeatherShowViewController::kWorseWeatherKey));
  navigation->popToRootViewControllerAnimated(false);
  fillWeather(5, true);
  auto stormy = pushWeatherScreen();
  EXPECT_EQ(stormy->weatherAlertArray().size(), 1u);
  EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(WeatherShowViewController::kWorseWeatherKey));
  EXPECT_FALSE(todayCell(*stormy).heavyWeatherWarningView().isHidden());
}

// The server sends at least four days, so one day is handed to the table directly.
TEST_F(WeatherShowTest, OneDayFillsTheTodayRowWithoutItsUpdateLineAndOneForecastRow) {
  fillWeather(4, false);
  auto screen = pushWeatherScreen();
  WeatherRefreshTableView& table = screen->weatherTableView();
  EXPECT_NE(todayCell(*screen).temperatureLabel().text(), "") << "two days or more give the update line";
  table.setWeather({screen->weatherArray().front()});
  table.reloadData();
  table.layoutIfNeeded();
  EXPECT_EQ(todayCell(*screen).cityLabel().text(), "8");
  EXPECT_EQ(todayCell(*screen).temperatureLabel().text(), "");
  ForecastCell& forecast = forecastCell(*screen);
  EXPECT_DOUBLE_EQ(forecast.row(0)->alpha(), 1);
  EXPECT_DOUBLE_EQ(forecast.row(1)->alpha(), 0);
}

// Opened with cached days, the pull header's last-update line shows at once, before any pull or load
// ends: the table answers the date as it joins the header, "now" while it holds no city yet.
TEST_F(WeatherShowTest, OpenedWithCachedDaysThePullHeaderShowsItsLastUpdateAtOnce) {
  fillWeather(5, false);
  for (const char* language : {"zh-Hans", "en"}) {
    SCOPED_TRACE(language);
    useLanguage(language);
    auto screen = pushWeatherScreen();
    platform::DateFormatter formatter;
    formatter.setDateStyle(platform::DateFormatStyle::Short);
    formatter.setTimeStyle(platform::DateFormatStyle::Short);
    if (std::string(language) == "en") formatter.setLocale(platform::Locale("en_US"));
    const std::string expected = platform::localizedString("lastloadtime") + " " +
                                 formatter.stringFromDate(platform::Date::fromSince1970(kAlertsInForce));
    EXPECT_EQ(screen->weatherTableView().refreshHeaderView().lastUpdatedLabel()->text(), expected);
    navigation->popToRootViewControllerAnimated(false);
    settle();
  }
}

TEST_F(WeatherShowTest, TheShareCarriesTodaysTextsTheStoreLinkAPictureOfTheScreenAndTheThumbnail) {
  fillWeather(4, false);
  auto screen = pushWeatherScreen();
  sharer_testing::useChatApp(0);
  todayCell(*screen).shareButton().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  ASSERT_TRUE(sharer_testing::shareToChat(*window)) << "the panel opens";
  EXPECT_TRUE(sharer_testing::shareTargets(*screen->view()).empty()) << "over the screen, not inside its view";
  const std::shared_ptr<CvnShareData> data = screen->detailsShareData();
  ASSERT_TRUE(data);
  EXPECT_EQ(sharer_testing::lastChatMessage().at("title").stringValue(), data->title) << "what went to the chat app";
  const std::string url = data->url.value_or("");
  EXPECT_NE(data->body.find(url), std::string::npos);
  EXPECT_NE(url.find("/app/id"), std::string::npos);
  EXPECT_NE(data->title.find("北京"), std::string::npos);
  ASSERT_TRUE(data->thumbImage);
  EXPECT_DOUBLE_EQ(data->thumbImage->size().width, 90);
  ASSERT_TRUE(data->image);
  EXPECT_DOUBLE_EQ(data->image->size().height, 568 - 20);
}

TEST_F(WeatherShowTest, TheWeatherAppButtonActsOnceWithinItsPauseOnEachOfItsWays) {
  fillWeather(4, false);
  auto screen = pushWeatherScreen();
  auto tapTwice = [&] {
    screen->weatherAppButton().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
    platform::RunLoop::main().advanceBy(1.0);
    screen->weatherAppButton().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
    platform::RunLoop::main().advanceBy(0.6);
  };
  // Not installed and no store id: the download link.
  tapTwice();
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs().size(), 1u);
  EXPECT_FALSE(platform::StoreProductPage::presented());
  // Installed: the app itself.
  platform::UrlOpener::shared().setInstalledSchemes({"vantrel-nimbrel"});
  tapTwice();
  ASSERT_EQ(platform::UrlOpener::shared().openedURLs().size(), 2u);
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs().back(), WeatherShowViewController::kWeatherAppUrl);
  // Not installed, with the store id of the information file: the store page, once.
  platform::UrlOpener::shared().setInstalledSchemes({});
  nettest::startApp({{WeatherShowViewController::kWeatherAppStoreIdKey, Value("981234567")}});
  platform::Resources::setRoot(platform::testing::resourcesPath());
  screen->weatherAppButton().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  std::shared_ptr<platform::StoreProductPage> page = platform::StoreProductPage::presented();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->itemId(), "981234567");
  screen->weatherAppButton().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  EXPECT_EQ(platform::StoreProductPage::presented(), page);
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs().size(), 2u);
  page->pressDone();
  platform::RunLoop::main().advanceBy(2);
  EXPECT_FALSE(platform::StoreProductPage::presented());
}

// The information file the program ships names the weather app's store id, so a tap without the
// app installed shows its store page, as on any system that has one.
TEST_F(WeatherShowTest, WithTheProgramsInformationFileATapOpensTheWeatherAppsStorePage) {
  fillWeather(4, false);
  CvnApp::currentApp().initialize();  // from the repository's resources, as the program starts
  const std::string storeId = CvnApp::currentApp().infoValue(WeatherShowViewController::kWeatherAppStoreIdKey).stringValue();
  ASSERT_FALSE(storeId.empty());
  useScreen(480);  // the size of the test's window, which the button must lie in to be tapped
  auto screen = pushWeatherScreen();
  ASSERT_TRUE(platform::TouchDispatcher::shared().tap(screen->weatherAppButton()));
  std::shared_ptr<platform::StoreProductPage> page = platform::StoreProductPage::presented();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->itemId(), storeId);
  EXPECT_TRUE(platform::UrlOpener::shared().openedURLs().empty());
  page->pressDone();
  platform::RunLoop::main().advanceBy(2);
  EXPECT_FALSE(platform::StoreProductPage::presented());
}

TEST_F(WeatherShowTest, TheStripActionsOpenTheirScreensAndAnyOtherValueNothing) {
  fillWeather(4, false);
  int airQuality = 0;
  int badWeather = 0;
  registerCountedPage("PMWarningViewController", airQuality);
  registerCountedPage("BadWeatherViewController", badWeather);
  auto screen = pushWeatherScreen();
  platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
  for (const char* action : {"showPM", "showBadWeather", "showSomethingElse"}) {
    center.post(TodayWeatherCell::kWarningViewWasClickNotification, nullptr, {{"key", Value(action)}});
  }
  EXPECT_EQ(airQuality, 1);
  EXPECT_EQ(badWeather, 1);
  EXPECT_EQ(navigation->viewControllers().size(), 4u);
}

// The located city has an alert; the chosen one has none. Its screen shows no strip, so a tap where
// the strip stood opens no bad-weather page.
TEST_F(WeatherShowTest, AChosenCityWithoutAlertsDropsTheStripOfTheCityBefore) {
  fillWeather(5, true);
  int badWeather = 0;
  registerCountedPage("BadWeatherViewController", badWeather);
  auto screen = pushWeatherScreen();
  WarningView& strip = todayCell(*screen).heavyWeatherWarningView();
  ASSERT_FALSE(strip.isHidden());
  EXPECT_TRUE(platform::TouchDispatcher::shared().tap(strip));
  ASSERT_TRUE(settleFor(1));
  ASSERT_EQ(badWeather, 1) << "the strip of the located city opens its alerts";
  navigation->popViewControllerAnimated(false);

  server.route("/api/forecasts", jsonReply(forecastReply(kShanghai, 5, 24, false)));
  showChosenCity(kShanghai);
  navigation->pushViewController(std::make_shared<platform::ViewController>(), false);  // the city search
  screen->userSelectedCityInfo();
  ASSERT_TRUE(settleFor(1));
  ASSERT_EQ(navigation->topViewController(), screen);
  EXPECT_EQ(screen->titleLabel().text(), "上海");
  EXPECT_EQ(screen->weatherArray().size(), 5u);
  EXPECT_TRUE(screen->weatherAlertArray().empty());
  EXPECT_TRUE(screen->weatherTableView().weatherAlert().empty());
  WarningView& after = todayCell(*screen).heavyWeatherWarningView();
  EXPECT_TRUE(after.isHidden());
  platform::TouchDispatcher::shared().tap(after);
  ASSERT_TRUE(settleFor(1));
  EXPECT_EQ(badWeather, 1);
  EXPECT_EQ(navigation->topViewController(), screen);
}

// The night screen's weather line, counting its redraws.
class CountingNightWeatherLine final : public NightScreenWeatherLine {
 public:
  using NightScreenWeatherLine::NightScreenWeatherLine;
  void refreshImageAndColor() override { ++redraws; }
  int redraws = 0;
};

class CountingLineNightWeather final : public NightWeatherPort {
 public:
  std::shared_ptr<NightScreenWeatherLine> makeWeatherLine(const platform::Rect& frame) override {
    line = std::make_shared<CountingNightWeatherLine>(frame);
    return line;
  }
  std::shared_ptr<CountingNightWeatherLine> line;
};

// Choosing a city redraws the night screen's weather line at once, before the new forecast comes.
TEST_F(WeatherShowTest, AChosenCityRedrawsTheNightScreensWeatherLine) {
  fillWeather(5, false);
  auto night = std::make_shared<CountingLineNightWeather>();
  nightWeatherPort().install(night);
  TotalScreen::sharedInstance();
  ASSERT_TRUE(night->line) << "the night screen made its line";
  auto screen = pushWeatherScreen();
  navigation->pushViewController(std::make_shared<platform::ViewController>(), false);  // the city search
  const int before = night->line->redraws;
  screen->userSelectedCityInfo();
  EXPECT_EQ(night->line->redraws - before, 1);
  ASSERT_TRUE(settleFor(1));
  EXPECT_EQ(navigation->topViewController(), screen);
}

TEST_F(WeatherShowTest, ATapOnTheForecastSwitchesEveryRowAndTheChoiceHoldsAfterARelaunch) {
  useLanguage("en");
  fillWeather(5, false);
  vtlUserDefault::sharedInstance().setShowWeekDayWeather(true);
  auto screen = pushWeatherScreen();
  WeatherRefreshTableView& table = screen->weatherTableView();
  table.delegate()->didSelectRowAtIndexPath(table, {0, WeatherRefreshTableView::kForecastRow});
  platform::RunLoop::main().advanceBy(1);
  ForecastCell& forecast = forecastCell(*screen);
  for (int index = 0; index < ForecastCell::kRowCount; ++index) {
    EXPECT_DOUBLE_EQ(forecast.row(index)->labelDate().alpha(), 1) << index;
    EXPECT_DOUBLE_EQ(forecast.row(index)->labelWeekDay().alpha(), 0) << index;
  }
  platform::testing::relaunchProcess();
  EXPECT_FALSE(vtlUserDefault::sharedInstance().isShowWeekDayWeather());
}

// --- Closing -----------------------------------------------------------------------------------

struct ClosingCase {
  const char* event;
  bool weatherOn;
  bool closes;
};

const ClosingCase kClosingCases[] = {
    {"back", true, true},           {"search cancelled", true, true}, {"settings closed", false, true},
    {"settings closed", true, false}, {"settings changed", false, true},
};

void sendClosingEvent(WeatherShowViewController& screen, const std::string& event) {
  if (event == "back") screen.backButtonWasClicked();
  if (event == "search cancelled") screen.userCancelWeatherSearch();
  if (event == "settings closed") screen.userCancelInWeatherSetting();
  if (event == "settings changed") screen.userChangeWeatherConfig();
}

TEST_F(WeatherShowTest, APushedScreenClosesToTheRootOfItsStack) {
  for (const ClosingCase& c : kClosingCases) {
    engine().setEnabled(true);
    navigation->popToRootViewControllerAnimated(false);
    auto screen = pushWeatherScreen();
    // The city search or the settings lie over the screen; back is pressed on the screen itself.
    const bool back = std::string(c.event) == "back";
    if (!back) navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
    engine().setEnabled(c.weatherOn);
    sendClosingEvent(*screen, c.event);
    platform::RunLoop::main().advanceBy(1);
    EXPECT_EQ(navigation->topViewController() == root, c.closes) << c.event << " weather " << c.weatherOn;
  }
}

TEST_F(WeatherShowTest, APresentedScreenTellsTheNightScreenWhenItCloses) {
  for (const ClosingCase& c : kClosingCases) {
    if (std::string(c.event) == "settings changed") continue;
    engine().setEnabled(true);
    int done = 0;
    auto presented = WeatherNightPort().makeWeatherScreen([&done] { ++done; });
    root->presentViewController(presented, false);
    platform::RunLoop::main().advanceBy(1);
    auto screen = std::dynamic_pointer_cast<WeatherShowViewController>(
        std::static_pointer_cast<platform::NavigationController>(presented)->viewControllers().front());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->fatherIndex(), 1);
    engine().setEnabled(c.weatherOn);
    sendClosingEvent(*screen, c.event);
    platform::RunLoop::main().advanceBy(1);
    EXPECT_EQ(done, c.closes ? 1 : 0) << c.event << " weather " << c.weatherOn;
    EXPECT_EQ(root->presentedViewController() == nullptr, c.closes) << c.event;
    if (!c.closes) {
      root->dismissViewController(false);
      platform::RunLoop::main().advanceBy(1);
    }
  }
}

// The night screen's weather opener puts the city search (network up, no forecast) or, with the
// weather off, its settings over a weather screen that has not shown: the page on top answers to a
// screen whose views are not built yet. A city chosen by a tap shows on the weather screen as the
// search slides off; the weather switched on in the settings, which the night screen then closes
// with its stack (as a push makes it), leaves the screen that never showed without a view.
TEST_F(WeatherShowTest, TheNightScreensWeatherScreenAnswersThePageOnTopBeforeItHasShown) {
  std::string chosenName;
  auto chooseTheFirstCity = [&](platform::NavigationController& stack) {
    auto search = std::dynamic_pointer_cast<WeatherSearchCityViewController>(stack.topViewController());
    ASSERT_TRUE(search);
    ASSERT_FALSE(search->arrCityInfo().empty());
    const std::shared_ptr<CityInfo> chosen = search->arrCityInfo().front();
    chosenName = chosen->getDisplayName().value_or("");
    server.route("/api/forecasts", jsonReply(forecastReply(chosen->cityCode.value_or(""), 5)));
    ASSERT_TRUE(platform::TouchDispatcher::shared().tap(*search->tableView().cellForRowAtIndexPath({0, 0})));
    ASSERT_TRUE(settleFor(1));
  };
  auto switchTheWeatherOnAndClose = [&](platform::NavigationController& stack) {
    auto settings = std::dynamic_pointer_cast<WeatherSettingViewController>(stack.topViewController());
    ASSERT_TRUE(settings);
    auto cell = settings->tableView().cellForRowAtIndexPath({0, 0});
    auto weatherSwitch = cell ? std::dynamic_pointer_cast<ListUI_Switch>(cell->accessoryView()) : nullptr;
    ASSERT_TRUE(weatherSwitch && !weatherSwitch->isOn());
    ASSERT_TRUE(platform::testing::UserPath().tap(*weatherSwitch));
    ASSERT_TRUE(settleFor(1));
    // The night screen takes down what it presented, as a push notification makes it.
    root->dismissViewController(false);
    ASSERT_TRUE(settle());
  };
  struct OnTopCase {
    const char* onTop;
    bool reachable;
    std::function<void(platform::NavigationController&)> act;
    bool screenShows;
  };
  const OnTopCase cases[] = {
      {"search", true, chooseTheFirstCity, true},
      {"settings", false, switchTheWeatherOnAndClose, false},
  };
  for (const OnTopCase& c : cases) {
    SCOPED_TRACE(c.onTop);
    engine().setEnabled(false);
    engine().clearLastRefreshTimeAndWeatherInfoCache();
    platform::Reachability::setOverride(c.reachable ? platform::NetworkStatus::ReachableViaWiFi
                                                    : platform::NetworkStatus::NotReachable);
    auto stack = std::static_pointer_cast<platform::NavigationController>(WeatherNightPort().makeWeatherScreen({}));
    root->presentViewController(stack, false);
    ASSERT_TRUE(settle());
    ASSERT_EQ(stack->viewControllers().size(), 2u);
    auto screen = std::dynamic_pointer_cast<WeatherShowViewController>(stack->viewControllers().front());
    ASSERT_TRUE(screen);
    ASSERT_FALSE(screen->isViewLoaded()) << "only the page on top has shown";

    c.act(*stack);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(engine().isEnabled());
    if (c.screenShows) {
      ASSERT_EQ(stack->topViewController(), screen);
      EXPECT_EQ(screen->titleLabel().text(), chosenName);
      EXPECT_EQ(screen->weatherArray().size(), 5u);
      EXPECT_FALSE(screen->weatherTableView().isHidden());
      root->dismissViewController(false);
      ASSERT_TRUE(settle());
    } else {
      EXPECT_FALSE(screen->isViewLoaded()) << "a screen that never showed builds nothing";
    }
    EXPECT_FALSE(root->presentedViewController());
  }
}

TEST_F(WeatherShowTest, AfterAPushNotificationTheScreenNoLongerHearsTheWeather) {
  fillWeather(4, false);
  auto screen = pushWeatherScreen();
  platform::NotificationCenter::defaultCenter().post(WeatherShowViewController::kRemotePushNotification);
  fillWeather(5, false);
  EXPECT_EQ(engine().getWeatherInfoForCity(kBeijing)->size(), 5u);
  EXPECT_EQ(screen->weatherArray().size(), 4u);
}

}  // namespace
