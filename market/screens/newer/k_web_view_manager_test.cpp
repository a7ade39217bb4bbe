// The web market over the market tab: where it stands on the screen.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "market/data/newer/function_state_market_data.h"
#include "market/screens/newer/k_web_view.h"
#include "market/screens/newer/k_web_view_manager.h"
#include "net/net_test_support.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"
#include "shell/tabs/cvn_tab_bar_controller.h"
#include "shell/tabs/k_tab_bar_item.h"
#include "shell/tabs/k_view_controller_protocol.h"

namespace {

// A tab's root page, named as the application's tab bar knows it; the market's lays the web market
// over its stack whenever it comes on screen, as the newer market's root does.
class TabPage final : public platform::ViewController, public KViewControllerProtocol {
 public:
  explicit TabPage(std::string name) : name_(std::move(name)) {}
  std::shared_ptr<KTabBarItem> customTabBarItem() override {
    return KTabBarItem::createWithTitle(name_, "tab_icon_charge.png", "tab_icon_charge_selected.png");
  }
  std::string name() const override { return name_; }
  void viewWillAppear(bool animated) override {
    platform::ViewController::viewWillAppear(animated);
    if (webMarket) webMarket->webViewWillAppear();
  }
  std::shared_ptr<kWebViewManager> webMarket;

 private:
  std::string name_;
};

std::shared_ptr<kWebView> webMarketOver(platform::View& stack) {
  for (const auto& view : stack.subviews()) {
    if (auto web = std::dynamic_pointer_cast<kWebView>(view)) return web;
  }
  return nullptr;
}

std::string text(const platform::Rect& rect) {
  return "(" + std::to_string(rect.origin.x) + ", " + std::to_string(rect.origin.y) + ", " +
         std::to_string(rect.size.width) + ", " + std::to_string(rect.size.height) + ")";
}

// The screen's height: 3.5 and 4 inches.
class kWebViewManagerTest : public ::testing::TestWithParam<double> {};

// The phone's navigation view covers the whole screen, and the web market's frame in it runs from the
// status bar's foot to the tab bar's top. Here the navigation view stands below the status bar and
// is laid out above the tab bar only once the tab shows: the web market still fills that same band,
// the first time the market tab shows as after.
TEST_P(kWebViewManagerTest, TheWebMarketReachesFromTheStatusBarDownToTheTabBar) {
  const double height = GetParam();
  platform::Screen::setMainBounds({320, height});
  platform::testing::HttpTestServer server;
  server.route("/app/", platform::testing::Reply{.body = "<html><body>apps</body></html>"});
  nettest::pointHostsAt(server.url(""));
  WebMarketSwitch::setWebViewDisplayFlag(true);
  auto market = std::make_shared<TabPage>("market");
  market->webMarket = kWebViewManager::create(market);
  auto stack = std::make_shared<platform::NavigationController>(market);
  auto tabs = std::make_shared<CvnTabBarController>();
  tabs->setViewControllers({std::make_shared<platform::NavigationController>(std::make_shared<TabPage>("state")), stack});
  auto window = std::make_shared<platform::Window>();
  window->setRootViewController(tabs);
  window->makeKeyAndVisible();
  ASSERT_TRUE(platform::testing::settle());
  for (const char* showing : {"shown first", "shown again"}) {
    ASSERT_TRUE(platform::TouchDispatcher::shared().tap(*tabs->customIconArray()[1]));
    ASSERT_TRUE(platform::testing::settleFor(1));
    std::shared_ptr<kWebView> web = webMarketOver(*stack->view());
    ASSERT_TRUE(web) << showing;
    EXPECT_EQ(text(web->convertRectToView(web->bounds(), nullptr)), text(platform::Rect(0, 20, 320, height - 69)))
        << showing;
    ASSERT_TRUE(platform::TouchDispatcher::shared().tap(*tabs->customIconArray()[0]));
    ASSERT_TRUE(platform::testing::settleFor(1));
  }
  window->setHidden(true);
}

INSTANTIATE_TEST_SUITE_P(Screens, kWebViewManagerTest, ::testing::Values(480.0, 568.0));

}  // namespace
