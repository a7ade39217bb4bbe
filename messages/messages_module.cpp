#include "messages/messages_module.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "messages/center/apns_helper.h"
#include "messages/center/local_message_checkers.h"
#include "messages/center/messages_item.h"
#include "messages/center/messages_manage.h"
#include "messages/center/push_message_data_source.h"
#include "net/ports/manifest_list_check_ports.h"
#include "plans/night/night_screen_links.h"
#include "plans/screens/charge_plan_view_controller.h"
#include "platform/net/http_request.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "shell/delegate/corvane_app_delegate.h"
#include "shell/ports/shell_ports.h"
#include "shell/tabs/app_tab_bar.h"
#include "shell/tabs/cvn_tab_bar_controller.h"
#include "shell/tabs/k_message_center_presenter.h"

namespace {

constexpr const char* kNightHostChargePageName = "charge";
constexpr int kNightHostPageOverTabBarTag = 401;

// The night screen's host: the delegate's window and tab jumps, the charge-plan list presented over
// the night screen, and the message store's titled messages for its ticker.
class MessagesNightScreenHost final : public NightScreenHost {
 public:
  std::shared_ptr<platform::Window> applicationWindow() override {
    CorvaneAppDelegate* delegate = CorvaneAppDelegate::sharedInstance();
    return delegate != nullptr ? delegate->window() : nullptr;
  }
  bool isChargePageVisible() override { return AppTabBar::isVisible(kNightHostChargePageName); }
  bool isChargePageVisibleRoot() override {
    bool isRoot = false;
    return AppTabBar::isVisible(kNightHostChargePageName, &isRoot) && isRoot;
  }
  // The market lays its application-detail view over the tab bar's view with this tag.
  bool hasPageOverTabBar() override {
    std::shared_ptr<platform::View> tabs = AppTabBar::view();
    return tabs && tabs->viewWithTag(kNightHostPageOverTabBarTag) != nullptr;
  }
  int selectedTabIndex() override {
    std::shared_ptr<CvnTabBarController> tabBar = AppTabBar::controller();
    if (!tabBar || tabBar->selectedIndex() == platform::TabBarController::kNoSelection) return -1;
    return static_cast<int>(tabBar->selectedIndex());
  }
  // The home tab, and over it the message center, moved in from the top, when the home page is
  // what its tab shows.
  void openMessageCenter() override {
    AppTabBar::switchTo("state");
    std::shared_ptr<CvnTabBarController> tabBar = AppTabBar::controller();
    std::shared_ptr<platform::NavigationController> navigation =
        tabBar ? tabBar->currentSelectedNavigationController() : nullptr;
    if (!navigation) return;
    if (auto home = std::dynamic_pointer_cast<KMessageCenterPresenter>(navigation->visibleViewController())) {
      home->presentMessageCenterAnimated(true);
    }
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

// The push-message list checks its key in each version manifest.
class PushMessageListCheck final : public PushMessageListCheckPort {
 public:
  void checkIsNeedUpdate() override { pushMessageDataSource::checkIsNeedUpdate(); }
};

// The push handler's registration with the push server.
class PushRegistration final : public PushRegistrationPort {
 public:
  void requestActiveAPNS(platform::Dictionary fields, std::function<void()> succeeded) override {
    auto ended = [succeeded = std::move(succeeded)](platform::HttpRequest&) { succeeded(); };
    APNSHelper::Instance().requestActiveAPNS(nullptr, nullptr, std::move(ended), nullptr, fields);
  }
  void requestDeactiveAPNS(platform::Dictionary fields) override {
    APNSHelper::Instance().requestDeactiveAPNS(nullptr, nullptr, nullptr, fields);
  }
};

}  // namespace

void installMessagesModule() {
  CorvaneAppDelegate::addLaunchAppControlObserver(&PowerConsumptionChecker::sharedInstance());
  CorvaneAppDelegate::addLaunchAppControlObserver(&PostMessageChecker::sharedInstance());
  NightScreenLinks::install(std::make_shared<MessagesNightScreenHost>());
  pushMessageListCheckPort().install(std::make_shared<PushMessageListCheck>());
  pushRegistrationPort().install(std::make_shared<PushRegistration>());
}
