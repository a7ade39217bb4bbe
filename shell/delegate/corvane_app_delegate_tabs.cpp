// The delegate's tab set, page jumps, push registration and payloads, URL opening and sharing.
// These wait for the tab bar controller and the router: until they are in, the launch builds no
// tabs, no page opens, and push and URLs are answered without effect.

#include "platform/ui/application.h"
#include "shell/delegate/corvane_app_delegate.h"

void CorvaneAppDelegate::createTabBarController() { isCreateTabbarController_ = true; }

bool CorvaneAppDelegate::switchTo(const std::string& /*pageName*/) { return false; }

void CorvaneAppDelegate::switchToHistoryView() { switchTo("history"); }

void CorvaneAppDelegate::willJumpToTargetPage(const std::string& /*pageName*/) {}

void CorvaneAppDelegate::processsRemoteNotification(const platform::Dictionary& /*payload*/) {}

void CorvaneAppDelegate::registerForRemoteNotifications() {
  platform::Application::shared().registerForRemoteNotificationTypes(platform::RemoteNotificationType::kBadge |
                                                                    platform::RemoteNotificationType::kSound |
                                                                    platform::RemoteNotificationType::kAlert);
}

void CorvaneAppDelegate::activeAPNS(const std::string& /*token*/) {}

void CorvaneAppDelegate::willActiveAPNS() {}

void CorvaneAppDelegate::finishSharing() {
  weixinShareNav_.reset();
  isSharing_ = false;
  canJump_ = true;
}

void CorvaneAppDelegate::didReceiveRemoteNotification(platform::Application& /*application*/,
                                                      const platform::Dictionary& /*payload*/) {}

void CorvaneAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(platform::Application& /*application*/,
                                                                         const platform::Data& /*token*/) {}

bool CorvaneAppDelegate::openURL(platform::Application& /*application*/, const std::string& /*url*/,
                                 const std::string& /*sourceApplication*/, const platform::Value& /*annotation*/) {
  return true;
}

void CorvaneAppDelegate::CvnAppNewVersionAvailable(const std::string& /*version*/, const std::string& /*releaseNote*/,
                                                   const std::string& /*updateUrl*/) {}
