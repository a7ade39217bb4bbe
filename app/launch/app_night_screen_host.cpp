// The night screen's host: the application delegate's window and tab jumps, the charge-plan list
// presented over the night screen, and the message store's titled messages for its ticker.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/launch/app_links.h"
#include "messages/center/messages_item.h"
#include "messages/center/messages_manage.h"
#include "plans/night/night_screen_links.h"
#include "plans/screens/charge_plan_view_controller.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/window.h"
#include "shell/delegate/corvane_app_delegate.h"
#include "shell/tabs/cvn_tab_bar_controller.h"

namespace {

constexpr const char* kNightHostChargePageName = "charge";
constexpr int kNightHostPageOverTabBarTag = 401;

class AppNightScreenHost final : public NightScreenHost {
 public:
  std::shared_ptr<platform::Window> applicationWindow() override {
    CorvaneAppDelegate* delegate = CorvaneAppDelegate::sharedInstance();
    return delegate != nullptr ? delegate->window() : nullptr;
  }

  bool isChargePageVisible() override {
    std::shared_ptr<CvnTabBarController> tabBar = appTabBar();
    return tabBar && tabBar->isViewControllerVisible(kNightHostChargePageName);
  }
  bool isChargePageVisibleRoot() override {
    std::shared_ptr<CvnTabBarController> tabBar = appTabBar();
    bool isRoot = false;
    return tabBar && tabBar->isViewControllerVisible(kNightHostChargePageName, &isRoot) && isRoot;
  }
  // The market lays its application-detail view over the tab bar's view with this tag.
  bool hasPageOverTabBar() override {
    std::shared_ptr<CvnTabBarController> tabBar = appTabBar();
    return tabBar && tabBar->view()->viewWithTag(kNightHostPageOverTabBarTag) != nullptr;
  }
  int selectedTabIndex() override {
    std::shared_ptr<CvnTabBarController> tabBar = appTabBar();
    if (!tabBar || tabBar->selectedIndex() == platform::TabBarController::kNoSelection) return -1;
    return static_cast<int>(tabBar->selectedIndex());
  }

  void openMessageCenter() override {
    if (CorvaneAppDelegate* delegate = CorvaneAppDelegate::sharedInstance()) delegate->switchTo("state");
  }

  // Presented over the night screen, the list closes through `done`; without one it is pushed on
  // the night-screen settings and pops as any page.
  std::shared_ptr<platform::ViewController> makeChargePlanScreen(std::function<void()> done) override {
    if (!done) return ChargePlanViewController::create();
    return ChargePlanViewController::initWithPresent(std::move(done));
  }

  int messageCount() override { return MessagesManage::sharedSingleton().messageCount(); }
  platform::Array messagesWithTitle() override { return MessagesManage::sharedSingleton().getMessagesWithTitle(); }
  std::optional<std::string> messageTitle(const platform::Value& message) override {
    return MessagesItem::title(message);
  }
};

}  // namespace

void installNightScreenLinks() { NightScreenLinks::install(std::make_shared<AppNightScreenHost>()); }
