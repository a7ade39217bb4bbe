// The home tab on a scripted battery with fixed device readings: the level and usable time it
// shows, its rows, its page jumps, its refresh, and pictures of it for people to look at
// (gallery/home_*.png under the folder the tests run in).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appearance/skin/skin_manager.h"
#include "appearance/skin/skin_test_support.h"
#include "battery/core/battery.h"
#include "battery/core/battery_charging.h"
#include "battery/ports/launch_overlays_port.h"
#include "common/widgets/number_labels.h"
#include "market/data/ads/k_ad_mgr_helper.h"
#include "market/data/ads/k_ad_view.h"
#include "market/data/newer/function_state_market_data.h"
#include "medals/engine/medal_data_base_mgr.h"
#include "messages/center/messages_manage.h"
#include "net/config/remote_switch_config.h"
#include "platform/device/battery_script.h"
#include "platform/device/device.h"
#include "platform/device/scripted_battery_source.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/testing/gallery_path.h"
#include "platform/testing/settle.h"
#include "platform/testing/user_path.h"
#include "platform/services/ad_banner.h"
#include "platform/ui/animation.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"
#include "shell/context/cvn_app.h"
#include "shell/context/cvn_app_delegate.h"
#include "shell/home/electricity_bar_view.h"
#include "shell/home/function_direction_table_view.h"
#include "shell/home/function_direction_view.h"
#include "shell/home/home_test_support.h"
#include "shell/home/new_state_view_controller.h"
#include "shell/ports/shell_ports.h"
#include "shell/tabs/app_tab_bar.h"
#include "shell/tabs/tabs_test_support.h"
#include "tools/memory/mem_booster.h"
#include "tools/memory/memory_boost_test_support.h"
#include "tools/storage/storage_helper.h"
#include "weather/facade/weather_sync_adapter.h"
#include "weather/texts/weather_view_icons.h"

namespace {

using home_testing::HomeTabFixture;
using home_testing::showJumpTabs;

// The tab names the tab bar was asked to jump to, in order.
std::vector<std::string> jumpsIn(const tabs_testing::TabNotificationRecorder& recorder) {
  // Each kept entry loses its five-character prefix, so "will:market" gives "market"; recorded
  // events with another prefix are skipped, and the order of the requests is kept.
  std::vector<std::string> jumps;
  for (const std::string& event : recorder.events) {
    if (event.starts_with("will:")) jumps.push_back(event.substr(5));
  }
  return jumps;
}

// The runtime context's delegate as a recorder of the live messages it is handed.
class LiveMessageRecorder final : public CvnAppDelegate {
 public:
  // Keeps only the title and ignores the second argument; the true it returns tells the context
  // that the message was taken.
  bool CvnAppNewLiveMessage(const CvnLiveMessage& message, const std::string&) override {
    titles.push_back(message.title);
    return true;
  }
  std::vector<std::string> titles;
};

// The market's root as a recorder of the apps whose detail the home tab opens.
class RecordingMarket final : public MarketPagesPort {
 public:
  // The list belongs to the test and is held by reference, so it has to be declared before this
  // object is installed and must outlive every call made through the port.
  explicit RecordingMarket(std::vector<std::string>& details) : details_(details) {}
  void showAppDetailWithAppId(const std::string& appId) override { details_.push_back(appId); }

 private:
  std::vector<std::string>& details_;
};

// The launch pictures show while the flag is set; the introduction never does.
class LaunchImagesOnly final : public LaunchOverlaysPort {
 public:
  // Binds to the caller's flag instead of copying it, so a test can end the launch pictures by
  // changing its own variable, with no second install.
  explicit LaunchImagesOnly(const bool& showing) : showing_(showing) {}
  bool launchingImagesIsShowing() const override { return showing_; }

 private:
  const bool& showing_;
};

TEST(NewStateViewControllerTest, ShowsLevelAndUsableTimeAndRefreshesEverySixtySeconds) {
  HomeTabFixture tab("en", true, "0 0.80 unplugged\n90 0.50 unplugged\n");
  // The fixture has already taken the page through its first appearance, so the labels hold final
  // values and no settling is needed before they are read.
  EXPECT_FALSE(tab.home->firstTimeLoad());
  EXPECT_EQ(tab.bar().descriptionLabel().text(), "80");
  // 75330 s is 20 × 3600 = 72000 s plus 3330 s, which is 55 whole minutes; the 30 s left over are
  // dropped, not rounded up.
  EXPECT_EQ(tab.bar().hourValueLabel().text(), "20");  // 75330 s
  EXPECT_EQ(tab.bar().minuteValueLabel().text(), "55");
  EXPECT_TRUE(tab.home->isBatteryTimerRunning());
  // Suspending must stop the timer and resuming must start it again; without the restart the bar
  // would depend on battery events alone after the application's first suspension.
  tab.home->appControlWillSuspend(nullptr, {});
  EXPECT_FALSE(tab.home->isBatteryTimerRunning());
  tab.home->appControlWillResume(nullptr, {});
  EXPECT_TRUE(tab.home->isBatteryTimerRunning());
  // Runs past the script's change at 90 s and as far as the second 60 s refresh.
  platform::testing::settleFor(120);
  EXPECT_EQ(tab.bar().descriptionLabel().text(), "50");
}

// The tip strip's weather icon is the icon number of the target day's code, the facade's current
// code, whatever code the forecast gives for today.
TEST(NewStateViewControllerTest, TheWeatherIconIsTheTargetDaysCode) {
  // Stores a forecast with code 12, which differs on purpose from the current code 3 checked
  // below, so that the two sources can be told apart.
  home_testing::storeHangzhouWeather(12);
  HomeTabFixture tab("zh-Hans", true, "0 0.62 unplugged\n");
  ASSERT_EQ(weather::WeatherSyncAdapter::sharedInstance().getCurrentWeatherCode(), 3);
  // A premise of the test: if both codes shared one icon number, the last check would pass
  // whichever code the page used.
  ASSERT_NE(WeatherIconNumbers::intGetImageNameWeatherCode("3"), WeatherIconNumbers::intGetImageNameWeatherCode("12"));
  EXPECT_EQ(tab.home->getRecentWeatherCode(), WeatherIconNumbers::intGetImageNameWeatherCode("3"));
}

TEST(NewStateViewControllerTest, GuidanceRowsRouteToTheirPages) {
  HomeTabFixture tab("en", false, "0 0.60 unplugged\n");
  FunctionDirectionView& list = *tab.home->functionDirectionView();
  // Fixes which row is which before rows are chosen by index: 0 is the usable time and 1 the
  // medals. A change of order would otherwise show up as a wrong page.
  ASSERT_EQ(list.displayOrder(), (std::vector<unsigned>{FunctionDirectionKind::kUsefulTime, FunctionDirectionKind::kNewMedals}));
  list.selectRow(0);
  list.selectRow(1);
  tab.home->moreButtonPressed();
  // The pages are compared by class name in the order they were made, so this covers both rows and
  // the more button, and also fails if one of them makes an extra page.
  EXPECT_EQ(tab.pagesMade, (std::vector<std::string>{"StaticListViewController", "MedalTableListViewController",
                                                      "AppModulesViewController"}));
  tabs_testing::ShownTabs shown = showJumpTabs();
  // Made after the pages above have opened, so the list compared at the end holds the jumps
  // requested from here on.
  tabs_testing::TabNotificationRecorder jumps;
  // The tab this asks for is "clear", whose name does not follow from the method's; the expected
  // list below pins that pairing.
  tab.home->showPhoneOperationCondition();
  tab.home->showStorage();
  // Type 1 with empty arguments asks for the tab alone, and the result says whether the tab bar
  // accepted. Type 2, used in the weather and market test, also opens an app's detail.
  EXPECT_TRUE(tab.home->_jumpToTarget("market", {}, 1));
  // Button 0 must add no jump. Both buttons are pressed in turn, so a mix-up of the indexes would
  // change the list.
  tab.home->alertRemindFullCharging_clickedButtonAtIndex(0);
  tab.home->alertRemindFullCharging_clickedButtonAtIndex(1);
  EXPECT_EQ(jumpsIn(jumps), (std::vector<std::string>{"clear", "storage", "market", "maintenance"}))
      << "only the full-charge reminder's second button opens the maintenance page";
}

// A live message waiting in its folder comes within seconds of the tab being shown, not at the
// heart tick's next check.
TEST(NewStateViewControllerTest, ShowingTheTabLooksForALiveMessage) {
  // The message and its version file are both written before the fixture exists, because the look
  // for messages under test is started by showing the tab.
  const std::string folder = CvnApp::currentApp().documentsPath() + "/" + CvnApp::kLiveMessageFolder;
  platform::files::createDirectories(folder);
  const platform::Value entry = platform::Value::dictionary(
      {{"title", "Hello"}, {"text", "t"}, {"button_ok_title", "OK"}, {"button_ok_url", "http://x"}, {"button_ok_cancel", "No"}});
  ASSERT_TRUE(platform::writePropertyList(platform::Value::dictionary({{"default", entry}}), folder + "/msg.plist"));
  ASSERT_TRUE(platform::writePropertyList(platform::Value::dictionary({{"version", "1.0.2.0"}}), folder + "/pkgversion"));
  auto recorder = std::make_shared<LiveMessageRecorder>();
  // The recorder has to be in place before the fixture shows the tab, or a message could be handed
  // out with nobody noting it.
  CvnApp::currentApp().setDelegate(recorder);
  HomeTabFixture tab("en", false, "0 0.60 unplugged\n");
  platform::testing::settleFor(7);
  // Compares the whole list, so a message delivered twice fails as surely as one that never comes.
  EXPECT_EQ(recorder->titles, std::vector<std::string>{"Hello"});
}

TEST(NewStateViewControllerTest, BatteryEventsRefreshTheBarAtOnce) {
  HomeTabFixture tab("en", true, "0 0.80 unplugged\n30 0.40 unplugged\n");
  EXPECT_EQ(tab.bar().descriptionLabel().text(), "80");
  platform::testing::settleFor(30);  // the next battery poll, well before the 60 s refresh
  // Leaves time for the event to reach the bar and for its number to finish counting. About 31 s
  // have then passed, so the 60 s refresh cannot be what changed it.
  platform::testing::settleFor(1);
  EXPECT_EQ(tab.bar().descriptionLabel().text(), "40");
  // The same battery event has to renew the guidance row's title too, not just the bar; otherwise
  // the two would show different usable times until the next refresh.
  EXPECT_EQ(tab.home->functionDirectionView()->item(FunctionDirectionKind::kUsefulTime).title, "Usable 7h 50min");
}

TEST(NewStateViewControllerTest, WeatherScreensStackAsAskedAndMarketFollowUpsWaitHalfASecond) {
  HomeTabFixture tab("en", false, "0 0.60 unplugged\n");
  // Lists the page titles from the root upwards, so a check covers the order of the stack as well
  // as its top page.
  auto stack = [&tab] {
    std::vector<std::string> titles;
    for (const auto& page : tab.navigation->viewControllers()) titles.push_back(page->title());
    return titles;
  };
  // Both calls put the weather page first and a second page over it: the city search for (true,
  // true), the settings for (false, false).
  tab.home->willShowWeatherView(true, true);
  platform::testing::settleFor(1);
  EXPECT_EQ(stack(), (std::vector<std::string>{"", "WeatherShowViewController", "WeatherSearchCityViewController"}));
  // Back to the root without animation, so the second case starts from one page and its expected
  // stack has nothing left from the first.
  tab.navigation->popToRootViewControllerAnimated(false);
  tab.home->willShowWeatherView(false, false);
  platform::testing::settleFor(1);
  EXPECT_EQ(stack(), (std::vector<std::string>{"", "WeatherShowViewController", "WeatherSettingViewController"}));

  // Declared ahead of the recorder that refers to it.
  std::vector<std::string> details;
  tabs_testing::ShownTabs shown = showJumpTabs();
  marketPagesPort().install(std::make_shared<RecordingMarket>(details));
  const platform::Value app = platform::Value::dictionary({{"id", "7"}});
  // The jump succeeds at once, but the app's detail is asked for only later. The two waits bracket
  // the half second: nothing at 0.4 s, the detail by 0.4 + 0.2 = 0.6 s.
  EXPECT_TRUE(tab.home->_jumpToTarget("market", app, 2));
  platform::testing::settleFor(0.4);
  EXPECT_TRUE(details.empty());
  platform::testing::settleFor(0.2);
  EXPECT_EQ(details, (std::vector<std::string>{"7"}));
  // While the market is shown as a web view, the same type 2 jump must not ask for the detail. The
  // wait is a full second, twice the delay, and the count stays at the one from before.
  WebMarketSwitch::setWebViewDisplayFlag(true);
  tab.home->_jumpToTarget("market", app, 2);
  platform::testing::settleFor(1);
  EXPECT_EQ(details.size(), 1u);
  // Swaps in a set of tabs without the market, which makes the tab bar refuse. False therefore
  // means a refused market jump, while a target other than the market returns true.
  shown = tabs_testing::showTabs(tabs_testing::switchesOffTabs());
  EXPECT_FALSE(tab.home->_jumpToTarget("market", app, 1));  // the tab bar refused: no market tab
  EXPECT_TRUE(tab.home->_jumpToTarget("weather", app, 1));   // not a market target: nothing to do
}

TEST(NewStateViewControllerTest, TheMessageCenterMovesInFromTheTopWhenPresentedAndSlidesInWhenTapped) {
  HomeTabFixture tab("en", false, "0 0.60 unplugged\n");
  // The transition is looked for on the navigation controller's layer, since it moves the whole
  // stack's view and not only the pushed page.
  platform::Layer& layer = tab.navigation->view()->layer();
  tab.home->presentMessageCenterAnimated(true);
  ASSERT_EQ(tab.navigation->viewControllers().size(), 2u);
  EXPECT_EQ(tab.navigation->topViewController()->title(), "NewMessageCenterViewController");
  // The cast gives null both when the key holds no animation and when it holds one of another
  // kind, so the next check covers both cases.
  auto moveIn = std::dynamic_pointer_cast<const platform::TransitionAnimation>(
      layer.animationForKey(NewStateViewController::kMessageCenterTransitionKey));
  ASSERT_NE(moveIn, nullptr);
  EXPECT_EQ(moveIn->type, platform::TransitionType::MoveIn);
  EXPECT_EQ(moveIn->subtype, platform::TransitionSubtype::FromTop);
  EXPECT_EQ(moveIn->duration, 0.25);
  // A move that would still run: only the page's own removal can take it off by 0.3 s.
  auto lasting = moveIn->clone();
  // The layer hands out a const animation, so a copy is changed. Added under the same key, it
  // takes the place of the 0.25 s one and would run for 10 s if left alone.
  lasting->duration = 10;
  layer.addAnimation(*lasting, NewStateViewController::kMessageCenterTransitionKey);
  platform::testing::settleFor(0.3);
  EXPECT_EQ(layer.animationForKey(NewStateViewController::kMessageCenterTransitionKey), nullptr)
      << "taken off 0.3 s later";

  // Returns to the root first, so the count of two below proves that the button pushed a page of
  // its own.
  tab.navigation->popToRootViewControllerAnimated(false);
  tab.home->messageCenterButtonPressed();
  EXPECT_EQ(tab.navigation->viewControllers().size(), 2u);
  EXPECT_EQ(layer.animationForKey(NewStateViewController::kMessageCenterTransitionKey), nullptr)
      << "the button keeps its plain push";
}

TEST(NewStateViewControllerTest, FirstAppearanceWaitsForTheLaunchImagesWhileTheStatePageIsShown) {
  // Starts true, so the fixture shows the tab while the launch pictures are still up.
  bool launchImages = true;
  launchOverlaysPort().install(std::make_shared<LaunchImagesOnly>(launchImages));
  tabs_testing::ShownTabs shown = showJumpTabs();
  // A premise: the first appearance is held back for the state page being the visible tab, so the
  // test would prove little with another tab in front.
  ASSERT_TRUE(AppTabBar::isVisible("state"));
  HomeTabFixture tab("en", false, "0 0.60 unplugged\n");
  EXPECT_TRUE(tab.home->firstTimeLoad());
  // The bar still reads 0 although the battery is at 60, which shows that the count has not
  // started behind the launch pictures.
  EXPECT_EQ(tab.bar().descriptionLabel().text(), "0");
  // Lowered before the notification goes out, so that any query made while it is handled already
  // finds the pictures gone.
  launchImages = false;
  platform::NotificationCenter::defaultCenter().post("willHideLaunchingImages.notification");
  // Checked with no settling: the notification is delivered within the post, so the first
  // appearance must begin there. Only the counted number needs time.
  EXPECT_FALSE(tab.home->firstTimeLoad());
  platform::testing::settleFor(1);  // the count runs 0.6 s
  EXPECT_EQ(tab.bar().descriptionLabel().text(), "60");
  EXPECT_TRUE(tab.home->stateViewDidAppear());
}

TEST(NewStateViewControllerTest, ASkinChangeRebuildsThePageAtItsNextAppearance) {
  HomeTabFixture tab("en", false, "0 0.60 unplugged\n");
  // Kept only to compare addresses later; it must not be used after the skin change, which lets
  // the bar go.
  ElectricityBarView* before = tab.home->electricityBarView();
  platform::NotificationCenter::defaultCenter().post("skin.notification.didChange");
  // The view and its children are dropped at once, but nothing is built until the view is next
  // asked for, as the call to view() below does.
  EXPECT_FALSE(tab.home->isViewLoaded());
  EXPECT_EQ(tab.home->electricityBarView(), nullptr);
  tab.home->view();
  ASSERT_NE(tab.home->electricityBarView(), nullptr);
  EXPECT_NE(tab.home->electricityBarView(), before);
  EXPECT_FALSE(tab.home->firstTimeLoad());  // kept across the rebuild
}

// Nothing starts a shine, but its colours follow the skin: the first shine colour, else the second,
// then the cell colour; a skin without them gives none.
TEST(NewStateViewControllerTest, TheShineColoursComeFromTheSkin) {
  HomeTabFixture tab("en", false, "0 0.60 unplugged\n");
  // Writes a skin in which every key names a style and the colour text serves as the style's name.
  // "KEY_TEXT_STATIC_SHINE1" points to a style called "255,0,0,255", whose colour is that same
  // text, so a test lists only keys and colours.
  const auto skinWith = [](const char* folder, const char* id, platform::Dictionary keys) {
    platform::Dictionary styles;
    for (const auto& [key, style] : keys) styles[style.stringValue()] = platform::Value::dictionary({{"color", style}});
    skin_testing::writeInstalledSkin(folder, id, folder, {},
                                     platform::Value::dictionary({{"skin", keys}, {"styles", styles}}));
  };
  skinWith("first", "91", {{"KEY_TEXT_STATIC_SHINE1", "255,0,0,255"}, {"KEY_TEXT_STATIC_SHINE2", "0,255,0,255"},
                           {"KEY_TEXT_STATIC_cell", "0,0,255,255"}});
  // Leaves out the first shine colour, which makes the page fall back to the second.
  skinWith("second", "92", {{"KEY_TEXT_STATIC_SHINE2", "0,255,0,255"}, {"KEY_TEXT_STATIC_cell", "0,0,255,255"}});
  SkinManager& skins = SkinManager::sharedManager();
  ASSERT_TRUE(skins.initialize());
  // The default skin and the two written above; a skin that failed to install would otherwise just
  // be missed by the loop.
  ASSERT_EQ(skins.localSkins().size(), 3u);
  EXPECT_TRUE(tab.home->startTimeAnimation().empty()) << "the default skin has no styles";
  const platform::Color red = platform::Color::fromRGB255(255, 0, 0), green = platform::Color::fromRGB255(0, 255, 0),
                        blue = platform::Color::fromRGB255(0, 0, 255);
  for (const auto& skin : skins.localSkins()) {
    if (skin->skinId() == "0") continue;
    ASSERT_TRUE(skins.setSkin(skin));
    // Skin 91 has both shine colours and must give red, so green showing up there would mean the
    // wrong one was preferred. Skin 92 has only the second and gives green. Blue, the cell colour,
    // comes last in both.
    const std::vector<platform::Color> expected = skin->skinId() == "91" ? std::vector{red, blue} : std::vector{green, blue};
    EXPECT_EQ(tab.home->startTimeAnimation(), expected) << skin->skinId();
  }
}

// The plain home: the cleaning modules off and no messages. The full home: the cleaning modules on, the weather on, memory running high and two messages.
void useHome(bool full) {
  RemoteSwitchConfigManager::sharedSingleton()._doUpdateWithConfig(std::make_shared<RemoteSwitchConfig>(
      platform::Value::dictionary({{"i.s.c", full ? 1 : 0}, {"i.s.a", 1}})));
  // Comes before the early return, so a plain home is also rid of messages left by an earlier full
  // one, and a full home always ends with exactly two.
  MessagesManage::sharedSingleton().deleteAllMessage();
  weather::WeatherSyncAdapter::sharedInstance().setEnabled(full);
  if (!full) return;
  // This memory source and the volume source below are shared by the whole process, so a caller
  // that asks for the full home has to put both back when it is done.
  MemBooster::sharedInstance().setMemorySource(std::make_shared<memorytest::ScriptedMemory>(850, 150));
  // The ull suffix makes the multiplication 64 bits wide: 16000 × 1024 × 1024 is 16,777,216,000,
  // more than 32 bits can hold.
  StorageHelper::setVolumeSource([] { return StorageVolumeFigures{16000ull * 1024 * 1024, 5000ull * 1024 * 1024}; });
  MessagesManage::sharedSingleton().addMessage(platform::Value::dictionary({{"type", 1}}));
  MessagesManage::sharedSingleton().addMessage(platform::Value::dictionary({{"type", 2}}));
}

// The guidance list reaches down to the tab bar on both screens and on both systems, so that the
// ad strip, laid out from the same height, sits on the tab bar too.
TEST(NewStateViewControllerTest, TheListEndsAtTheTabBar) {
  for (const char* system : {"6.1", "7.0.4"}) {
    for (bool fourInch : {false, true}) {
      SCOPED_TRACE(std::string(system) + (fourInch ? " 4-inch" : " 3.5-inch"));
      HomeTabFixture tab("en", fourInch, "0 0.62 unplugged\n", system);
      FunctionDirectionView& list = *tab.home->functionDirectionView();
      // Converting to a null view gives window coordinates, so the list's bottom edge and the tab
      // bar's top edge can be compared although they sit in different parts of the view tree.
      const double listBottom = list.convertPointToView({0, list.bounds().height()}, nullptr).y;
      const double tabBarTop = tab.tabs->tabBar().convertPointToView({0, 0}, nullptr).y;
      EXPECT_NEAR(listBottom, tabBarTop, 1);
    }
  }
}

// The ad strip takes its room from the list and gives it back: with the strip shown (the ad
// network's banner, 50 high, which stands 10 points lower than it is high), the list dragged to its
// end shows its last row whole above the strip; the strip closed, the list reaches the tab bar again.
TEST(NewStateViewControllerTest, TheAdStripTakesItsRoomFromTheListAndGivesItBack) {
  const struct {
    const char* language;
    bool fourInch;
    const char* system;
  } cases[] = {{"zh-Hans", false, "7.0.4"}, {"zh-Hans", true, "7.0.4"}, {"zh-Hans", false, "6.1.3"},
               {"zh-Hans", true, "6.1.3"},  {"en", false, "6.1.3"},     {"en", true, "6.1.3"}};
  // A process-wide switch, turned on before any fixture is made and off again after the last case,
  // so that other tests see no banners.
  platform::AdBanner::setServesAds(true);
  for (const auto& c : cases) {
    const std::string name = std::string(c.language) + (c.fourInch ? "_4inch_" : "_35inch_") + c.system;
    SCOPED_TRACE(name);
    useHome(true);
    ASSERT_TRUE(CvnApp::currentApp().initialize()) << "the application's ad unit and ad address, as at launch";
    HomeTabFixture tab(c.language, c.fourInch, "0 0.62 unplugged\n", c.system);
    // The configuration is handed over first and announced second, because the page reacts to the
    // notification and has to find the new settings by then. The strip is expected as soon as the
    // post returns.
    KAdMgrHelper::Instance().GetSrvADConfig(R"({"e":true,"t":2})");
    platform::NotificationCenter::defaultCenter().post(KAdMgrHelper::kDidGetConfigNotification);
    auto* strip = dynamic_cast<kADView*>(tab.home->adView());
    ASSERT_TRUE(strip);
    ASSERT_TRUE(platform::testing::settleFor(1));
    ASSERT_FALSE(strip->isHidden());

    FunctionDirectionView& list = *tab.home->functionDirectionView();
    platform::TableView& table = list.tableView();
    const platform::testing::UserPath person;
    // Four drags of 300 points give up to 1200 points of travel. The check that the last row meets
    // the table's bottom edge confirms that this reached the end.
    for (int drag = 0; drag < 4; ++drag) person.drag(table, {0, -300}, 0.5);
    ASSERT_TRUE(platform::testing::settleFor(2));
    const int rows = table.numberOfRowsInSection(0);
    ASSERT_EQ(rows, 8);
    const platform::Rect lastRow = table.convertRectToView(table.rectForRowAtIndexPath({0, rows - 1}), nullptr);
    const platform::Rect stripOnScreen = strip->convertRectToView(strip->bounds(), nullptr);
    // A point in a scrolling table is measured in its content, so the visible bottom is the offset
    // plus the height: scrolled by 120 with a height of 300, it lies at 420.
    const double tableBottom = table.convertPointToView({0, table.contentOffset().y + table.bounds().height()}, nullptr).y;
    EXPECT_LE(lastRow.maxY(), stripOnScreen.minY() + 0.5) << "the last row ends above the strip";
    EXPECT_LE(tableBottom, stripOnScreen.minY() + 0.5) << "the list ends above the strip";
    EXPECT_NEAR(lastRow.maxY(), tableBottom, 0.5) << "scrolled to its end";
    // Risen 40 points from the view's bottom edge, which meets the tab bar.
    const double barTop = tab.tabs->tabBar().convertPointToView({0, 0}, nullptr).y;
    // The strip is 50 high and stands 10 lower than that, so its top is expected 40 above the tab
    // bar.
    EXPECT_NEAR(stripOnScreen.minY(), barTop - 40, 0.5) << "rises from the view's bottom edge";
    EXPECT_TRUE(platform::renderScreenToPNG(platform::testing::galleryPicturePath("home_ad_strip_" + name + ".png")));

    // Uses the strip's real close button, so the whole path is covered: the page must let go of
    // the strip and also give the list its height back.
    person.tap(*strip->closeButton());
    ASSERT_TRUE(platform::testing::settleFor(1));
    EXPECT_FALSE(tab.home->adView());
    const double listBottom = list.convertPointToView({0, list.bounds().height()}, nullptr).y;
    const double tableEnd = table.convertPointToView({0, table.contentOffset().y + table.bounds().height()}, nullptr).y;
    const double tabBarTop = tab.tabs->tabBar().convertPointToView({0, 0}, nullptr).y;
    EXPECT_NEAR(tableEnd, listBottom, 0.5) << "the list has its height back";
    EXPECT_NEAR(tableEnd, tabBarTop, 1);
    // Put back on each pass, so the sources set by useHome do not carry over into the next case or
    // the next test.
    MemBooster::sharedInstance().setMemorySource(nullptr);
    StorageHelper::setVolumeSource({});
  }
  platform::AdBanner::setServesAds(false);
}

// A click on the home tab's web ad that names its ad id is a medal event of its own, with no
// parameters.
TEST(NewStateViewControllerTest, AClickOnTheWebAdPostsTheAdMedalEvent) {
  useHome(true);
  ASSERT_TRUE(CvnApp::currentApp().initialize());
  HomeTabFixture tab("en", true, "0 0.62 unplugged\n", "7.0.4");
  // Declared before the observation that fills it, so the observation is destroyed first and
  // cannot write to a list that is gone.
  std::vector<platform::Value> events;
  platform::ScopedObservation medalEvents = platform::NotificationCenter::defaultCenter().observe(
      MedalDataBaseMgr::kDidPostEventNotification, nullptr,
      [&events](const platform::Notification& posted) { events.push_back(platform::Value(posted.userInfo)); });
  // Type 1 brings the web ad here, where the strip test above uses type 2 for the network's
  // banner.
  KAdMgrHelper::Instance().GetSrvADConfig(R"({"e":true,"t":1})");
  platform::NotificationCenter::defaultCenter().post(KAdMgrHelper::kDidGetConfigNotification);
  auto* strip = dynamic_cast<kADView*>(tab.home->adView());
  ASSERT_TRUE(strip);
  // Set before the settling time, so the ad's id is there whenever the strip asks its page for it.
  strip->adWebView()->setScriptAnswer(kADView::kMetaScript, R"({"adid":"a9"})");
  ASSERT_TRUE(platform::testing::settleFor(1));
  // Counted just before the click, because showing the tab may post medal events of its own; only
  // the difference belongs to the click.
  const std::size_t before = events.size();
  strip->adWebView()->navigateTo("https://ads.example.com/go");
  ASSERT_TRUE(platform::testing::settleFor(1));
  ASSERT_EQ(events.size(), before + 1);
  EXPECT_EQ(events.back(), platform::Value::dictionary({{"t", 12}, {"p1", 0}, {"p2", 0}}));
  MemBooster::sharedInstance().setMemorySource(nullptr);
  StorageHelper::setVolumeSource({});
}

TEST(NewStateViewControllerTest, PicturesForPeopleToLookAt) {
  struct Picture {
    const char* language;
    bool fourInch;
    bool full;
  } pictures[] = {{"zh-Hans", false, true}, {"zh-Hans", true, true}, {"en", false, true},
                  {"en", true, true},       {"en", false, false},   {"zh-Hans", true, false},
                  {"ja", false, true},      {"ja", true, true}};
  // Stored once for all pictures; useHome then decides for each one whether the weather is on.
  home_testing::storeHangzhouWeather();
  for (const Picture& p : pictures) {
    useHome(p.full);
    HomeTabFixture tab(p.language, p.fourInch, "0 0.62 charging\n");
    // Lets the counting number and the other opening animations finish, so the picture shows the
    // page at rest.
    platform::testing::settleFor(5);
    // Gives names such as home_full_zh-Hans_35inch.png; language, screen and kind of home together
    // keep the eight pictures from overwriting one another.
    const std::string path = platform::testing::galleryPicturePath(std::string("home_") + (p.full ? "full_" : "plain_") +
                                                                   p.language + (p.fourInch ? "_4inch" : "_35inch") + ".png");
    EXPECT_TRUE(platform::renderScreenToPNG(path));
    EXPECT_EQ(tab.bar().descriptionLabel().text(), "62");
    // A Japanese list has no new-free-apps row.
    const std::size_t fullRows = std::string(p.language) == "ja" ? 7u : 8u;
    // The plain home has just the usable time and medal rows. The full one has eight, or seven in
    // Japanese, so a row lost in one language is caught here as well as in the picture.
    EXPECT_EQ(tab.home->functionDirectionView()->displayOrder().size(), p.full ? fullRows : 2u);
    if (p.full) {
      EXPECT_EQ(tab.home->messageCountLabel()->text(), std::to_string(MessagesManage::sharedSingleton().messageCount()));
      // The label must be fully opaque as well as hold the right text, since a faded label would
      // carry the count without showing it.
      EXPECT_EQ(tab.home->messageCountLabel()->alpha(), 1);
    }
    MemBooster::sharedInstance().setMemorySource(nullptr);
    StorageHelper::setVolumeSource({});
  }
}

}  // namespace
