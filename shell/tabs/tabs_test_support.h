#pragma once
// Test helpers for the tab bar: a tab bar controller on screen built from page classes (the empty
// stand-ins unless a test registered a page), the application's tab bar for the router while it is
// shown, and a recorder of the two tab notifications.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "shell/context/app_shell_state.h"
#include "shell/tabs/cvn_tab_bar_controller.h"
#include "shell/tabs/k_page_directory.h"
#include "shell/tabs/k_tab_bar_controller_extension.h"
#include "shell/tabs/k_view_controller_protocol.h"

namespace tabs_testing {

struct ShownTabs {
  std::shared_ptr<platform::Window> window;
  std::shared_ptr<CvnTabBarController> tabs;
  // The application's state the router reads its tab bar from.
  std::shared_ptr<AppShellState> application;
};

inline ShownTabs showTabs(const std::vector<std::string>& pageClasses) {
  ShownTabs shown;
  shown.tabs = std::make_shared<CvnTabBarController>();
  std::vector<std::shared_ptr<platform::ViewController>> pages;
  for (const auto& pageClass : pageClasses) pages.push_back(KPageDirectory::shared().makePage(pageClass));
  shown.tabs->setViewControllers(std::move(pages));
  shown.window = std::make_shared<platform::Window>();
  shown.window->setRootViewController(shown.tabs);
  shown.window->makeKeyAndVisible();
  shown.application = std::make_shared<AppShellState>();
  shown.application->setAppTabBarController(shown.tabs);
  platform::RunLoop::main().advanceBy(1);
  return shown;
}

// The tab set of a Chinese interface with both remote switches off.
inline std::vector<std::string> switchesOffTabs() {
  return {"NewStateViewController", "ChargingViewController", "AppModulesViewController", "MaintainceViewController",
          "ChargePlanViewController"};
}

inline std::string pageName(const std::shared_ptr<platform::ViewController>& page) {
  auto* named = dynamic_cast<KViewControllerProtocol*>(page.get());
  return named ? named->name() : std::string();
}

// The names of the tab notifications in order, each as "will:<name>" or "did:<name>".
class TabNotificationRecorder {
 public:
  TabNotificationRecorder() {
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, kTabBarWillJumpNotification, nullptr, [this](const platform::Notification& n) {
      events.push_back("will:" + platform::valueFor(n.userInfo, "name").stringValue());
    });
    center.addObserver(this, kTabBarDidSelectButtonNotification, nullptr, [this](const platform::Notification& n) {
      events.push_back("did:" + platform::valueFor(n.userInfo, "name").stringValue());
    });
  }
  ~TabNotificationRecorder() { platform::NotificationCenter::defaultCenter().removeObserver(this); }
  TabNotificationRecorder(const TabNotificationRecorder&) = delete;
  TabNotificationRecorder& operator=(const TabNotificationRecorder&) = delete;

  std::vector<std::string> events;
};

}  // namespace tabs_testing
