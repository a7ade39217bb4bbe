#include "shell/tabs/k_tab_bar_controller_extension.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/device/reachability.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/run_loop.h"
#include "shell/context/cvn_app.h"
#include "shell/context/app_shell_state.h"
#include "shell/ports/shell_ports.h"
#include "shell/ports/weather_facade_port.h"
#include "shell/tabs/k_page_directory.h"
#include "shell/tabs/k_placeholder_page.h"
#include "shell/tabs/k_weather_view_presenter.h"
#include "shell/tabs/tabs_test_support.h"

namespace {

using namespace tabs_testing;

// The medal list's sharing: the names of the pages it was started on.
class RecordingMedalShare final : public MedalListSharePort {
 public:
  // The vector is borrowed, so it has to outlive any call made on this port.
  explicit RecordingMedalShare(std::vector<std::string>& shared) : shared_(shared) {}
  // pageName takes a shared_ptr, hence shared_from_this; the page must already be owned by one.
  void shareFirstMedal(platform::ViewController& page) override { shared_.push_back(pageName(page.shared_from_this())); }

 private:
  std::vector<std::string>& shared_;
};

// The page names on the selected tab's stack, root first.
std::vector<std::string> selectedStack(const ShownTabs& shown) {
  std::vector<std::string> names;
  auto navigation = shown.tabs->currentSelectedNavigationController();
  // No navigation controller gives an empty list, while a page without KViewControllerProtocol
  // gives an empty string in its place.
  if (!navigation) return names;
  for (const auto& page : navigation->viewControllers()) names.push_back(pageName(page));
  return names;
}

// Has no module, maintenance or charge plan tab, so those names must go through the router here,
// unlike in switchesOffTabs.
std::vector<std::string> cleaningAndMarketTabs() {
  return {"NewStateViewController", "ChargingViewController", "StorageCleanViewController",
          "NewMemoryCleaningViewController", "FreeAppRootViewController"};
}

// The weather as the router asks it: switched on, with the test's range.
class RouterWeather final : public WeatherFacadePort {
 public:
  // An empty range stands for having no forecast.
  explicit RouterWeather(std::string range) : range_(std::move(range)) {}
  bool isEnabled() const override { return true; }
  std::string getCurrentTemperatureRangeString() const override { return range_; }

 private:
  std::string range_;
};

// The home tab's stand-in that shows the weather view: it writes down, by its page name, each time
// it was asked to.
class WeatherShowingHome final : public KPlaceholderPage, public KWeatherViewPresenter {
 public:
  // Uses the described home class so that name() answers "state", which intoWeather requires of
  // the root before it asks for the weather view.
  explicit WeatherShowingHome(std::vector<std::string>& calls)
      : KPlaceholderPage(*KPageDirectory::describe("NewStateViewController")), calls_(calls) {}
  void willShowWeatherView(bool enabled, bool showSearch) override {
    // Gives "state on search" for true and true, "state on" for true and false.
    calls_.push_back(name() + (enabled ? " on" : " off") + (showSearch ? " search" : ""));
  }

 private:
  std::vector<std::string>& calls_;
};

// One requested name with what is expected after the jump. The notices are in order: the requested
// name's "will" comes first, then the host tab's pair, as in will:history, will:charge,
// did:charge.
struct RouteCase {
  const char* name;
  std::vector<std::string> stack;  // of the tab selected afterwards
  std::vector<std::string> notices;
};

class RouterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Languages::setPreferred({"zh-Hans"});
    CvnApp::currentApp().initialize();
  }
  static void advance(double seconds) { platform::RunLoop::main().advanceBy(seconds); }

  // Builds a new tab bar for each case, so no stack carries over from the one before.
  void expectRoutes(const std::vector<std::string>& tabs, const std::vector<RouteCase>& cases) {
    for (const RouteCase& route : cases) {
      ShownTabs shown = showTabs(tabs);
      // Index 1 is "charge" in both tab sets. A name that leads nowhere therefore leaves "charge",
      // and a route to the home tab shows a real switch.
      shown.tabs->setSelectedIndex(1);
      // Created after the selection above, so that selection's notices are not recorded.
      TabNotificationRecorder recorder;
      shown.tabs->jumpToViewController(route.name);
      advance(2);
      EXPECT_EQ(selectedStack(shown), route.stack) << route.name;
      EXPECT_EQ(recorder.events, route.notices) << route.name;
    }
  }
};

TEST_F(RouterTest, EveryPageNameReachesItsPageWithTheSwitchesOff) {
  using S = std::vector<std::string>;
  // "more", "maintenance" and "chargeplan" are tabs in this set, so they are selected with nothing
  // pushed and the module page is not beneath them.
  expectRoutes(switchesOffTabs(), {
      {"state", S{"state"}, S{"will:state", "did:state"}},
      {"charge", S{"charge"}, S{"will:charge", "did:charge"}},
      {"more", S{"more"}, S{"will:more", "did:more"}},
      {"maintenance", S{"maintenance"}, S{"will:maintenance", "did:maintenance"}},
      {"chargeplan", S{"chargeplan"}, S{"will:chargeplan", "did:chargeplan"}},
      {"history", S{"charge", "history"}, S{"will:history", "will:charge", "did:charge"}},
      {"dischargerank", S{"state", "more", "dischargerank"}, S{"will:dischargerank", "will:state", "did:state"}},
      {"setting", S{"state", "more", "setting"}, S{"will:setting", "will:state", "did:state"}},
      {"deviceinfo", S{"state", "more", "deviceinfo"}, S{"will:deviceinfo", "will:state", "did:state"}},
      {"medals", S{"state", "more", "medals"}, S{"will:medals", "will:state", "did:state"}},
      {"medals1", S{"state", "more", "medals"}, S{"will:medals1", "will:state", "did:state"}},
      {"stateClock", S{"state", "chargeplan"}, S{"will:stateClock", "will:state", "did:state"}},
      {"weather", S{"state"}, S{"will:weather", "will:state", "did:state"}},
      // Allowed, but no route: nothing moves.
      {"clock", S{"charge"}, S{"will:clock"}},
      // Neither tabs nor routes.
      {"shortcut", S{"charge"}, S{}},
      {"Instruction", S{"charge"}, S{}},
      {"Charge", S{"charge"}, S{}},
      // With no market tab, the wallpaper list opens on the stack selected at that moment.
      {"wallpaper", S{"charge", "wallpaper"}, S{"will:wallpaper"}},
  });
}

TEST_F(RouterTest, EveryPageNameReachesItsPageWithCleaningAndMarketOn) {
  using S = std::vector<std::string>;
  // The same three names are no tabs here and arrive as pushed pages over the home tab, while
  // "wallpaper" now finds its market tab.
  expectRoutes(cleaningAndMarketTabs(), {
      {"storage", S{"storage"}, S{"will:storage", "did:storage"}},
      {"clear", S{"clear"}, S{"will:clear", "did:clear"}},
      {"market", S{"market"}, S{"will:market", "did:market"}},
      {"more", S{"state", "more"}, S{"will:more", "will:state", "did:state"}},
      {"maintenance", S{"state", "more", "maintenance"}, S{"will:maintenance", "will:state", "did:state"}},
      {"chargeplan", S{"state", "more", "chargeplan"}, S{"will:chargeplan", "will:state", "did:state"}},
      {"wallpaper", S{"market", "wallpaper"}, S{"will:wallpaper", "will:market", "did:market"}},
  });
}

TEST_F(RouterTest, WallpaperIsOnlyForChineseInterfaces) {
  // Overrides the fixture's Chinese before the tabs are built and the router is asked.
  platform::Languages::setPreferred({"en"});
  EXPECT_FALSE(KTabBarControllerExtension::canJumpToViewController("wallpaper"));
  ShownTabs shown = showTabs(cleaningAndMarketTabs());
  EXPECT_FALSE(KTabBarControllerExtension::jumpToViewController("wallpaper"));
  EXPECT_EQ(selectedStack(shown), std::vector<std::string>{"state"});
  // The old alarm page's name is allowed, but no route opens it: nothing moves.
  EXPECT_TRUE(KTabBarControllerExtension::canJumpToViewController("clock"));
  EXPECT_FALSE(KTabBarControllerExtension::jumpToViewController("clock"));
  EXPECT_EQ(selectedStack(shown), std::vector<std::string>{"state"});
}

TEST_F(RouterTest, MedalsStartsSharingTheFirstMedalAndMedals1DoesNot) {
  ShownTabs shown = showTabs(switchesOffTabs());
  std::vector<std::string> shared;
  medalListSharePort().install(std::make_shared<RecordingMedalShare>(shared));
  // "medals1" goes first while the port is already installed, so an empty list shows that this
  // route never calls it.
  EXPECT_TRUE(KTabBarControllerExtension::jumpToViewController("medals1"));
  EXPECT_TRUE(shared.empty());
  EXPECT_TRUE(KTabBarControllerExtension::jumpToViewController("medals"));
  // Read before the run loop advances: sharing is called during the jump itself.
  EXPECT_EQ(shared, std::vector<std::string>{"medals"});
  advance(2);
  auto top = shown.tabs->currentSelectedNavigationController()->topViewController();
  // The flag comes from pushRoutedPage.
  EXPECT_TRUE(top->hidesBottomBarWhenPushed());
}

TEST_F(RouterTest, WeatherPopsTheHomeTabAndAsksForTheSearchOnlyWithNetworkAndNoForecast) {
  struct Case {
    platform::NetworkStatus network;
    std::string range;
    bool showSearch;
  };
  const Case cases[] = {
      {platform::NetworkStatus::ReachableViaWiFi, "", true},
      {platform::NetworkStatus::ReachableViaWiFi, "12/20℃", false},
      {platform::NetworkStatus::NotReachable, "", false},
  };
  for (const Case& c : cases) {
    platform::Reachability::setOverride(c.network);
    std::vector<std::string> calls;
    // Registered before showTabs, which makes the pages. Each round's registration replaces the
    // last, so the home page writes to the current calls vector.
    KPageDirectory::shared().registerPage("NewStateViewController",
                                          [&calls] { return std::make_shared<WeatherShowingHome>(calls); });
    ShownTabs shown = showTabs(switchesOffTabs());
    // Leaves state, more, setting on the home stack, so the final stack of state alone proves the
    // pop.
    KTabBarControllerExtension::jumpToViewController("setting");
    advance(2);
    weatherFacadePort().install(std::make_shared<RouterWeather>(c.range));
    EXPECT_TRUE(KTabBarControllerExtension::jumpToViewController("weather"));
    EXPECT_EQ(selectedStack(shown), std::vector<std::string>{"state"});
    // Also proves that the view is asked for exactly once. WiFi with no range gives "state on
    // search"; the other two cases give "state on".
    EXPECT_EQ(calls, std::vector<std::string>{std::string("state on") + (c.showSearch ? " search" : "")});
  }
}

TEST_F(RouterTest, RoutesDoNothingWithoutATabBar) {
  // The test builds no ShownTabs, so there should be no application; the assertion stops it here
  // if one is still current.
  ASSERT_EQ(AppShellState::current(), nullptr);
  EXPECT_FALSE(KTabBarControllerExtension::jumpToViewController("history"));
}

TEST_F(RouterTest, ARegisteredPageReplacesTheStandIn) {
  auto own = std::make_shared<KPlaceholderPage>(*KPageDirectory::describe("HistoryViewController"));
  // The maker returns one and the same object, so the page on the stack can be compared by
  // identity rather than by name.
  KPageDirectory::shared().registerPage("HistoryViewController", [own] { return own; });
  ShownTabs shown = showTabs(switchesOffTabs());
  shown.tabs->jumpToViewController("history");
  advance(2);
  EXPECT_EQ(shown.tabs->currentSelectedNavigationController()->topViewController(), own);
  EXPECT_FALSE(KPageDirectory::shared().makePage("NoSuchViewController"));
}

}  // namespace
